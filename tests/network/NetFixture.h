#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "network/NetworkManager.h"
#include "tests/network/NetTestSupport.h"

// A fresh scene holding a network manager, on a manual clock that socket threads may read, with
// the log lines captured.
class NetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetSource(&clock);
        engine::Time::Reset();
        engine::Scene::ResetCurrent();
        Frame();
        logSink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        });
        manager = engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
    }

    void TearDown() override
    {
        engine::Scene::ResetCurrent();
        engine::Log::RemoveSink(logSink);
        engine::Time::SetSource(nullptr);
        engine::Log::SetEchoToStderr(true);
    }

    // One frame after the clock moved by dt.
    void Frame(double dt = 0.0)
    {
        clock.Advance(dt);
        engine::Time::BeginFrame();
        engine::Scene::Current().Frame();
    }

    bool Logged(const std::string& text)
    {
        std::lock_guard lock(logMutex);
        for (const auto& line : logLines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    int CountLogged(const std::string& text)
    {
        std::lock_guard lock(logMutex);
        int count = 0;
        for (const auto& line : logLines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    nettest::AtomicClock clock;
    NetworkManager* manager = nullptr;
    int logSink = 0;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};
