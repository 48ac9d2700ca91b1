/*
 * Moves a file's values between the process-wide job record and the per-file record. JobFileValues
 * builds the record from the job's current file, and StoreFileValues copies back only the fields
 * that converting finds out.
 */
#include "engine/file_values.h"

#include "settings/settings.h"

FileValues JobFileValues(const JobState& job) {
    FileValues file;
    file.input = job.currentInput;
    file.subFolder = job.currentSubFolder;
    file.outputFolder = job.outputFolder;
    file.outputFormat = job.outputFormat;
    file.outputBitDepth = job.outputBitDepth;
    // Any nonzero flag in the job counts as on.
    file.keepBitDepth = job.keepBitDepth != 0;
    file.randomNumber = job.randomNumber;
    file.counter = job.counter;
    file.fileBitDepth = job.sourceBitDepth;
    file.width = job.outputWidth;
    file.height = job.outputHeight;
    file.outputPath = job.outputPath;
    file.temporaryPath = job.temporaryPath;
    return file;
}

// The input, folders, format, keep flag, random number and counter are not written back; the job
// record keeps its own copies.
void StoreFileValues(const FileValues& file, JobState& job) {
    job.sourceBitDepth = file.fileBitDepth;
    job.outputBitDepth = file.outputBitDepth;
    job.outputWidth = file.width;
    job.outputHeight = file.height;
    job.outputPath = file.outputPath;
    job.temporaryPath = file.temporaryPath;
}
