/*
 * Implements File on POSIX descriptors: calls retry interrupted or partial system calls and return
 * errno on failure, and a move leaves -1 in the source so only one object closes the descriptor.
 */
#include "platform/file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int File::OpenForReading(const std::string& path) {
    Close();
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return fd_ < 0 ? errno : 0;
}

int File::CreateNew(const std::string& path, unsigned mode) {
    Close();
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    return fd_ < 0 ? errno : 0;
}

int File::Describe(bool& isRegular, uint64_t& size) const {
    isRegular = false;
    size = 0;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return errno;
    isRegular = S_ISREG(st.st_mode) && st.st_size >= 0;
    if (isRegular) size = static_cast<uint64_t>(st.st_size);
    return 0;
}

// pread keeps the file position, so reads at an offset do not disturb Read and Write; short reads
// continue, and a zero-byte read before size bytes means the file ended.
int File::ReadAt(void* buffer, size_t size, uint64_t offset) const {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = pread(fd_, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return kEndOfFile;
        out += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return 0;
}

// A single read: count can be below size before the end of the file.
int File::Read(void* buffer, size_t size, size_t& count) const {
    count = 0;
    while (true) {
        const ssize_t n = read(fd_, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        count = static_cast<size_t>(n);
        return 0;
    }
}

int File::Write(const void* data, size_t size) const {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that takes nothing would otherwise loop forever.
        if (n == 0) return EIO;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int File::Sync() const {
    return fsync(fd_) == 0 ? 0 : errno;
}

int File::Close() {
    if (fd_ < 0) return 0;
    // fd_ is cleared before close, so a failed close is never repeated on a number the system may
    // already have handed out again.
    const int result = close(std::exchange(fd_, -1));
    return result == 0 || errno == EINTR ? 0 : errno;
}
