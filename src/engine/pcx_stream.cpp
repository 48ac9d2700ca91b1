/*
 * Writes a PCX file from a PcxRowFeed: the header, each row's coded bytes, then the trailer. Rows
 * are grouped into chunks of about 256 KiB of 24-bit pixels. Small pictures, or a plan with one
 * encoder, are written in the calling thread. Larger ones go through Pipeline, where the caller
 * reads chunks into a ring of slots, encoder threads code them, and one writer thread puts them
 * into the PcxFile strictly in order. Each slot cycles Free, Read, Coded, Free. The first failure
 * stops every stage, and an error number recorded by PcxFile outranks every other reason.
 */
#include "engine/pcx_stream.h"

#include "engine/pcx_encoder.h"
#include "engine/pcx_output.h"
#include "platform/platform.h"
#include "platform/threads.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

namespace {

// About this many bytes of 24-bit pixels make one chunk.
constexpr size_t kChunkPixelBytes = size_t{256} << 10;
// Pictures smaller than this many pixels are not worth the threads.
constexpr int64_t kThreadedPixels = int64_t{1} << 20;

template <class T> std::unique_ptr<T[]> Buffer(size_t size) {
    // A size of 0 becomes 1, so a null result always means the allocation failed.
    return std::unique_ptr<T[]>(new (std::nothrow) T[size > 0 ? size : 1]);
}

// One chunk of rows on its way: the lines read, then the coded bytes.
struct Chunk {
    std::unique_ptr<uint8_t[]> scratch;
    std::unique_ptr<uint8_t[]> coded;
    RowLines lines;
    size_t codedSize = 0;
    // Lets waiting threads tell whether a slot holds chunk c or an older chunk that shares the
    // same slot.
    int index = -1; // the chunk it holds
    enum class State { Free, Read, Coded } state = State::Free;
};

struct Plan {
    int width;
    int height;
    int rowsPerChunk;
    int chunks;
    // Upper bound on the coded bytes of one row, from PcxRowBound.
    size_t rowBound;

    int FirstRow(int chunk) const { return chunk * rowsPerChunk; }
    // The last chunk may be short: height 10 with 4 rows per chunk gives 4, 4 and 2 rows.
    int Rows(int chunk) const { return std::min(rowsPerChunk, height - FirstRow(chunk)); }
};

bool AllocateChunk(Chunk& chunk, const PcxRowFeed& feed, const Plan& plan) {
    chunk.scratch = Buffer<uint8_t>(feed.ScratchBytes(plan.rowsPerChunk));
    // Sized for the worst case of every row, so coding a chunk always fits.
    chunk.coded = Buffer<uint8_t>(plan.rowBound * static_cast<size_t>(plan.rowsPerChunk));
    return chunk.scratch && chunk.coded;
}

// Codes the rows of a chunk that has been read; rgb holds one row of pixels.
void EncodeChunk(const PcxRowFeed& feed, const Plan& plan, Chunk& chunk, uint8_t* rgb) {
    size_t size = 0;
    for (int i = 0; i < plan.Rows(chunk.index); ++i) {
        feed.Row(chunk.lines, i, rgb);
        // Coded rows are appended back to back into the chunk's buffer, and rgb is reused for each
        // row.
        size += EncodePcxRow(rgb, plan.width, chunk.coded.get() + size);
    }
    chunk.codedSize = size;
}

Reason Finished(PcxFile& file, Reason failure) {
    // Flushes the buffer; an error recorded by the file takes precedence over the given failure.
    if (!file.Finish()) return ReasonFromErrno(file.error(), Reason::kWriteError);
    return failure;
}

Reason WriteInOneThread(PcxRowFeed& feed, const Plan& plan, PcxFile& file) {
    Chunk chunk;
    auto rgb = Buffer<uint8_t>(3 * static_cast<size_t>(plan.width));
    if (!AllocateChunk(chunk, feed, plan) || !rgb) return Reason::kOutOfMemory;
    // A single slot is reused, and each chunk is read, coded and put before the next one is read.
    for (int c = 0; c < plan.chunks; ++c) {
        chunk.index = c;
        if (Reason r = feed.Read(plan.FirstRow(c), plan.Rows(c), chunk.scratch.get(), chunk.lines);
            r != Reason::kNone)
            return r;
        EncodeChunk(feed, plan, chunk, rgb.get());
        if (!file.Put(chunk.coded.get(), chunk.codedSize)) return Reason::kWriteError;
    }
    return Reason::kNone;
}

// The chunks shared by the reading, encoding and writing threads; every field is
// guarded by lock.
class Pipeline {
  public:
    Pipeline(PcxRowFeed& feed, const Plan& plan, PcxFile& file, Chunk* ring, size_t ringSize)
        : feed_(feed), plan_(plan), file_(file), ring_(ring), ringSize_(ringSize) {}

