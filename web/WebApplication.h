#pragma once
// The application of the page and of its plays: queued input handled in
// order by message processing, each item a handler whose errors become one
// line and end only that handler, and the end once the window has closed.

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "app/ApplicationPort.h"

class WebApplication : public ApplicationPort {
public:
    using Input = std::function<void()>;

    // Effects may nest this deep; a click past it is refused with a line, so
    // that the page's stacks are never exhausted. Other input always runs.
    static constexpr int DeepestNesting = 200;

    // fetch: called whenever message processing looks for input, to queue
    // what has arrived from outside. error: told each error line.
    WebApplication(std::function<void()> fetch, std::function<void(const std::string&)> error)
        : fetch_(std::move(fetch)), error_(std::move(error)) {}

    void ProcessMessages() override;
    void Terminate() override { terminated_ = true; }
    [[nodiscard]] bool Terminated() const override { return terminated_; }

    // startsEffect: a click, which may run a whole effect inside the handlers running.
    void Post(Input input, bool startsEffect) {
        inputs_.push_back({std::move(input), startsEffect});
    }
    [[nodiscard]] bool InputPending() const { return !inputs_.empty(); }
    [[nodiscard]] int HandlerDepth() const { return depth_; }

private:
    struct Queued {
        Input input;
        bool startsEffect;
    };
    void RunHandler(const Queued& queued);

    std::function<void()> fetch_;
    std::function<void(const std::string&)> error_;
    std::deque<Queued> inputs_;
    int depth_ = 0;
    bool terminated_ = false;
};
