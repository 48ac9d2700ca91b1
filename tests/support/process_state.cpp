/*
 * Puts the tables, settings, job and progress back as a fresh start leaves them, so no test sees
 * another's state.
 */
#include "process_state.h"

#include "engine/batch_job.h"
#include "formats/formats.h"
#include "settings/settings.h"
#include "text/text_table.h"

void ResetProcessState(StartMode mode) {
    BuildTextTable();
    BuildFormatTables();
    // Only the command-line start passes true.
    ResetSettings(mode == StartMode::kCommandLine);
    gJob = JobState{};
    ResetJob();
    ResetJobProgress(gJobProgress);
    gJobProgress.running = false; // no job has started
    SetJobLineSink({});
}
