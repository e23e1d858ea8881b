#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

// A fresh scene on a manual clock with a quiet log; Frame(dt) moves the clock and runs one frame
// of the frame loop (input, task continuations, the scene's phases). FrameWithInput feeds input
// inside the frame, after the loop has begun it, as the window's events are.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        engine::FrameLoop::Options options;
        options.pace = false;
        loop = std::make_unique<engine::FrameLoop>(options);
        loop->SetEventPump([this] {
            if (auto feed = std::move(pendingInput)) {
                pendingInput = nullptr;
                feed();
            }
            return true;
        });
    }

    void TearDown() override {
        engine::Scene::ResetCurrent();
        loop.reset();
        engine::Time::SetSource(nullptr);
        engine::Time::SetTimeScale(1.0F);
        engine::Log::SetEchoToStderr(true);
    }

    void Frame(double dt = 0.1) {
        clock.Advance(dt);
        loop->RunFrame();
    }

    void FrameWithInput(std::function<void()> input, double dt = 0.1) {
        pendingInput = std::move(input);
        Frame(dt);
    }

    void Frames(int count, double dt = 0.1) {
        for (int i = 0; i < count; ++i) {
            Frame(dt);
        }
    }

    engine::ManualClock clock;
    std::unique_ptr<engine::FrameLoop> loop;
    std::function<void()> pendingInput;
};
