// The batch job: the worker that converts every file of the job's file map, the
// progress record it publishes and the lock that guards it.
#pragma once

#include "engine/reason.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

// A file of the job that did not convert, and why.
struct FileFailure {
    std::string file;
    Reason reason = Reason::kNone;
};

struct JobProgress {
    int32_t currentIndex = 0;    // under gJobLock
    std::string currentFile;     // under gJobLock
    int32_t convertedCount = 0;  // under gJobLock
    std::vector<FileFailure> failures; // under gJobLock, in the order the files failed
    std::atomic<bool> running{false};
};

extern JobProgress gJobProgress;
extern std::mutex gJobLock;

// Index 0, file empty, count 0, running set.
void ResetJobProgress();

// The worker procedure: converts the job's files in the order they were given, on
// WorkerThreadCount threads (this one among them); returns 0. Every file's name numbers
// (%n%, %rnd%) are drawn in that order before any file is converted, and a file whose
// output name an earlier file of the job has taken fails with kSameOutputName, so no
// name depends on which thread is quicker.
int RunBatchJob();

// The threads that convert the files of a job: one per core, or the Threads setting
// when it is lower (0 means as many as there are cores), never more than files.
int WorkerThreadCount(size_t files);
// The threads one file's rows are encoded on while the given number of files are
// converted side by side: every core for a lone file, one each when files share them.
int FileEncodeThreads(int workerThreads);

// Runs RunBatchJob on a thread of its own; the command line and the window both start
// their jobs here. Where no thread can be started the job runs at once on the caller's
// thread. Join waits for the job; the object joins when it goes.
class BatchWorker {
  public:
    BatchWorker() = default;
    ~BatchWorker() { Join(); }
    BatchWorker(const BatchWorker&) = delete;
    BatchWorker& operator=(const BatchWorker&) = delete;
    void Start();
    bool Finished() const { return finished_; }
    void Join();

  private:
    pthread_t thread_{};
    bool started_ = false;
    std::atomic<bool> finished_{false};
};

// Holds the worker at its gate before the next file (true) or lets it go on (false).
// The worker checks running after the gate, so clearing running before letting it go
// stops the job before another file. ResetJobProgress opens the gate.
void HoldWorker(bool hold);
// The number of the job's threads waiting at the held gate, so that a caller can see
// the worker has reached it.
int WorkersAtGate();

// Receives the worker's listing lines ("Processing: ", "Saving As: ", "OK", "Not OK")
// of a command-line job in debug mode; the command line installs the console here.
using JobLineSink = std::function<void(const std::string& line)>;
void SetJobLineSink(JobLineSink sink);

// True for a file the job takes: its extension is among the accepted input extensions
// and it is not an empty file (a missing file is taken, and fails in the job).
bool AcceptsInputFile(const std::string& path);
// Makes one input file the job's only file (typed or chosen in the window, or the
// command line's input). True when accepted.
bool AddInputFile(const std::string& path);
// Adds one more file to the job after those it has, its sub-folder taken below base.
// A file with an input format's extension is accepted, even when empty or missing (its
// conversion then says why it fails); a file the job has already stays where it was.
bool AppendInputFile(const std::string& path, const std::string& base);
// Adds what an input names, after the files the job has: a file; a folder's accepted
// files, sorted by name, and those of its sub-folders when sub-folders are kept (each
// with its sub-folder below the named folder); or, for a ".txt" or ".lst" file, the
// inputs it lists, one a line (blank lines and lines beginning with "#" skipped,
// relative paths taken from the list's folder). Returns the number of files added.
int AddInputs(const std::string& path);
// True for a list file's extension.
bool IsInputList(const std::string& path);
// The sub-folder of an input file relative to a base folder.
std::string InputSubFolder(const std::string& path, const std::string& base);

// Window mode installs this: called by AddInputFile for a job that is not a
// command-line job, with the accepted path (fills the input field, the output folder).
using InputFileHook = std::function<void(const std::string& path)>;
void SetInputFileHook(InputFileHook hook);
