// The worker of a conversion job, its progress record and gate.
#include "engine/batch_job.h"

#include "engine/convert.h"
#include "engine/file_values.h"
#include "platform/hidden_file.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <set>

JobProgress gJobProgress;

namespace {

// The gate the worker passes before each file. Holding it never stops the worker
// inside a file, so nothing the worker locks can be left held.
std::mutex gGateLock;
std::condition_variable gGateOpened;
bool gGateHeld = false;
std::function<void()> gGateOpenedHook; // tests only; set and called on the same thread
int gWaitingAtGate = 0;

JobLineSink gLineSink;

// The threads of one job never exceed this: each file being written may hold two
// temporary names at once that the signal handlers must be able to find.
constexpr int kMostWorkerThreads = 32;
static_assert(2 * kMostWorkerThreads <= kTemporaryFileSlots,
              "every file a job writes at once needs two temporary-name slots");

void PassGate() {
    std::unique_lock<std::mutex> lock(gGateLock);
    if (!gGateHeld) return;
    ++gWaitingAtGate;
    gGateOpened.wait(lock, [] { return !gGateHeld; });
    --gWaitingAtGate;
}

// One file of the job, with what its name is made of, drawn before the job starts.
struct PlannedFile {
    std::string input;
    std::string subFolder;
    int32_t counter = 0;
    int32_t randomNumber = 0;
    std::string outputFolder; // "": the job's
};

// What a file's conversion leaves.
struct FileOutcome {
    Reason reason = Reason::kNone;
    FileValues values;
};

void ApplyFileTimestamp(const ConversionSettings& settings, const std::string& input,
                        const std::string& output) {
    int32_t date = 0;
    switch (static_cast<kw::Timestamp>(settings.fileTimestamp)) {
    case kw::Timestamp::Original:
        if (GetModificationTime(input, date) == 0) SetModificationTime(output, date);
        break;
    case kw::Timestamp::Custom:
        SetModificationTime(output, settings.customTimestamp);
        break;
    default:
        break;
    }
}

// The job as its threads share it. Files are started in order; their output names are
// claimed in order too (a file waits until every earlier file has claimed its name or
// failed before it had one), and the listing lines of each file are given to the sink
// in order, once the file and all before it are done.
class SharedRun {
  public:
    SharedRun(const ConversionSettings& settings, JobProgress& progress,
              std::vector<PlannedFile> files, FileValues job, bool listing)
        : settings_(settings), progress_(progress), files_(std::move(files)), job_(std::move(job)),
          named_(files_.size(), false), outcomes_(files_.size()), finished_(files_.size(), false),
          listing_(listing) {
        // Every input of the job, known before any file is converted: by identity where
        // the file exists, else by its full name.
        for (const PlannedFile& file : files_) {
            FileIdentity identity;
            if (IdentifyFile(file.input, identity) == 0)
                inputs_.insert(identity);
            else
                missingInputs_.insert(FullName(file.input));
        }
    }

    // The encoding threads of each file: set before the job's threads start.
    int encodeThreads = 1;

    // The next file to convert, or false when none is left or the job was stopped.
    bool Next(size_t& index) {
        PassGate();
        std::lock_guard<std::mutex> guard(lock_);
        if (!progress_.running || next_ == files_.size()) return false;
        index = next_++;
        std::lock_guard<std::mutex> progress(progress_.lock);
        progress_.currentIndex = static_cast<int32_t>(index + 1);
        progress_.currentFile = files_[index].input;
        return true;
    }

    const ConversionSettings& Settings() const { return settings_; }

    const PlannedFile& File(size_t index) const { return files_[index]; }
    // The values every file of the job starts from.
    const FileValues& Job() const { return job_; }

    // True when the output path leads to an input of the job other than the file's own
    // (its own input is the conversion's to refuse).
    bool IsOtherInput(size_t index, const std::string& path) const {
        FileIdentity output;
        if (IdentifyFile(path, output) != 0) return missingInputs_.count(FullName(path)) != 0;
        FileIdentity own;
        if (IdentifyFile(files_[index].input, own) == 0 && own == output) return false;
        return inputs_.count(output) != 0;
    }

    // Claims the output name of a file once every earlier file has had its turn.
    Reason ClaimName(size_t index, const std::string& path) {
        std::unique_lock<std::mutex> lock(lock_);
        turnChanged_.wait(lock, [&] { return namingTurn_ == index; });
        const bool fresh = names_.insert(path).second;
        MarkNamed(index);
        lock.unlock();
        turnChanged_.notify_all();
        return fresh ? Reason::kNone : Reason::kSameOutputName;
    }

