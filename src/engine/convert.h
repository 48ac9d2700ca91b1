// The conversion of one file: the pipeline steps and the PCX output.
#pragma once

#include "engine/file_values.h"
#include "engine/image.h"
#include "engine/reason.h"
#include "settings/settings.h"

#include <string>

// How a conversion runs. A job whose steps all work row by row (flips, colours,
// greyscale, threshold, 24-bit output) is streamed: rows go from the BMP file to the
// PCX file without the whole picture in memory, to the same bytes.
struct ConvertMode {
    bool wholePicture = false; // never streamed (the result streaming is held to)
    int encodeThreads = 0;     // PCX encoding threads of a streamed file; 0: one a core
};

#include <functional>

// Asked once a file's output name is known, before anything is written; a reason
// other than kNone ends the file's conversion with it.
using OutputNameCheck = std::function<Reason(const std::string& outputPath)>;

// Converts the file into a PCX file in its output folder, with the settings given.
// Reason::kNone when the file was written under its final name, else why not. Fills
// what converting finds out into the file's record (its bit depth, sizes, output and
// temporary paths) and writes no process-wide record, so that files may be converted
// on several threads at once.
Reason ConvertFile(const ConversionSettings& settings, FileValues& file,
                   const OutputNameCheck& checkName = {}, const ConvertMode& mode = {});
// For tests: whether the last ConvertFile of this thread streamed its rows.
bool LastConversionStreamed();

// A fresh temporary name beside the file's output path.
std::string TemporaryOutputPath(const FileValues& file);
std::string UniqueStem(const std::string& prefix, const std::string& suffix);
