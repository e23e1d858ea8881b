/*
 * Passes file content from callers to one background thread through a single pending slot. Submit
 * fills the slot and wakes Run, which empties it, writes without holding the lock and signals
 * Flush once nothing is left.
 */
#include "core/RecordWriter.h"

#include "core/StorageFile.h"
#include "engine/Log.h"

namespace {

struct WriteSeam {
    std::mutex mutex;
    RecordWriter::WriteFunction write;
};

WriteSeam& Seam() {
    static WriteSeam seam;
    return seam;
}

bool WriteFile(const std::filesystem::path& path, const std::string& content, std::string& error) {
    RecordWriter::WriteFunction write;
    {
        // Copied under the lock and called outside it, so a slow write does not hold up
        // SetWriteFunctionForTests.
        std::lock_guard lock(Seam().mutex);
        write = Seam().write;
    }
    return write ? write(path, content, error) : StorageFile::WriteAtomically(path, content, error);
}

} // namespace

RecordWriter::RecordWriter() : thread([this] { Run(); }) {}

RecordWriter::~RecordWriter() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void RecordWriter::Submit(std::filesystem::path path, std::string content) {
    {
        std::lock_guard lock(mutex);
        // There is one slot for all paths, so a pending text for another file is replaced too.
        pending.emplace(std::move(path), std::move(content));
    }
    wake.notify_one();
}

void RecordWriter::Flush() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return !pending && !writing; });
}

void RecordWriter::SetWriteFunctionForTests(WriteFunction write) {
    std::lock_guard lock(Seam().mutex);
    Seam().write = std::move(write);
}

void RecordWriter::Run() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return pending || stopping; });
        // Pending is tested before stopping, so text still waiting at destruction is written
        // first.
        if (!pending) {
            return;
        }
        auto [path, content] = std::move(*pending);
        // A moved-from optional still counts as filled, so without the reset the loop would write
        // again. The writing flag is set before unlocking so that Flush cannot take the gap for
        // idle.
        pending.reset();
        writing = true;
        lock.unlock();
        std::string error;
        if (!WriteFile(path, content, error)) {
            engine::Log::Error("Could not write " + path.filename().string() + ": " + error);
        }
        lock.lock();
        writing = false;
        if (!pending) {
            idle.notify_all();
        }
    }
}