    // The calling thread reads; the others write (the first) and encode. False when no
    // encoder could be started beside the writer: then nothing was read or written.
    bool Run(int encoders, Reason& result) {
        auto work = [this](int index) {
            if (index == 0)
                Write();
            else
                Encode();
        };
        ThreadSet threads;
        // At least two threads, the writer and one encoder, must start; otherwise stop_ is set,
        // any thread that did start returns, and the caller falls back to one thread.
        const bool started = threads.Start(1 + encoders, work) >= 2;
        if (started) ReadAll();
        if (!started) {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        // Wakes the threads once reading ends, so the writer can drain the chunks still in the
        // ring.
        changed_.notify_all();
        threads.Join();
        result = failure_;
        return started;
    }

  private:
    // With 6 slots, chunks 0 and 6 share slot 0.
    Chunk& Slot(int chunk) { return ring_[static_cast<size_t>(chunk) % ringSize_]; }

    // Called with lock_ held; only the first reason is kept.
    void Fail(Reason reason) {
        if (failure_ == Reason::kNone) failure_ = reason;
        stop_ = true;
    }

    void ReadAll() {
        for (int c = 0; c < plan_.chunks; ++c) {
            Chunk& chunk = Slot(c);
            {
                std::unique_lock<std::mutex> hold(lock_);
                // Waits until the writer has freed the slot from its previous use; at the start
                // every slot is Free.
                changed_.wait(hold, [&] { return stop_ || chunk.state == Chunk::State::Free; });
                if (stop_) return;
            }
            RowLines lines;
            // Reads outside the lock; the encoder and writer conditions never pick a slot that is
            // still Free, so no other thread touches it meanwhile.
            const Reason r =
                feed_.Read(plan_.FirstRow(c), plan_.Rows(c), chunk.scratch.get(), lines);
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (r != Reason::kNone) {
                    Fail(r);
                } else {
                    // lines, index and state are published together under the lock.
                    chunk.lines = lines;
                    chunk.index = c;
                    chunk.state = Chunk::State::Read;
                }
            }
            changed_.notify_all();
            if (r != Reason::kNone) return;
        }
    }

    void Encode() {
        auto rgb = Buffer<uint8_t>(3 * static_cast<size_t>(plan_.width));
        std::unique_lock<std::mutex> hold(lock_);
        if (!rgb) {
            Fail(Reason::kOutOfMemory);
            changed_.notify_all();
            return;
        }
        for (;;) {
            // The index test rejects a slot that still holds an older chunk. Encoders claim chunks
            // in order through the shared counter.
            changed_.wait(hold, [&] {
                return stop_ || nextToEncode_ >= plan_.chunks ||
                       (Slot(nextToEncode_).index == nextToEncode_ &&
                        Slot(nextToEncode_).state == Chunk::State::Read);
            });
            if (stop_ || nextToEncode_ >= plan_.chunks) return;
            Chunk& chunk = Slot(nextToEncode_++);
            // Incrementing the counter above has already claimed the chunk, so it is coded without
            // the lock while others proceed.
            hold.unlock();
            EncodeChunk(feed_, plan_, chunk, rgb.get());
            hold.lock();
            chunk.state = Chunk::State::Coded;
            changed_.notify_all();
        }
    }

