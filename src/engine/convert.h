// The conversion of one file: the pipeline steps and the PCX output.
#pragma once

#include "engine/image.h"
#include "engine/reason.h"

#include <string>

// How a conversion runs. A job whose steps all work row by row (flips, colours,
// greyscale, threshold, 24-bit output) is streamed: rows go from the BMP file to the
// PCX file without the whole picture in memory, to the same bytes.
struct ConvertMode {
    bool wholePicture = false; // never streamed (the result streaming is held to)
    int encodeThreads = 0;     // PCX encoding threads of a streamed file; 0: one a core
};

// Converts the job's current input into a PCX file in the job's output folder.
// Reason::kNone when the file was written under its final name, else why not.
Reason ConvertFile(const ConvertMode& mode = {});
// For tests: whether the last ConvertFile of this thread streamed its rows.
bool LastConversionStreamed();

std::string TemporaryOutputPath();
std::string UniqueStem(const std::string& prefix, const std::string& suffix);
