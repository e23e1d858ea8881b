#include "engine/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Call it right after the failing call, before another one can overwrite errno.
std::string ErrnoText() { return std::strerror(errno); }

// An open descriptor, closed when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Hands ownership to the caller; the destructor then sees -1 and closes nothing.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// True when the descriptor is a regular file; otherwise false with the reason.
bool IsRegular(int fd, std::string& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = ErrnoText();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> RegularFile::Read(const std::filesystem::path& path, std::size_t maxBytes,
                                             std::string& error) {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = ErrnoText();
        return std::nullopt;
    }
    if (!IsRegular(fd.Get(), error)) {
        return std::nullopt;
    }
    std::string content;
    char chunk[65536];
    while (true) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrnoText();
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        // Tested before appending, so content never exceeds the limit. A file of exactly maxBytes
        // passes, because the next read returns 0; one more byte is refused.
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

int RegularFile::OpenForWriting(const std::filesystem::path& path, bool append, bool regularOnly, std::string& error) {
    // Non-blocking: opening a FIFO without a reader fails at once instead of hanging.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0), 0644));
    if (fd.Get() < 0) {
        error = ErrnoText();
        return -1;
    }
    std::string notRegular;
    const bool regular = IsRegular(fd.Get(), notRegular);
    if (regularOnly && !regular) {
        error = notRegular;
        return -1;
    }
    // Truncation waits until the type is known, instead of using O_TRUNC in open. Without
    // regularOnly a device or FIFO is accepted and left untruncated.
    if (regular && !append && ::ftruncate(fd.Get(), 0) != 0) {
        error = ErrnoText();
        return -1;
    }
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    // O_NONBLOCK was wanted for the open alone. Clearing just that bit keeps O_APPEND, and later
    // writes wait instead of failing with EAGAIN.
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = ErrnoText();
        return -1;
    }
    return fd.Release();
}

bool RegularFile::WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            // A signal arrived before anything was written, so the same piece is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the text; the next round goes on from there.
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool RegularFile::Write(const std::filesystem::path& path, const std::string& text, bool append, std::string& error) {
    const int fd = OpenForWriting(path, append, true, error);
    if (fd < 0) {
        return false;
    }
    // A failed append is cut back, so that no torn line is left for the next one to follow.
    const off_t before = append ? ::lseek(fd, 0, SEEK_END) : 0;
    if (!WriteAll(fd, text)) {
        error = ErrnoText();
        if (before >= 0 && ::ftruncate(fd, before) != 0) {
            error += "; a part may be left";
        }
        ::close(fd);
        return false;
    }
    // Some file systems report a failed write only here.
    if (::close(fd) != 0) {
        error = ErrnoText();
        return false;
    }
    return true;
}

} // namespace engine
