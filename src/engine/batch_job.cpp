// The worker of a conversion job, its progress record and gate, and the input file
// of the job.
#include "engine/batch_job.h"

#include "engine/convert.h"
#include "engine/file_values.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <pthread.h>
#include <set>

JobProgress gJobProgress;
std::mutex gJobLock;

namespace {

// The gate the worker passes before each file. Holding it never stops the worker
// inside a file, so nothing the worker locks can be left held.
std::mutex gGateLock;
std::condition_variable gGateOpened;
bool gGateHeld = false;
int gWaitingAtGate = 0;

JobLineSink gLineSink;
InputFileHook gInputFileHook;

// The threads of one job never exceed this: each file being written may hold a
// temporary name that the signal handlers must be able to find.
constexpr int kMostWorkerThreads = 32;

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
};

// What a file's conversion leaves.
struct FileOutcome {
    Reason reason = Reason::kNone;
    FileValues values;
};

void ApplyFileTimestamp(const std::string& input, const std::string& output) {
    int32_t date = 0;
    switch (static_cast<kw::Timestamp>(gSettings.fileTimestamp)) {
    case kw::Timestamp::Original:
        if (GetModificationTime(input, date)) SetModificationTime(output, date);
        break;
    case kw::Timestamp::Custom:
        SetModificationTime(output, gSettings.customTimestamp);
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
    SharedRun(std::vector<PlannedFile> files, FileValues job, bool listing)
        : files_(std::move(files)), job_(std::move(job)), named_(files_.size(), false),
          outcomes_(files_.size()), finished_(files_.size(), false), listing_(listing) {}

    // The encoding threads of each file: set before the job's threads start.
    int encodeThreads = 1;

    // The next file to convert, or false when none is left or the job was stopped.
    bool Next(size_t& index) {
        PassGate();
        std::lock_guard<std::mutex> guard(lock_);
        if (!gJobProgress.running || next_ == files_.size()) return false;
        index = next_++;
        std::lock_guard<std::mutex> progress(gJobLock);
        gJobProgress.currentIndex = static_cast<int32_t>(index + 1);
        gJobProgress.currentFile = files_[index].input;
        return true;
    }

    const PlannedFile& File(size_t index) const { return files_[index]; }
    // The values every file of the job starts from.
    const FileValues& Job() const { return job_; }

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
        }
        turnChanged_.notify_all();
        if (lines.empty()) return;
        std::lock_guard<std::mutex> sink(sinkLock_);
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

    std::vector<PlannedFile> files_;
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
    std::mutex sinkLock_; // one file's lines stay together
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
    outcome.reason = ConvertFile(
        gSettings, outcome.values,
        [&run, index](const std::string& path) { return run.ClaimName(index, path); },
        ConvertMode{false, run.encodeThreads});
    if (outcome.reason == Reason::kNone)
        ApplyFileTimestamp(file.input, outcome.values.outputPath);
    return outcome;
}

void ConvertFiles(SharedRun& run) {
    size_t index = 0;
    while (run.Next(index))
        run.Finish(index, ConvertPlannedFile(run, index));
}

void* ConvertFilesThread(void* run) {
    ConvertFiles(*static_cast<SharedRun*>(run));
    return nullptr;
}

// The job's files in the order they were given, each with the numbers of its name:
// the counter counts up from the job's, the first file takes the job's random number
// and every further file a new one.
std::vector<PlannedFile> PlanFiles() {
    std::vector<std::pair<const std::string*, const FileEntry*>> entries;
    for (const auto& [path, entry] : gJob.fileMap)
        entries.emplace_back(&path, &entry);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second->order < b.second->order;
    });
    std::vector<PlannedFile> files;
    for (const auto& [path, entry] : entries) {
        PlannedFile file{*path, entry->subFolder, gJob.counter, gJob.randomNumber};
        files.push_back(std::move(file));
        ++gJob.counter;
        gJob.randomNumber = RandomInt(1, 99999);
    }
    return files;
}

void* RunBatchJobThread(void* worker) {
    RunBatchJob();
    static_cast<std::atomic<bool>*>(worker)->store(true);
    return nullptr;
}

} // namespace

void ResetJobProgress() {
    {
        std::lock_guard<std::mutex> guard(gJobLock);
        gJobProgress.currentIndex = 0;
        gJobProgress.currentFile.clear();
        gJobProgress.convertedCount = 0;
        gJobProgress.failures.clear();
        gJobProgress.running = true;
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
    if (!hold) gGateOpened.notify_all();
}

void SetJobLineSink(JobLineSink sink) {
    gLineSink = std::move(sink);
}

int WorkerThreadCount(size_t files) {
    int threads = ProcessorCount();
    if (gSettings.threads > 0 && gSettings.threads < threads) threads = gSettings.threads;
    threads = std::min(threads, kMostWorkerThreads);
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(files, 1)));
}

int FileEncodeThreads(int workerThreads) {
    return workerThreads > 1 ? 1 : ProcessorCount();
}

