// The inputs of a job: files, folders and lists gathered into the job's file map.
#include "engine/job_inputs.h"

#include "platform/file.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <set>

namespace {

InputFileHook gInputFileHook;

bool HasAcceptedExtension(const JobState& job, const std::string& path) {
    const std::string extension = AsciiLower(SplitExtension(FilePart(path)).extension);
    if (extension.empty()) return false;
    for (const std::string& known : job.acceptedInputExtensions)
        if (known == extension) return true;
    return false;
}

// A path the system can take: no NUL byte, no name longer than NAME_MAX bytes, no more
// than PATH_MAX bytes in all.
bool IsValidPath(const std::string& path) {
    if (path.size() >= PATH_MAX || path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start > NAME_MAX) return false;
        start = end + 1;
    }
    return true;
}

// The folder as a full path ending in "/": a relative one is taken from the current folder.
std::string FullFolder(const std::string& folder) {
    std::string full = folder;
    if (full.empty() || full.front() != '/') {
        if (full.starts_with("./")) full.erase(0, 2);
        full = WorkingFolder() + full;
    }
    if (full.empty() || full.back() != '/') full += '/';
    return full;
}

// A name shown in an error line, cut when it is very long.
std::string Shown(const std::string& name) {
    constexpr size_t kMostShown = 120;
    if (name.size() <= kMostShown) return name;
    return name.substr(0, kMostShown) + "...";
}

// Where an input was named.
struct Origin {
    std::string list; // "" for an input named directly
    int32_t line = 0;
    bool word = false; // a word after an input option's value
};

// One job's gathering: what it has taken so far, by identity.
class Gathering {
  public:
    Gathering(JobState& job, const InputRules& rules) : job_(job), rules_(rules) {
        for (const auto& [path, entry] : job_.fileMap) {
            FileIdentity identity;
            if (IdentifyFile(path, identity) == 0) files_.insert(identity);
        }
    }

    void Add(const NamedInput& input) { AddPath(input.path, Origin{"", 0, input.word}); }

    std::vector<RefusedInput> refused;

  private:
    void Refuse(const std::string& name, const Origin& origin, Reason reason) {
        refused.push_back(RefusedInput{Shown(name), origin.list, origin.line, reason});
    }

    // The output folder of a file named directly or on a list's line.
    std::string OwnFolder(const std::string& path) const {
        return rules_.besidePictures ? FullFolder(FolderPart(path)) : "";
    }

    bool AppendFile(const std::string& path, const std::string& base, const std::string& folder) {
        if (job_.fileMap.count(path)) return true;
        FileIdentity identity;
        if (IdentifyFile(path, identity) == 0 && !files_.insert(identity).second) return true;
        const auto order = static_cast<int32_t>(job_.fileMap.size());
        job_.fileMap[path] = FileEntry{false, InputSubFolder(path, base), order, folder};
        return true;
    }

    void AddPath(const std::string& path, const Origin& origin) {
        if (path.empty()) return;
        if (!IsValidPath(path)) return Refuse(path, origin, Reason::kInvalidPath);
        FileIdentity identity;
        const int error = IdentifyFile(path, identity);
        if (error == 0 && IsFolder(path)) {
            const int found = AddFolder(path, path, rules_.besidePictures ? FullFolder(path) : "");
            // A folder named on a list's line names its pictures, and this one has none.
            if (found == 0 && !origin.list.empty()) Refuse(path, origin, Reason::kNoPictures);
            return;
        }
        if (error == 0 && IsInputList(path)) return AddList(path, identity);
        if (error == 0) {
            if (!HasAcceptedExtension(job_, path))
                return Refuse(path, origin, Reason::kNotInputExtension);
            AppendFile(path, "", OwnFolder(path));
            return;
        }
        if (origin.word) return Refuse(path, origin, Reason::kNotOptionOrFile);
        // A missing picture is a file of the job whose conversion says that it is missing.
        if (error == ENOENT && HasAcceptedExtension(job_, path)) {
            AppendFile(path, "", OwnFolder(path));
            return;
        }
        Refuse(path, origin, ReasonFromErrno(error, Reason::kReadError));
    }

