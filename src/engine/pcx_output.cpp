#include "engine/pcx_output.h"

#include "platform/file.h"
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

std::atomic<int64_t> gWriteLimit{-1};

// For tests: BRELVIX_TEST_HOLD_PCX_WRITE names a file that the writer makes once the
// first part of a PCX file is on the disk; the writer then waits (up to a minute) for
// the signal the test sends, or until the test removes the file again, so that a
// conversion can be ended or questioned part way at a known point without timing guesses.
void HoldWriteForTests() {
    const char* ready = std::getenv("BRELVIX_TEST_HOLD_PCX_WRITE");
    if (!ready || !*ready) return;
    {
        File signal; // the test goes on once it sees the file, and lets us go by removing it
        signal.CreateNew(ready, 0644);
    }
    std::error_code error;
    for (int i = 0; i < 600 && std::filesystem::exists(ready, error); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

PcxFile::PcxFile(const File& file) : file_(file) {
    if (!file_.IsOpen()) return;
    buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
    limit_ = gWriteLimit.load();
    SetEnd();
}

bool PcxFile::Put(const unsigned char* data, size_t size) {
    while (size > 0) {
        if (error_ != 0 || !file_.IsOpen()) return false;
        if (used_ == end_) {
            if (used_ < kBufferSize) { // the write limit is reached, as on a full disk
                Fail(ENOSPC);
                return false;
            }
            if (!Flush()) return false;
            continue;
        }
        const size_t part = size < end_ - used_ ? size : end_ - used_;
        std::copy(data, data + part, buffer_.get() + used_);
        used_ += part;
        data += part;
        size -= part;
    }
    return true;
}

bool PcxFile::Finish() {
    if (file_.IsOpen()) Flush();
    return error_ == 0;
}

void PcxFile::Fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    end_ = 0;
}

void PcxFile::SetEnd() {
    end_ = error_ != 0 ? 0 : kBufferSize;
    if (error_ == 0 && limit_ >= 0) {
        const int64_t left = limit_ - accepted_ - static_cast<int64_t>(used_);
        if (left < static_cast<int64_t>(end_ - used_))
            end_ = used_ + static_cast<size_t>(left > 0 ? left : 0);
    }
}

bool PcxFile::Flush() {
    if (error_ == 0 && used_ > 0)
        if (int error = file_.Write(buffer_.get(), used_); error != 0) Fail(error);
    accepted_ += static_cast<int64_t>(used_);
    used_ = 0;
    SetEnd();
    if (error_ == 0 && accepted_ > 0 && !held_) {
        held_ = true;
        HoldWriteForTests();
    }
    return error_ == 0;
}

Reason SavePcx(const PcxPicture& pcx, const File& out) {
    if (!pcx || !out.IsOpen()) return Reason::kWriteError;
    PcxFile file(out);
    const bool encoded = EncodePcx(
        pcx.width(), pcx.height(), [&pcx](int y) { return pcx.Row(y); },
        [&file](const uint8_t* data, size_t size) { return file.Put(data, size); });
    if (!file.Finish()) return ReasonFromErrno(file.error(), Reason::kWriteError);
    return encoded ? Reason::kNone : Reason::kWriteError;
}

Reason SavePcx(const PcxPicture& pcx, const std::string& path) {
    if (!pcx || path.empty()) return Reason::kWriteError;
    File file;
    if (int error = file.CreateNew(path, 0666); error != 0)
        return ReasonFromErrno(error, Reason::kWriteError);
    Reason why = SavePcx(pcx, file);
    if (int error = file.Close(); error != 0 && why == Reason::kNone)
        why = ReasonFromErrno(error, Reason::kWriteError);
    if (why != Reason::kNone) RemoveFile(path);
    return why;
}

void SetPcxWriteLimit(int64_t bytes) {
    gWriteLimit.store(bytes);
}
