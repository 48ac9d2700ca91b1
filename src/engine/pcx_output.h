// The writing of the PCX file.
#pragma once

#include "engine/pcx_picture.h"
#include "engine/reason.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Writes the picture as a PCX file into the open file, from its current position. Reason::kNone
// only when every byte reached the file; else why not, from the system's error number where there
// is one (a full disk, a denied write).
Reason SavePcx(const PcxPicture& pcx, const File& file);
// Writes the picture as a PCX file under a new name (an existing file is never
// touched). After a failure nothing is left under that name.
Reason SavePcx(const PcxPicture& pcx, const std::string& path);

// For tests: once this many bytes have gone into a PCX file, every further write
// fails with ENOSPC, as on a full disk. Negative turns it off.
void SetPcxWriteLimit(int64_t bytes);

// The file the encoder writes to: output is gathered in a large buffer and the first
// failed write is remembered with its error number. The file belongs to the caller. The write limit
// above applies.
class PcxFile {
  public:
    static constexpr size_t kBufferSize = size_t{1} << 20;

    explicit PcxFile(const File& file);
    PcxFile(const PcxFile&) = delete;
    PcxFile& operator=(const PcxFile&) = delete;

    // Takes the bytes; false once any write has failed.
    bool Put(const unsigned char* data, size_t size);
    // Writes what is buffered; false when any write failed.
    bool Finish();
    // The error number of the first failure; 0 when none.
    int error() const { return error_; }

  private:
    void Fail(int error);
    // Where the buffer must be flushed, or the write limit is reached.
    void SetEnd();
    bool Flush();

    const File& file_;
    std::unique_ptr<unsigned char[]> buffer_;
    size_t used_ = 0;
    size_t end_ = 0;
    int64_t accepted_ = 0; // bytes flushed so far, for the write limit
    int64_t limit_ = -1;
    int error_ = 0;
    bool held_ = false;
};
