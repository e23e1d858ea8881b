/*
 * Replaces record files so that a reader finds either the old content or the new one, and clears
 * up what failures leave behind. A write fills a temporary file beside the target, flushes it and
 * renames it over the target; the later cleanup knows leftovers by that same name pattern. Reads
 * go through one size-bounded reader, and a file can be set aside under a free ".bad" name.
 */
#include "core/StorageFile.h"

#include "engine/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxAsideNames = 100;

// Reads errno, so call it straight after the failing call: the close and remove that follow may
// overwrite errno.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

} // namespace

bool StorageFile::WriteAtomically(const std::filesystem::path& path, const std::string& content, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) {
        // The result is not looked at here; if the folder could not be made, mkostemp below fails
        // and gives the reason.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // Same folder as the target, because rename cannot cross file systems. mkostemp overwrites the
    // six X's in place, so RemoveStaleTemporaries must be kept in step with this pattern.
    std::string pattern = path.string() + ".tmp.XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("open");
        return false;
    }
    const std::filesystem::path temp = pattern;
    ::fchmod(fd, 0644);
    if (!engine::RegularFile::WriteAll(fd, content)) {
        error = ErrnoText("write");
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Must come before the rename; otherwise a power loss could leave the new name on content that
    // never reached the disk.
    if (::fsync(fd) != 0) {
        error = ErrnoText("fsync");
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (::close(fd) != 0) {
        error = ErrnoText("close");
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "rename: " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Make the rename itself durable.
    if (path.has_parent_path()) {
        // Best effort: the new content is already in place, so failing to open or flush the folder
        // does not turn the write into a failure.
        const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

int StorageFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + ".tmp.";
    // mkostemp's suffix: six characters.
    const std::size_t length = prefix.size() + 6;
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::directory_iterator it(folder, ec);
    int removed = 0;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // For "UserData.dat" the prefix has 17 characters, so only names of 23 match.
        // is_regular_file follows links, hence the separate symlink test.
        if (name.size() != length || name.compare(0, prefix.size(), prefix) != 0 || !it->is_regular_file(typeError) ||
            it->is_symlink(typeError)) {
            continue;
        }
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) {
            ++removed;
        }
    }
    return removed;
}

std::optional<std::string> StorageFile::ReadFirstLine(const std::filesystem::path& path, std::string& error) {
    std::optional<std::string> content = ReadAll(path, error);
    if (!content) {
        return std::nullopt;
    }
    std::string line = content->substr(0, content->find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        line.erase(0, 3);
    }
    return line;
}

std::optional<std::string> StorageFile::ReadAll(const std::filesystem::path& path, std::string& error,
                                                std::size_t maxBytes) {
    return engine::RegularFile::Read(path, maxBytes, error);
}

std::optional<std::string> StorageFile::ReadAll(const std::filesystem::path& path) {
    std::string ignored;
    return ReadAll(path, ignored);
}

std::optional<std::filesystem::path> StorageFile::MoveAside(const std::filesystem::path& path, std::string& error) {
    for (int n = 0; n < MaxAsideNames; ++n) {
        std::filesystem::path aside = path;
        aside += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        // RENAME_NOREPLACE: an older file of that name is never replaced, even by a racing writer.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            return aside;
        }
        if (errno == EINVAL) {
            // The file system cannot refuse to replace: look first.
            std::error_code ec;
            // When the check itself fails, the name counts as taken.
            if (std::filesystem::exists(aside, ec) || ec) {
                continue;
            }
            std::filesystem::rename(path, aside, ec);
            if (!ec) {
                return aside;
            }
            error = "rename: " + ec.message();
            return std::nullopt;
        }
        // These errors mean that the name is taken, so the next one is tried. Others, such as a
        // missing source file, would recur for each name and end the search.
        if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) {
            error = ErrnoText("rename");
            return std::nullopt;
        }
    }
    error = "every name up to .bad." + std::to_string(MaxAsideNames - 1) + " is taken";
    return std::nullopt;
}
