#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Reading and opening of the files the game is told to use, which may be anything: only regular
// files are taken (a FIFO, a device or a folder in their place would hang or never end), and
// reads are bounded.
class RegularFile {
public:
    // The whole content of a regular file of at most maxBytes; nullopt with the reason otherwise
    // ("not a regular file", "larger than N bytes", or the system's error text).
    static std::optional<std::string> Read(const std::filesystem::path& path, std::size_t maxBytes, std::string& error);
    // Opens a file for writing (created if missing; appended to or truncated) without waiting
    // for a reader; with regularOnly, only a regular file. Returns a blocking descriptor, or -1
    // with the reason.
    static int OpenForWriting(const std::filesystem::path& path, bool append, bool regularOnly, std::string& error);
    // Writes all of the text to the descriptor; false when it cannot.
    static bool WriteAll(int fd, const std::string& text);
    // Writes the text to a regular file (created if missing; appended to or replaced), checking
    // the write and the close; false with the reason when any of them fails.
    static bool Write(const std::filesystem::path& path, const std::string& text, bool append, std::string& error);
};

} // namespace engine