    void Finish(size_t index, FileOutcome outcome) {
        std::vector<std::string> lines;
        // The sink's lock is taken before the job's is let go: lines collected in file
        // order are given to the sink in that order, whichever thread collected them.
        std::unique_lock<std::mutex> sink(sinkLock_, std::defer_lock);
        {
            std::lock_guard<std::mutex> guard(lock_);
            // A file that failed before it had a name gives up its turn.
            if (!named_[index]) MarkNamed(index);
            outcomes_[index] = std::move(outcome);
            finished_[index] = true;
            while (nextListed_ < files_.size() && finished_[nextListed_]) {
                const FileOutcome& done = outcomes_[nextListed_];
                if (listing_) {
                    lines.push_back("Processing: " + files_[nextListed_].input);
                    lines.push_back("Saving As: " + done.values.outputPath);
                    lines.push_back(done.reason == Reason::kNone ? "OK" : "Not OK");
                }
                ++nextListed_;
            }
            if (!lines.empty()) sink.lock();
        }
        turnChanged_.notify_all();
        for (const std::string& line : lines)
            gLineSink(line);
    }

    // The outcome of every file started, in the order of the files.
    const std::vector<FileOutcome>& Outcomes() const { return outcomes_; }
    size_t Started() const { return next_; }

  private:
    // Under lock_.
    void MarkNamed(size_t index) {
        named_[index] = true;
        while (namingTurn_ < files_.size() && named_[namingTurn_])
            ++namingTurn_;
    }

    static std::string FullName(const std::string& path) {
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(path, error);
        return error ? path : full.lexically_normal().string();
    }

    const ConversionSettings& settings_;
    JobProgress& progress_;
    std::vector<PlannedFile> files_;
    std::set<FileIdentity> inputs_;
    std::set<std::string> missingInputs_;
    const FileValues job_;
    std::mutex lock_;
    std::condition_variable turnChanged_;
    size_t next_ = 0;
    size_t namingTurn_ = 0;
    std::vector<bool> named_;
    std::set<std::string> names_;
    std::vector<FileOutcome> outcomes_;
    std::vector<bool> finished_;
    size_t nextListed_ = 0;
    bool listing_;
    std::mutex sinkLock_; // taken under lock_: lines reach the sink in file order
};

// Converts one file of the job from a record of its own.
FileOutcome ConvertPlannedFile(SharedRun& run, size_t index) {
    const PlannedFile& file = run.File(index);
    FileOutcome outcome;
    outcome.values = run.Job();
    outcome.values.input = file.input;
    outcome.values.subFolder = file.subFolder;
    outcome.values.counter = file.counter;
    outcome.values.randomNumber = file.randomNumber;
    if (!file.outputFolder.empty()) outcome.values.outputFolder = file.outputFolder;
    outcome.reason = ConvertFile(
        run.Settings(), outcome.values,
        [&run, index](const std::string& path) {
            // No output takes the place of a picture of the job, whichever file comes first.
            if (run.IsOtherInput(index, path)) return Reason::kReplacesJobInput;
            return run.ClaimName(index, path);
        },
        ConvertMode{false, run.encodeThreads});
    if (outcome.reason == Reason::kNone)
        ApplyFileTimestamp(run.Settings(), file.input, outcome.values.outputPath);
    return outcome;
}

void ConvertFiles(SharedRun& run) {
    size_t index = 0;
    while (run.Next(index))
        run.Finish(index, ConvertPlannedFile(run, index));
}

// The random numbers "%rnd%" takes, from 1.
constexpr int kMostRandomNumber = 99999;

// The job's files in the order they were given, each with the numbers of its name:
// the counter counts up from the job's, the first file takes the job's random number
// and every further file a new one, none that an earlier file of the job has (until
// every number has been given). The job keeps the next number.
std::vector<PlannedFile> PlanFiles(JobState& job) {
    std::vector<std::pair<const std::string*, const FileEntry*>> entries;
    for (const auto& [path, entry] : job.fileMap)
        entries.emplace_back(&path, &entry);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second->order < b.second->order;
    });
    std::vector<bool> drawn(kMostRandomNumber + 1, false);
    size_t drawnCount = 0;
    std::vector<PlannedFile> files;
    for (const auto& [path, entry] : entries) {
        if (drawnCount == static_cast<size_t>(kMostRandomNumber)) {
            std::fill(drawn.begin(), drawn.end(), false);
            drawnCount = 0;
        }
        auto given = [&drawn](int32_t number) {
            return number >= 1 && number <= kMostRandomNumber && drawn[static_cast<size_t>(number)];
        };
        // The number the job holds may have been given already: the file draws another.
        while (given(job.randomNumber))
            job.randomNumber = RandomInt(1, kMostRandomNumber);
        if (job.randomNumber >= 1 && job.randomNumber <= kMostRandomNumber) {
            drawn[static_cast<size_t>(job.randomNumber)] = true;
            ++drawnCount;
        }
        files.push_back(PlannedFile{*path, entry->subFolder, job.counter, job.randomNumber,
                                    entry->outputFolder});
        ++job.counter;
        job.randomNumber = RandomInt(1, kMostRandomNumber);
    }
    return files;
}

} // namespace

