/*
 * Works the queue off in order, fetching before the first item and after each one. Handlers may
 * call ProcessMessages themselves, so depth_ counts those now running.
 */
#include "web/WebApplication.h"

#include <exception>
#include <new>
#include <string>

void WebApplication::ProcessMessages() {
    if (fetch_) {
        fetch_();
    }
    while (!inputs_.empty()) {
        if (terminated_ && depth_ == 0) {
            // A close handled by the main loop ends the program: the rest is dropped.
            inputs_.clear();
            return;
        }
        // Taken off the queue before it runs, since the handler may post or process further input
        // itself.
        const Queued queued = std::move(inputs_.front());
        inputs_.pop_front();
        RunHandler(queued);
        if (fetch_) {
            fetch_();
        }
    }
}

void WebApplication::RunHandler(const Queued& queued) {
    // At depth 199 a click still runs, as the 200th handler; at 200 it is dropped.
    if (queued.startsEffect && depth_ >= DeepestNesting) {
        error_("Effects are nested " + std::to_string(depth_) +
               " deep, as deep as the page goes: this one is not started");
        return;
    }
    ++depth_;
    try {
        queued.input();
    } catch (const std::bad_alloc&) {
        error_("Out of memory");
    } catch (const std::exception& error) {
        error_(error.what());
    } catch (...) {
        error_("Unknown error");
    }
    --depth_;
}
