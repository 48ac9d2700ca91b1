/*
 * Finds the window module in the program's folder or in ../lib/brelvix/ under it, loads it, and
 * hands the program's arguments to its entry point. Failures return kWindowCannotOpen, and the
 * caller passes failure on to its report.
 */
#include "app/window_module.h"

#include "platform/module.h"
#include "platform/platform.h"

namespace {

constexpr const char* kModuleName = "brelvix-ui.so";

} // namespace

// The program's own folder is tried first; an empty result means neither candidate is a file.
std::string WindowModulePath() {
    const std::string folder = ProgramFolder();
    for (const std::string& candidate :
         {folder + kModuleName, folder + "../lib/brelvix/" + kModuleName})
        if (IsFile(candidate)) return candidate;
    return "";
}

int RunWindowMode(int argc, char** argv, std::string& failure) {
    std::string path = WindowModulePath();
    if (path.empty()) {
        failure = std::string("the window module ") + kModuleName + " is not installed";
        return kWindowCannotOpen;
    }
    ModuleHandle module = LoadModule(path, &failure);
    if (!module) return kWindowCannotOpen;
    auto entry = reinterpret_cast<WindowEntry>(ModuleSymbol(module, kWindowEntryName));
    if (!entry) {
        failure = "the window module has no entry point";
        return kWindowCannotOpen;
    }
    // The module stays loaded: toolkit libraries do not survive being unloaded.
    const int status = entry(argc, argv);
    // When the module itself returns kWindowCannotOpen, this is taken to mean a missing display.
    if (status == kWindowCannotOpen) failure = "no display is available";
    return status;
}