    void Write() {
        // Chunks go out strictly in order, whatever order the encoders finish them.
        for (int c = 0; c < plan_.chunks; ++c) {
            Chunk& chunk = Slot(c);
            {
                std::unique_lock<std::mutex> hold(lock_);
                changed_.wait(hold, [&] {
                    return stop_ || (chunk.index == c && chunk.state == Chunk::State::Coded);
                });
                if (stop_) return;
            }
            const bool written = file_.Put(chunk.coded.get(), chunk.codedSize);
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (!written)
                    Fail(Reason::kWriteError);
                else
                    chunk.state = Chunk::State::Free;
            }
            changed_.notify_all();
            if (!written) return;
        }
    }

    PcxRowFeed& feed_;
    const Plan& plan_;
    PcxFile& file_; // the writing thread's alone
    Chunk* ring_;
    size_t ringSize_;
    std::mutex lock_;
    std::condition_variable changed_;
    int nextToEncode_ = 0;
    bool stop_ = false;
    Reason failure_ = Reason::kNone;
};

} // namespace

Reason WritePcxRows(PcxRowFeed& feed, const File& out, int encodeThreads) {
    const int width = feed.width();
    const int height = feed.height();
    if (!FitsPcx(width, height)) return Reason::kPcxTooLarge;
    if (!out.IsOpen()) return Reason::kWriteError;
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    const int rowsPerChunk =
        static_cast<int>(std::clamp<size_t>(kChunkPixelBytes / rowBytes, 1, height));
    // Ceiling division: height 1000 with 87 rows gives 12 chunks, the last holding 43 rows.
    const Plan plan{width, height, rowsPerChunk, (height + rowsPerChunk - 1) / rowsPerChunk,
                    PcxRowBound(width)};

    PcxFile file(out);
    uint8_t header[kPcxHeaderSize];
    EncodePcxHeader(width, height, header);
    if (!file.Put(header, kPcxHeaderSize)) return Finished(file, Reason::kWriteError);

    // A count of 0 or less means one encoder per processor.
    int encoders = encodeThreads > 0 ? encodeThreads : ProcessorCount();
    // 1000 × 1000 is 1,000,000 pixels, under 2^20, so it is coded in this thread.
    if (static_cast<int64_t>(width) * height < kThreadedPixels) encoders = 1;
    encoders = std::min(encoders, plan.chunks);
    Reason written = Reason::kNone;
    bool threaded = false;
    if (encoders > 1) {
        // Enough chunks in flight that no encoder waits for the reader or the writer.
        const size_t ringSize = static_cast<size_t>(2 * encoders + 2);
        auto ring = Buffer<Chunk>(ringSize);
        // Returns through Finished, so the header is flushed and any file error still wins.
        if (!ring) return Finished(file, Reason::kOutOfMemory);
        for (size_t i = 0; i < ringSize; ++i)
            if (!AllocateChunk(ring[i], feed, plan)) return Finished(file, Reason::kOutOfMemory);
        // Where no thread can be started the file is written in this one.
        threaded = Pipeline(feed, plan, file, ring.get(), ringSize).Run(encoders, written);
    }
    // Also runs when the pipeline could not start its threads.
    if (!threaded) written = WriteInOneThread(feed, plan, file);
    // The trailer is written only after all rows succeeded.
    if (written == Reason::kNone && !file.Put(PcxTrailer(), kPcxTrailerSize))
        written = Reason::kWriteError;
    // A failed write reports the system's reason (a full disk) rather than the plain
    // write error above.
    if (!file.Finish() || file.error() != 0)
        return ReasonFromErrno(file.error(), Reason::kWriteError);
    return written;
}