    // The accepted files of a folder in the order of their names, with those of its
    // sub-folders, each at its sub-folder's place, when sub-folders are kept. Returns the
    // accepted files found (those the job had already among them), or -1 for a folder
    // walked before. A linked folder is not followed, and no folder is walked twice.
    int AddFolder(const std::string& folder, const std::string& base,
                  const std::string& outputFolder) {
        namespace fs = std::filesystem;
        FileIdentity identity;
        if (IdentifyFile(folder, identity) != 0) return 0;
        if (!folders_.insert(identity).second) return -1;
        std::error_code error;
        std::vector<std::string> names;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        int found = 0;
        for (const std::string& name : names) {
            std::string path = folder;
            if (path.back() != '/') path += '/';
            path += name;
            if (!IsValidPath(path)) continue;
            const fs::file_status own = fs::symlink_status(path, error);
            if (error) continue;
            if (fs::is_directory(own)) {
                if (rules_.keepSubfolders)
                    found += std::max(0, AddFolder(path, base, outputFolder));
                continue;
            }
            if (!IsFile(path) || !HasAcceptedExtension(job_, path)) continue;
            ++found;
            AppendFile(path, base, outputFolder);
        }
        return found;
    }

    // Reads a list of at most kMostListBytes; kNone, or why it cannot be read.
    static Reason ReadList(const std::string& list, std::string& data) {
        data.clear();
        File file;
        if (const int error = file.OpenForReading(list); error != 0)
            return ReasonFromErrno(error, Reason::kReadError);
        bool regular = false;
        uint64_t size = 0;
        if (const int error = file.Describe(regular, size); error != 0)
            return ReasonFromErrno(error, Reason::kReadError);
        if (!regular) return Reason::kNotRegularFile;
        if (size > kMostListBytes) return Reason::kListTooLarge;
        data.reserve(static_cast<size_t>(size));
        char buffer[65536];
        while (true) {
            size_t count = 0;
            if (const int error = file.Read(buffer, sizeof buffer, count); error != 0)
                return ReasonFromErrno(error, Reason::kReadError);
            if (count == 0) return Reason::kNone;
            // A file that grew past the bound while it was read.
            if (data.size() + count > kMostListBytes) return Reason::kListTooLarge;
            data.append(buffer, count);
        }
    }

    void AddList(const std::string& list, const FileIdentity& identity) {
        if (!lists_.insert(identity).second) return; // every list once
        std::string data;
        if (const Reason why = ReadList(list, data); why != Reason::kNone)
            return Refuse(list, Origin{list, 0, false}, why);
        // A list is text: a NUL byte (a UTF-16 list, names ended by NUL) refuses it whole.
        if (const size_t nul = data.find('\0'); nul != std::string::npos) {
            const auto line = static_cast<int32_t>(
                std::count(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(nul), '\n') +
                1);
            return Refuse(list, Origin{list, line, false}, Reason::kListNotText);
        }
        if (data.starts_with("\xEF\xBB\xBF")) data.erase(0, 3);
        data = DecodeAnsiOrUtf8(data);
        const std::string folder = FolderPart(list);
        int32_t lineNumber = 0;
        size_t start = 0;
        while (start < data.size()) {
            size_t end = data.find('\n', start);
            if (end == std::string::npos) end = data.size();
            std::string line = data.substr(start, end - start);
            start = end + 1;
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            line = TrimBlanks(line);
            if (line.empty() || line.front() == '#') continue;
            if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
                line = line.substr(1, line.size() - 2);
            if (line.empty()) continue;
            if (line.front() != '/') line = folder + line;
            AddPath(line, Origin{list, lineNumber, false});
        }
    }

    JobState& job_;
    const InputRules rules_;
    std::set<FileIdentity> files_;
    std::set<FileIdentity> lists_;
    std::set<FileIdentity> folders_;
};

} // namespace

bool AcceptsInputFile(const JobState& job, const std::string& path) {
    return FileSize(path) != 0 && HasAcceptedExtension(job, path);
}

bool AddInputFile(JobState& job, const std::string& path) {
    if (!AcceptsInputFile(job, path)) return false;
    job.fileMap.clear();
    job.fileMap[path] = FileEntry{false, InputSubFolder(path, job.inputArgument), 0, ""};
    if (!job.commandLineJob && gInputFileHook) gInputFileHook(path);
    return true;
}

bool AppendInputFile(JobState& job, const std::string& path, const std::string& base) {
    if (!HasAcceptedExtension(job, path) || IsFolder(path)) return false;
    if (job.fileMap.count(path)) return true;
    const auto order = static_cast<int32_t>(job.fileMap.size());
    job.fileMap[path] = FileEntry{false, InputSubFolder(path, base), order, ""};
    return true;
}

std::vector<RefusedInput> AddInputs(JobState& job, const std::vector<NamedInput>& inputs,
                                    const InputRules& rules) {
    Gathering gathering(job, rules);
    for (const NamedInput& input : inputs)
        gathering.Add(input);
    return std::move(gathering.refused);
}

bool IsInputList(const std::string& path) {
    const std::string extension = AsciiLower(SplitExtension(FilePart(path)).extension);
    return extension == "txt" || extension == "lst";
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
