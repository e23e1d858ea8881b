#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// Writes one store's file on a thread of its own, so that the frame loop never waits for the
// disk. Only the latest text handed over is pending: texts that arrive while a write runs
// replace each other. Destruction writes what is pending before it returns.
class RecordWriter {
public:
    using WriteFunction =
        std::function<bool(const std::filesystem::path& path, const std::string& content, std::string& error)>;

    RecordWriter();
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Hands over the whole new content of the file; returns at once.
    void Submit(std::filesystem::path path, std::string content);
    // Waits until everything handed over so far is written (or has failed and been logged).
    void Flush();

    // Replaces the atomic file write (tests); an empty function restores it.
    static void SetWriteFunctionForTests(WriteFunction write);

private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<std::pair<std::filesystem::path, std::string>> pending;
    bool writing = false;
    bool stopping = false;
    std::thread thread;
};
