/*
 * Gives network tests a ready scene, a NetworkManager in it and a searchable record of log lines.
 * SetUp builds on SceneFixture, a test then steps time with Frame, and TearDown undoes the setup.
 * The log sink and the test body share logLines under logMutex, so lines logged on another thread
 * can be recorded while a test searches.
 */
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
#include "tests/support/SceneFixture.h"

// A fresh scene holding a network manager, on a manual clock that socket threads may read, with
// the log lines captured.
class NetFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Frame();
        // Added before the manager exists, so lines logged while it is created are kept too.
        logSink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        });
        manager = engine::Scene::Current().CreateObject("Network")->AddComponent<NetworkManager>();
    }

    void TearDown() override {
        // The sink captures this, so it has to go before the fixture does.
        engine::Log::RemoveSink(logSink);
        SceneFixture::TearDown();
    }

    // One frame after the clock moved by dt.
    void Frame(double dt = 0.0) { SceneFixture::Frame(dt); }

    bool Logged(const std::string& text) {
        std::lock_guard lock(logMutex);
        for (const auto& line : logLines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    int CountLogged(const std::string& text) {
        std::lock_guard lock(logMutex);
        int count = 0;
        for (const auto& line : logLines) {
            // A line counts once however often it contains the text.
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    NetworkManager* manager = nullptr;
    int logSink = 0;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};
