#pragma once

#include <filesystem>
#include <optional>
#include <string>

// File handling of the record stores.
class StorageFile {
public:
    // Writes the content to a temporary file in the same folder, flushes it to disk and renames
    // it over the target, so that an interrupted write never leaves a broken record. On failure
    // returns false with the reason; the old file is then untouched.
    static bool WriteAtomically(const std::filesystem::path& path, const std::string& content, std::string& error);
    // The first line of the file (without "\n", "\r\n" or a leading byte-order mark); nullopt
    // with the reason when the file cannot be read.
    static std::optional<std::string> ReadFirstLine(const std::filesystem::path& path, std::string& error);
    // The whole content of the file; nullopt when it cannot be read.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path);
    // Moves an unreadable file aside to "<name>.bad" (replacing an older one); returns the new path.
    static std::filesystem::path MoveAside(const std::filesystem::path& path);
};
