/*
 * Implements the file, folder and process helpers the tests share. TempFolder makes a unique
 * folder with mkdtemp and removes it with its contents when it goes. RunCommand runs a shell
 * command with both of its streams sent to files in such a folder, then reads them back.
 * DecodeWith builds a reference reader's command from a quoted path, runs it through RunCommand
 * and parses the binary PPM the reader prints. WaitUntil polls a predicate every millisecond until
 * a deadline passes.
 */
#include "test_support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brelvix-test-XXXXXX").string();
    // mkdtemp writes the six X's over in place, so the pattern's own buffer becomes the folder's
    // name.
    char* made = mkdtemp(pattern.data());
    if (!made) {
        // A test must never work in the shared temporary folder itself: stop with the cause.
        std::fprintf(stderr, "cannot make a temporary folder %s: %s\n", pattern.c_str(),
                     std::strerror(errno));
        std::abort();
    }
    path = std::string(made) + "/";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The shared temporary folder itself is never removed.
    if (path != "/tmp/") {
        // Owner rights are added back first, because a test may have taken them away, and
        // remove_all could not then open or delete the contents. Errors go to ec, so the
        // destructor never throws.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
}

std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Each single quote ends the quoted text, adds an escaped quote and starts quoting again:
        // it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    TempFolder temp;
    // The parentheses make the redirection cover the whole command, even one with pipes or several
    // statements.
    std::string full = "(" + command + ") >" + temp.File("out") + " 2>" + temp.File("err");
    int status = std::system(full.c_str());
    // A command ended by a signal reports -1 instead of an exit code.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(temp.File("out"));
    result.err = ReadFile(temp.File("err"));
    return result;
}

bool WriteFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    // The stream's state is false when either the open or the write failed.
    return static_cast<bool>(f);
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string GoldenText(const std::string& name) {
    return ReadFile(std::string(TEST_SOURCE_DIR) + "/golden/" + name);
}

namespace {

// Parses a binary PPM (P6, maxval 255).
RgbImage ParsePpm(const std::string& data) {
    RgbImage img;
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic;
    auto skip = [&] {
        while (true) {
            in >> std::ws;
            if (in.peek() == '#') {
                std::string line;
                std::getline(in, line);
            } else
                break;
        }
    };
    skip();
    in >> img.width;
    skip();
    in >> img.height;
    skip();
    in >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || img.width <= 0 || img.height <= 0) return {};
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * 3);
    in.read(reinterpret_cast<char*>(img.pixels.data()),
            static_cast<std::streamsize>(img.pixels.size()));
    // A file shorter than the header promises gives an empty image rather than part of one.
    if (in.gcount() != static_cast<std::streamsize>(img.pixels.size())) return {};
    return img;
}

} // namespace

RgbImage DecodeWith(const std::string& reader, const std::string& path) {
    std::string command;
    if (reader == "magick")
        command = "convert " + ShellQuote(path) + " -depth 8 -alpha off ppm:-";
    else
        command = "pcxtoppm " + ShellQuote(path);
    CommandResult r = RunCommand(command);
    if (r.status != 0) return {};
    return ParsePpm(r.out);
}

std::string BrelvixPath() {
    return BRELVIX_EXE;
}

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        // The predicate is tried before each deadline check, so even a zero timeout tries it once.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
