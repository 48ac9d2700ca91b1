// Helpers shared by the tests.
#pragma once

#include "rgb_image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh folder below the system's temporary folder, removed with its contents
// when the object goes.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path; // ends with "/"
    std::string File(const std::string& name) const { return path + name; }
};

// Runs a shell command; returns its exit status and its standard output and error.
struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};
CommandResult RunCommand(const std::string& command);

// Polls pred() without any event loop until it holds or the bound passes; true when it held.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
std::string ShellQuote(const std::string& text);

bool WriteFile(const std::string& path, const std::string& data);
std::string ReadFile(const std::string& path);
// The names in a folder, sorted; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);
// A long expected text kept under tests/golden/, byte for byte; empty when missing.
std::string GoldenText(const std::string& name);

// Decodes a picture with an independent reader: ImageMagick ("magick") or netpbm
// ("netpbm", PCX files only). An empty image when the reader fails.
RgbImage DecodeWith(const std::string& reader, const std::string& path);

// Path of the brelvix executable under test.
std::string BrelvixPath();

// Failure reasons print as their text-table key in test messages.
#include "engine/reason.h"
#include <ostream>
inline void PrintTo(Reason reason, std::ostream* os) {
    *os << ReasonKey(reason);
}
