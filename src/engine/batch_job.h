// The batch job: the worker that converts every file of the job's file map, the
// progress record it publishes and the lock that guards it.
#pragma once

#include "engine/job_inputs.h"
#include "engine/reason.h"
#include "platform/threads.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A file of the job that did not convert, and why.
struct FileFailure {
    std::string file;
    Reason reason = Reason::kNone;
};

// What a running job shows of itself: the file it is at, and once it has ended what
// it came to. Its front end reads it while the job runs.
struct JobProgress {
    std::mutex lock;                   // guards every field but running
    int32_t currentIndex = 0;          // under lock
    std::string currentFile;           // under lock
    int32_t convertedCount = 0;        // under lock
    std::vector<FileFailure> failures; // under lock, in the order of the files
    std::atomic<bool> running{false};
};

// The front ends' progress record.
extern JobProgress gJobProgress;

// Index 0, file empty, count 0, running set; opens the worker's gate.
void ResetJobProgress(JobProgress& progress);

// What a job came to.
struct JobOutcome {
    int32_t convertedCount = 0;
    std::vector<FileFailure> failures; // in the order of the files
};

// The worker procedure: converts the job's files in the order they were given, on
// WorkerThreadCount threads (this one among them), with the settings given. Every
// file's name numbers (%n%, %rnd%) are drawn in that order before any file is
// converted, and a file whose output name an earlier file of the job has taken fails
// with kSameOutputName, so no name depends on which thread is quicker. Shows the file
// it is at in progress and stops before the next file once progress.running is
// cleared; the outcome goes into progress too. The job record keeps the next name
// numbers and what the last file started found out.
JobOutcome RunBatchJob(const ConversionSettings& settings, JobState& job, JobProgress& progress);

// The threads that convert the files of a job: one per core, or the Threads setting
// when it is lower (0 means as many as there are cores), never more than files.
int WorkerThreadCount(const ConversionSettings& settings, size_t files);
// The threads one file's rows are encoded on while the given number of files are
// converted side by side: every core for a lone file, one each when files share them.
int FileEncodeThreads(int workerThreads);

// Runs RunBatchJob on a thread of its own; the command line and the window both start
// their jobs here. Where no thread can be started the job runs at once on the caller's
// thread. The records given to Start are the job's until it has been joined. Join waits
// for the job; the object joins when it goes.
class BatchWorker {
  public:
    BatchWorker() = default;
    ~BatchWorker() { Join(); }
    BatchWorker(const BatchWorker&) = delete;
    BatchWorker& operator=(const BatchWorker&) = delete;
    void Start(const ConversionSettings& settings, JobState& job, JobProgress& progress);
    bool Finished() const { return finished_; }
    void Join();
    // What the job came to; read once it has been joined.
    const JobOutcome& Outcome() const { return outcome_; }

  private:
    ThreadSet thread_;
    std::atomic<bool> finished_{false};
    const ConversionSettings* settings_ = nullptr;
    JobState* job_ = nullptr;
    JobProgress* progress_ = nullptr;
    JobOutcome outcome_;
};

// Holds the worker at its gate before the next file (true) or lets it go on (false).
// The worker checks running after the gate, so clearing running before letting it go
// stops the job before another file. ResetJobProgress opens the gate.
void HoldWorker(bool hold);
// For tests: called on the thread that opens the gate, right after it opened, so that a
// test can see what the worker does next before that thread goes on. Empty to remove.
void SetGateOpenedHook(std::function<void()> hook);
// The number of the job's threads waiting at the held gate, so that a caller can see
// the worker has reached it.
int WorkersAtGate();

// Receives the worker's listing lines ("Processing: ", "Saving As: ", "OK", "Not OK")
// of a command-line job in debug mode; the command line installs the console here.
using JobLineSink = std::function<void(const std::string& line)>;
void SetJobLineSink(JobLineSink sink);
