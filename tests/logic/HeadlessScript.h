#pragma once
// A recorder script played on the window's logic alone, with the recorder's
// timing: actions wait for returns of PresentFrame, or for the main loop to
// be idle.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "HeadlessPlatform.h"
#include "app/StoredForm.h"
#include "app/script/ScriptPlayer.h"

class HeadlessScript : public HeadlessWindow, public ScriptPlayer::Host {
protected:
    void Post(const ScriptAction& action) override {
        application.inputs.emplace_back([this, action] {
            ++depth_;
            Perform(action);
            --depth_;
        });
    }
    bool Busy() const override { return depth_ != 0 || !application.inputs.empty(); }
    bool Terminated() const override { return application.terminated; }
    bool WaterSceneRunning() const override { return form->WaterSceneRunning(); }
    void ScriptEndedInWaterScene(int64_t maxPresentCalls) override {
        toldEndless.push_back({maxPresentCalls, display.shown.size()});
    }

    // Each time the player said the script left a scene running: the limit
    // it gave, and the frames shown by then.
    struct Told {
        int64_t limit;
        std::size_t framesShown;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> toldEndless;

    // The main loop: messages, then its idle moments, until the script is done.
    void Play(std::string_view script, int64_t maxPresentCalls = 0) {
        const std::vector<std::string_view> names = StoredForm::ButtonNames();
        ScriptPlayer player(ParseRecorderScript(script, names), maxPresentCalls, *this);
        form->OnPresentFrameReturned = [&player] { player.PresentFrameReturned(); };
        player.Start();
        for (int turn = 0; turn < 1000 && !application.terminated; ++turn) {
            application.ProcessMessages();
            if (player.Idle()) {
                return;
            }
        }
    }

private:
    // As the window performs input: the mouse in display pixels, a resize
    // giving the display area its new size (a side of 0 or less: none).
    void Perform(const ScriptAction& action) {
        switch (action.kind) {
            case ScriptActionKind::Click:
                form->Click(*form->ButtonNamed(action.button));
                break;
            case ScriptActionKind::Down:
                form->DXDraw1MouseDown(form.get(), TMouseButton::mbLeft, 0, action.first,
                                       action.second);
                break;
            case ScriptActionKind::Move:
                form->DXDraw1MouseMove(form.get(), 0, action.first, action.second);
                break;
            case ScriptActionKind::Resize:
                display.width = std::max(0, action.first);
                display.height = std::max(0, action.second);
                break;
            case ScriptActionKind::Close:
                form->CloseRequested();
                break;
            case ScriptActionKind::Frames:
                break;
        }
    }

    int depth_ = 0;
};
