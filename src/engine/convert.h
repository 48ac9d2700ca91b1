// The conversion of one file: the pipeline steps and the PCX output.
#pragma once

#include "engine/image.h"
#include "engine/reason.h"

#include <string>

#include <functional>

// Asked once a file's output name is known, before anything is written; a reason
// other than kNone ends the file's conversion with it.
using OutputNameCheck = std::function<Reason(const std::string& outputPath)>;

// Converts the job's current input into a PCX file in the job's output folder.
// Reason::kNone when the file was written under its final name, else why not.
Reason ConvertFile(const OutputNameCheck& checkName = {});

std::string TemporaryOutputPath();
std::string UniqueStem(const std::string& prefix, const std::string& suffix);
