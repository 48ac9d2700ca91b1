// The conversion of the process-wide job's current input, as the tests set it up.
#pragma once

#include "engine/convert.h"

// Converts gJob's current input with gSettings: the file's record is made from the job
// record, and what converting found out is copied back into it (its output path, bit
// depth and sizes), as the worker does for the last file of a job.
Reason ConvertJobFile(const ConvertMode& mode = {});