int RunBatchJob() {
    const bool listing = gJob.commandLineJob && gJob.mode == "DEBUG" && gLineSink;
    SharedRun run(PlanFiles(), JobFileValues(gJob), listing);
    const int threads = WorkerThreadCount(gJob.fileMap.size());
    run.encodeThreads = FileEncodeThreads(threads);
    // This thread converts as well; a thread that cannot be started leaves its share
    // to the others.
    std::vector<pthread_t> helpers;
    for (int i = 1; i < threads; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, ConvertFilesThread, &run) == 0)
            helpers.push_back(thread);
    }
    ConvertFiles(run);
    for (pthread_t thread : helpers)
        pthread_join(thread, nullptr);

    int32_t converted = 0;
    std::vector<FileFailure> failures;
    for (size_t i = 0; i < run.Started(); ++i) {
        const FileOutcome& outcome = run.Outcomes()[i];
        if (outcome.reason == Reason::kNone)
            ++converted;
        else
            failures.push_back(FileFailure{run.File(i).input, outcome.reason});
    }
    // The job record keeps what the last file started found out.
    if (run.Started() > 0) {
        const FileOutcome& last = run.Outcomes()[run.Started() - 1];
        gJob.currentInput = last.values.input;
        gJob.currentSubFolder = last.values.subFolder;
        StoreFileValues(last.values, gJob);
        gJob.outputBitDepth = run.Job().outputBitDepth;
    }
    std::lock_guard<std::mutex> guard(gJobLock);
    gJobProgress.convertedCount = converted;
    gJobProgress.failures = std::move(failures);
    return 0;
}

void BatchWorker::Start() {
    Join();
    finished_ = false;
    pthread_t thread;
    started_ = pthread_create(&thread, nullptr, RunBatchJobThread, &finished_) == 0;
    if (started_) {
        thread_ = thread;
        return;
    }
    RunBatchJob();
    finished_ = true;
}

void BatchWorker::Join() {
    if (!started_) return;
    pthread_join(thread_, nullptr);
    started_ = false;
}

namespace {

bool HasAcceptedExtension(const std::string& path) {
    const std::string name = FilePart(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string extension = AsciiLower(name.substr(dot + 1));
    for (const std::string& known : gJob.acceptedInputExtensions)
        if (known == extension) return true;
    return false;
}

// A list names at most this much: a larger file is no list of pictures.
constexpr size_t kMostListBytes = 16u << 20;

// The accepted files of a folder in the order of their names, with those of its
// sub-folders, each at its sub-folder's place, when sub-folders are kept. A linked
// folder is not followed, so no loop of links can hold the search.
int AddFolder(const std::string& folder, const std::string& base, bool subFolders) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    int added = 0;
    for (const fs::directory_entry& entry : entries) {
        std::string path = folder;
        if (path.back() != '/') path += '/';
        path += entry.path().filename().string();
        const fs::file_status own = entry.symlink_status(error);
        if (error) continue;
        if (fs::is_directory(own)) {
            if (subFolders) added += AddFolder(path, base, true);
            continue;
        }
        if (!IsFile(path)) continue;
        if (AppendInputFile(path, base)) ++added;
    }
    return added;
}

int AddList(const std::string& list) {
    std::string data;
    if (ReadRegularFile(list, kMostListBytes, data) != FileRead::kRead) return 0;
    data = DecodeAnsiOrUtf8(data);
    const std::string folder = FolderPart(list);
    int added = 0;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() != '/') line = folder + line;
        // A list inside a list is not read: no list can name itself.
        if (IsInputList(line)) continue;
        added += AddInputs(line);
    }
    return added;
}

} // namespace

bool AcceptsInputFile(const std::string& path) {
    return FileSize(path) != 0 && HasAcceptedExtension(path);
}

bool AddInputFile(const std::string& path) {
    if (!AcceptsInputFile(path)) return false;
    gJob.fileMap.clear();
    gJob.fileMap[path] = FileEntry{false, InputSubFolder(path, gJob.inputArgument), 0};
    if (!gJob.commandLineJob && gInputFileHook) gInputFileHook(path);
    return true;
}

bool AppendInputFile(const std::string& path, const std::string& base) {
    if (!HasAcceptedExtension(path) || IsFolder(path)) return false;
    if (gJob.fileMap.count(path)) return true;
    const auto order = static_cast<int32_t>(gJob.fileMap.size());
    gJob.fileMap[path] = FileEntry{false, InputSubFolder(path, base), order};
    return true;
}

bool IsInputList(const std::string& path) {
    const std::string name = FilePart(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string extension = AsciiLower(name.substr(dot + 1));
    return extension == "txt" || extension == "lst";
}

int AddInputs(const std::string& path) {
    if (path.empty()) return 0;
    if (IsFolder(path)) return AddFolder(path, path, gSettings.keepSubfolders != 0);
    if (IsInputList(path)) return AddList(path);
    return AppendInputFile(path, "") ? 1 : 0;
}

std::string InputSubFolder(const std::string& path, const std::string& base) {
    if (path.empty() || base.empty()) return "";
    // Only a folder below the base keeps its place below the output folder; the base
    // is matched as a whole leading folder, never inside another name.
    std::string prefix = base;
    if (prefix.back() != '/') prefix += '/';
    const std::string folder = FolderPart(path);
    if (!folder.starts_with(prefix)) return "";
    return folder.substr(prefix.size());
}

void SetInputFileHook(InputFileHook hook) {
    gInputFileHook = std::move(hook);
}
