// An open file, owned: it reads at an offset, writes whole buffers, and is closed when
// the handle goes. Each call gives 0 when it succeeded, else the system's error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class File {
  public:
    // A read that meets the end of the file before the bytes asked for.
    static constexpr int kEndOfFile = -1;

    File() = default;
    explicit File(int descriptor) : fd_(descriptor) {}
    ~File() { Close(); }
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file for reading. Opening never waits: a FIFO or a device opens
    // at once (and is then no regular file).
    int OpenForReading(const std::string& path);
    // Makes a new file for writing with the permission bits of mode less the umask;
    // fails when the name is taken.
    int CreateNew(const std::string& path, unsigned mode);

    bool IsOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    // The size of the file when it is a regular file; isRegular tells.
    int Describe(bool& isRegular, uint64_t& size) const;
    // Reads exactly size bytes at offset; kEndOfFile when the file ends first.
    int ReadAt(void* buffer, size_t size, uint64_t offset) const;
    // Reads from the current position: the bytes read in count, 0 at the end of the file.
    int Read(void* buffer, size_t size, size_t& count) const;
    // Writes all size bytes at the current position.
    int Write(const void* data, size_t size) const;
    // Writes what the system holds of the file to the disk.
    int Sync() const;
    // Closes the file; nothing when it is not open. An interrupted close counts as done.
    int Close();

  private:
    int fd_ = -1;
};
