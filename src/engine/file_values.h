// One file of a job as the conversion steps see it: what the job gives for it, and what
// converting it finds out. ConvertFile fills the second half; the steps read this
// record and the settings, never the process-wide job record, so that files can be
// converted side by side.
#pragma once

#include <cstdint>
#include <string>

struct JobState;

struct FileValues {
    // Given by the job.
    std::string input;          // full path of the input file
    std::string subFolder;      // below the output folder when `Keep Subfolders` is on
    std::string outputFolder;   // with its trailing "/"
    std::string outputFormat;   // "pcx"
    int32_t outputBitDepth = 0; // the job's output bit depth; the file's own once known
    bool keepBitDepth = false;  // the output bit depth follows the file's
    int32_t randomNumber = 0;   // the "%rnd%" token
    int32_t counter = 1;        // the "%n%" token
    // The moment the date and time tokens show (seconds since the epoch): read once
    // when the file's conversion starts, so that every token of its name and of its
    // watermark text shows the same moment. 0 until read.
    int64_t moment = 0;
    // Found while converting.
    int32_t fileBitDepth = 0;  // bits per pixel the file stores; 0 until it has loaded
    int32_t width = 0;         // the picture's size: after the resize while the steps
    int32_t height = 0;        // run, of the finished picture at the end
    std::string outputPath;    // the final name
    std::string temporaryPath; // the name the file had on its way there, if any
};

// The record of the job's current file, with the values the job record holds for it.
FileValues JobFileValues(const JobState& job);
// Copies what converting the file found out into the job record.
void StoreFileValues(const FileValues& file, JobState& job);
