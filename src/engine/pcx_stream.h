// Writing a PCX file from rows that come in as they are read, with the encoding spread
// over several threads: one thread reads chunks of rows, the encoding threads code
// whole chunks (rows are independent), and one thread writes the coded chunks in
// their order. The file is byte for byte the one the single-threaded writer makes.
#pragma once

#include "engine/reason.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>

// The stored lines of one chunk: line i at first + i * step.
struct RowLines {
    const uint8_t* first = nullptr;
    ptrdiff_t step = 0;
};

// Where the rows come from.
class PcxRowFeed {
  public:
    virtual ~PcxRowFeed() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The scratch bytes Read needs for a chunk of this many rows.
    virtual size_t ScratchBytes(int rows) const = 0;
    // Makes rows [first, first + count) (top row first) ready in lines, using the
    // scratch if it needs to. Called from one thread at a time, chunks in order.
    virtual Reason Read(int first, int count, uint8_t* scratch, RowLines& lines) = 0;
    // Row i of a chunk as 24-bit pixels (red, green, blue). Called from any thread.
    virtual void Row(const RowLines& lines, int i, uint8_t* rgb) const = 0;
};

// Writes the rows as a PCX file into the open file. Reason::kNone when
// every byte reached the file, else the reader's reason, or why the write failed.
// encodeThreads is the number of encoding threads: 0 takes one a processor; 1 does all
// the work in the calling thread (as when several files are converted at once). Small
// pictures are written in the calling thread whatever encodeThreads says.
Reason WritePcxRows(PcxRowFeed& feed, const File& out, int encodeThreads);
