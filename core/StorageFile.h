#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// File handling of the record stores.
class StorageFile {
public:
    // Bound of a stored record or configuration file: far above any real one.
    static constexpr std::size_t MaxFileBytes = 4U << 20U;

    // Writes the content to a temporary file of its own (a unique name in the same folder),
    // flushes it to disk and renames it over the target, so that an interrupted write never
    // leaves a broken record and two writers never share a temporary file. On failure returns
    // false with the reason; the old file is then untouched.
    static bool WriteAtomically(const std::filesystem::path& path, const std::string& content, std::string& error);
    // The first line of a regular file (without "\n", "\r\n" or a leading byte-order mark);
    // nullopt with the reason when it cannot be read.
    static std::optional<std::string> ReadFirstLine(const std::filesystem::path& path, std::string& error);
    // The whole content of a regular file of at most maxBytes; nullopt with the reason when it
    // cannot be read.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path, std::string& error,
                                              std::size_t maxBytes = MaxFileBytes);
    static std::optional<std::string> ReadAll(const std::filesystem::path& path);
    // Removes the temporary files that writes of the path left when the process was killed
    // during them ("<name>.tmp.XXXXXX", regular files only). Only for a folder this process has
    // locked: another writer's temporary file would go too. Returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& path);
    // Moves a file aside to "<name>.bad", or "<name>.bad.1", ".bad.2"... when older ones are
    // there (none is ever replaced). Returns the new path, or nullopt with the reason; the file
    // then stays where it is.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string& error);
};
