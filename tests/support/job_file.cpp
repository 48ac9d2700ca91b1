/*
 * Converts the process-wide job's input by copying the job record into a file record, converting,
 * and storing what was found back into the job.
 */
#include "job_file.h"

#include "engine/file_values.h"
#include "settings/settings.h"

Reason ConvertJobFile(const ConvertMode& mode) {
    FileValues file = JobFileValues(gJob);
    const Reason reason = ConvertFile(gSettings, file, {}, mode);
    // This runs whatever the reason, so the job record is updated even when converting fails.
    StoreFileValues(file, gJob);
    return reason;
}
