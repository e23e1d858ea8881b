/*
 * Gives store tests a private data folder, reset global state and a record of the log. SetUp
 * points the application at the folder and catches log lines before the tests activate any store,
 * and TearDown undoes this in an order that suits the writer threads. The stores write in the
 * background, so the helpers that read files or search the log flush first.
 */
#pragma once

#include "core/RecordWriter.h"
#include "core/RemoteSettings.h"
#include "core/StorageFile.h"
#include "core/UserDataStorage.h"
#include "core/tables/AiBehaviorDataConfig.h"
#include "core/tables/ArmoryDataConfig.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tables/EvolutionDataConfig.h"
#include "core/tables/MapsDataConfig.h"
#include "core/tables/ModifiersDataConfig.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "game/Game.h"
#include "game/GameDataStorage.h"
#include "game/UpdateManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh data folder, fresh tables and stores, and the log lines of one test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one program.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("bugarena-stores-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder of the same name may remain from an earlier run.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath(dir);
        engine::Log::SetEchoToStderr(false);
        // The stores' writer threads log too.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        });
        ResetAll();
    }

    void TearDown() override {
        // The stores are shut down first, while the sink and the folder still exist, because their
        // writers may use both.
        ResetAll();
        // Drops a write function that a test may have installed, so that it does not carry over.
        RecordWriter::SetWriteFunctionForTests({});
        // The sink captures this fixture, so it must not outlive it.
        engine::Log::RemoveSink(sink);
        engine::Log::SetEchoToStderr(true);
        std::filesystem::remove_all(dir);
    }

    // All of this is static state that would otherwise leak between tests, so it runs both before
    // and after each one. It leaves test mode on and the version at 0; a test of the real version
    // check has to change that itself.
    static void ResetAll() {
        GameDataStorage::Deactivate();
        UserDataStorage::Deactivate();
        UpdateManager::Deactivate();
        RemoteSettings::Clear();
        Game::IsTestMode = true;
        Game::Version = 0;
        AiBehaviorDataConfig::ResetForTests();
        ArmoryDataConfig::ResetForTests();
        BodiesDataConfig::ResetForTests();
        EvolutionDataConfig::ResetForTests();
        MapsDataConfig::ResetForTests();
        ModifiersDataConfig::ResetForTests();
    }

    std::filesystem::path PathOf(const std::string& name) const { return dir / name; }

    void WriteFile(const std::string& name, const std::string& content) const {
        // Binary mode keeps the bytes as given. The stream closes when the function returns, so
        // the file is complete for the next call.
        std::ofstream out(PathOf(name), std::ios::binary);
        out << content;
    }

    // Waits for the writes the stores have handed to their writers.
    static void FlushStores() {
        UserDataStorage::Flush();
        GameDataStorage::Flush();
    }

    std::string ReadFile(const std::string& name) const {
        // Without the flush a write still in the queue would look like an old or missing file.
        FlushStores();
        return StorageFile::ReadAll(PathOf(name)).value_or("<missing>");
    }

    // The JSON text of a stored one-line Base64 file.
    std::string DecodedFile(const std::string& name) const {
        std::string content = ReadFile(name);
        // The first line break must also be the last character. A missing file arrives as
        // "<missing>", which has no line break, and so fails here.
        EXPECT_EQ(content.find('\n'), content.size() - 1) << "one line ending with \\n";
        return Json::DecodeString(content.substr(0, content.size() - 1));
    }

    bool Logged(const std::string& part) {
        // Flushing comes before taking the lock. The writers log through the sink, which needs the
        // same mutex, so waiting for them while holding it could block forever.
        FlushStores();
        std::lock_guard lock(logMutex);
        for (const std::string& line : logLines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::filesystem::path dir;
    // Guards logLines, which the sink fills from the test thread and from the writer threads.
    std::mutex logMutex;
    std::vector<std::string> logLines;
    int sink = 0;
};
