// The inputs of a job: the files, folders and lists a command line names or a window is
// given, gathered into the job's file map in the order named. Each input is one file of
// the job however many names lead to it; what names nothing the job can convert is
// refused with its reason, and counts as a failed file of the job.
#pragma once

#include "engine/reason.h"
#include "settings/settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An input refused before the job, and why.
struct RefusedInput {
    std::string name; // as named: the word, the path on a list's line, or the list itself
    std::string list; // the list that names it; "" for an input named directly
    int32_t line = 0; // its line in the list, from 1; 0 for a list refused as a whole
    Reason reason = Reason::kNone;
};

// How the inputs of one job are taken.
struct InputRules {
    bool keepSubfolders = true; // a folder's sub-folders are walked
    // No output folder was named: each file's output folder is its picture's own folder,
    // and a folder's files go below the folder named.
    bool besidePictures = false;
};

// A list names at most this many bytes: a larger file is no list of pictures.
inline constexpr size_t kMostListBytes = 16u << 20;

// True for a file the job takes: its extension is among the job's accepted input
// extensions and it is not an empty file (a missing file is taken, and fails in the job).
bool AcceptsInputFile(const JobState& job, const std::string& path);
// Makes one input file the job's only file (typed or chosen in the window, or the
// command line's input). True when accepted.
bool AddInputFile(JobState& job, const std::string& path);
// Adds one more file to the job after those it has, its sub-folder taken below base.
// A file with an input format's extension is accepted, even when empty or missing (its
// conversion then says why it fails); a file the job has already stays where it was.
bool AppendInputFile(JobState& job, const std::string& path, const std::string& base);

// Adds what the inputs name to the job, after the files it has, and returns the inputs
// refused. Each names:
// - a folder: its files with an accepted extension, sorted by name, and those of its
//   sub-folders when they are kept (each with its sub-folder below the named folder); a
//   linked folder is not followed and no folder is walked twice, so no walk follows itself;
// - a ".txt" or ".lst" list: the inputs on its lines, one a line (a UTF-8 mark, blank
//   lines, lines beginning with "#" and double quotes around a path left out, relative
//   paths taken from the list's folder), a list named in a list taken as well, every list
//   once; a list that cannot be read, is larger than kMostListBytes or holds a NUL byte
//   is refused whole, a line that is no valid path or names nothing convertible (nothing,
//   a file of another extension, a folder without pictures) alone;
// - a file with an accepted extension, even when it is missing or empty (its conversion
//   then says why it fails);
// - anything else is refused: a file of another extension, and a name that leads to
//   nothing (a word after an input option says it is neither an option nor a file).
// Files that are one file (the same device and inode) are one input, under the name given
// first.
std::vector<RefusedInput> AddInputs(JobState& job, const std::vector<NamedInput>& inputs,
                                    const InputRules& rules);
// True for a list file's extension.
bool IsInputList(const std::string& path);
// The sub-folder of an input file relative to a base folder.
std::string InputSubFolder(const std::string& path, const std::string& base);

// Window mode installs this: called by AddInputFile for a job that is not a
// command-line job, with the accepted path (fills the input field, the output folder).
using InputFileHook = std::function<void(const std::string& path)>;
void SetInputFileHook(InputFileHook hook);
