/*
 * Gives each frontend test a data folder of its own, freshly activated stores and a scene that
 * moves only when the test runs a frame; a second layer adds the battle manager and the menus.
 * Setup goes from the bottom up: folder, scene, log sink, application state, stores, then text and
 * loading managers, then the menus, so later steps can read what earlier ones activated. The
 * managers are process-wide, so they are deactivated both before and after a test to keep state
 * from leaking between tests.
 */
#pragma once

#include "battle/GameManager.h"
#include "core/LoadingProgressManager.h"
#include "core/UserDataStorage.h"
#include "core/tables/BodiesDataConfig.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindow.h"
#include "game/GameDataStorage.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh data folder, the two stores and a scene on the manual clock.
class StoresFixture : public SceneFixture {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates test
        // programs running side by side, so no two live fixtures share a folder.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("bugarena-frontend-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run could otherwise feed old user
        // data into the test.
        std::filesystem::remove_all(dir);
        SceneFixture::SetUp();
        // The sink captures this, so TearDown has to remove it before the fixture is gone.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(dir);
        engine::Application::SetSystemLanguage("en");
        engine::Input::Reset();
        loop->RunFrame();
        // Drops managers an earlier test may have left active, so the stores below start from the
        // new folder.
        Deactivate();
        GameDataStorage::Activate();
        UserDataStorage::Activate();
    }

    void TearDown() override {
        SceneFixture::TearDown();
        Deactivate();
        engine::Input::Reset();
        engine::Application::ResetForTests();
        engine::Log::RemoveSink(sink);
        std::filesystem::remove_all(dir);
    }

    // The managers go before the stores, and the stores go in the reverse of their activation
    // order.
    static void Deactivate() {
        LanguageManager::Deactivate();
        LoadingProgressManager::Deactivate();
        UserDataStorage::Deactivate();
        GameDataStorage::Deactivate();
        BodiesDataConfig::ResetForTests();
    }

    // One frame in which Escape goes down.
    void PressBack() {
        // The key is released in a second frame, so a later call produces a new press instead of a
        // key that is still held. One call therefore moves the clock by two frames.
        pendingInput = [] { engine::Input::PressKey(engine::KeyCode::Escape); };
        Frame();
        pendingInput = [] { engine::Input::ReleaseKey(engine::KeyCode::Escape); };
        Frame();
    }

    static void SetLanguage(LanguageType language) {
        UserDataStorage::Change([language](UserDataImp& data) { data.SetLanguage(language); });
    }

    bool Logged(const std::string& text) const {
        for (const auto& line : logLines) {
            // A part of a line is enough to match, and lines logged since the sink was added in
            // SetUp count too.
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::filesystem::path dir;
    std::vector<std::string> logLines;
    int sink = 0;
};

// The menus made from the menu template and activated, with the game's texts.
class MenuFixture : public StoresFixture {
protected:
    void SetUp() override {
        StoresFixture::SetUp();
        LanguageManager::Activate();
        LoadingProgressManager::Activate();
        battle = GameManager::Create();
        menu = MenuManager::Create();
        // The flag is read during SetUp, so a derived fixture has to clear it earlier, for example
        // in its constructor. The menus then exist but stay inactive.
        if (activate) {
            MenuManager::Activate();
            Settle();
        }
    }

    // Long enough for a whole transition (two fades of half a second) to end.
    void Settle() { Frames(14); }

    MessageWindow& Window() const { return *menu->MessageWindow; }

    bool activate = true;
    MenuManager* menu = nullptr;
    GameManager* battle = nullptr;
};