void ResetJobProgress(JobProgress& progress) {
    {
        std::lock_guard<std::mutex> guard(progress.lock);
        progress.currentIndex = 0;
        progress.currentFile.clear();
        progress.convertedCount = 0;
        progress.failures.clear();
        progress.running = true;
    }
    HoldWorker(false);
}

int WorkersAtGate() {
    std::lock_guard<std::mutex> guard(gGateLock);
    return gWaitingAtGate;
}

void HoldWorker(bool hold) {
    {
        std::lock_guard<std::mutex> guard(gGateLock);
        gGateHeld = hold;
    }
    if (hold) return;
    gGateOpened.notify_all();
    if (gGateOpenedHook) gGateOpenedHook();
}

void SetGateOpenedHook(std::function<void()> hook) {
    gGateOpenedHook = std::move(hook);
}

void SetJobLineSink(JobLineSink sink) {
    gLineSink = std::move(sink);
}

int WorkerThreadCount(const ConversionSettings& settings, size_t files) {
    int threads = ProcessorCount();
    if (settings.threads > 0 && settings.threads < threads) threads = settings.threads;
    threads = std::min(threads, kMostWorkerThreads);
    return static_cast<int>(
        std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(files, 1)));
}

int FileEncodeThreads(int workerThreads) {
    return workerThreads > 1 ? 1 : ProcessorCount();
}

JobOutcome RunBatchJob(const ConversionSettings& settings, JobState& job, JobProgress& progress) {
    const bool listing = job.commandLineJob && job.mode == "DEBUG" && gLineSink;
    SharedRun run(settings, progress, PlanFiles(job), JobFileValues(job), listing);
    const int threads = WorkerThreadCount(settings, job.fileMap.size());
    run.encodeThreads = FileEncodeThreads(threads);
    // This thread converts as well; a thread that cannot be started leaves its share
    // to the others.
    auto convert = [&run](int) { ConvertFiles(run); };
    ThreadSet helpers;
    helpers.Start(threads - 1, convert);
    ConvertFiles(run);
    helpers.Join();

    JobOutcome outcome;
    for (size_t i = 0; i < run.Started(); ++i) {
        const FileOutcome& file = run.Outcomes()[i];
        if (file.reason == Reason::kNone)
            ++outcome.convertedCount;
        else
            outcome.failures.push_back(FileFailure{run.File(i).input, file.reason});
    }
    // The job record keeps what the last file started found out.
    if (run.Started() > 0) {
        const FileOutcome& last = run.Outcomes()[run.Started() - 1];
        job.currentInput = last.values.input;
        job.currentSubFolder = last.values.subFolder;
        StoreFileValues(last.values, job);
        job.outputBitDepth = run.Job().outputBitDepth;
    }
    std::lock_guard<std::mutex> guard(progress.lock);
    progress.convertedCount = outcome.convertedCount;
    progress.failures = outcome.failures;
    return outcome;
}

void BatchWorker::Start(const ConversionSettings& settings, JobState& job, JobProgress& progress) {
    Join();
    finished_ = false;
    settings_ = &settings;
    job_ = &job;
    progress_ = &progress;
    outcome_ = JobOutcome{};
    auto work = [](void* worker, int) {
        BatchWorker& self = *static_cast<BatchWorker*>(worker);
        self.outcome_ = RunBatchJob(*self.settings_, *self.job_, *self.progress_);
        self.finished_ = true;
    };
    if (thread_.Start(1, work, this) == 1) return;
    work(this, 0);
}
void BatchWorker::Join() {
    thread_.Join();
}
