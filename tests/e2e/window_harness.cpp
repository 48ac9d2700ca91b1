#include "window_harness.h"

#include "platform/platform.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Shell functions every display script starts with. `within SECONDS CONDITION` polls
// the condition until it holds and is false once the seconds have passed; `fail` ends
// the program under test and the script with a reason.
const char kPrelude[] =
    "fail() { echo \"window harness: $*\" >&2; [ -n \"$pid\" ] && kill $pid 2>/dev/null; "
    "exit 3; }; "
    "within() { end=$(( $(date +%s) + $1 )); shift; "
    "while ! eval \"$1\"; do [ $(date +%s) -ge $end ] && return 1; sleep 0.1; done; }; "
    "pid=; ";

// Starts openbox and waits until it has taken the screen.
const char kWindowManager[] =
    "openbox --sm-disable >/dev/null 2>&1 & wm=$!; trap 'kill $wm 2>/dev/null' EXIT; "
    "within 30 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q \"window id\"' "
    "|| fail 'openbox did not take the screen'; ";

} // namespace

WindowSandbox::WindowSandbox() {
    for (const char* name : {"config", "runtime", "bin", "work"})
        MakeFolders(root.File(name));
    WriteFile(root.File("bin/xdg-open"),
              "#!/bin/sh\necho \"$@\" >> " + ShellQuote(OpenedFile()) + "\n");
    chmod(root.File("bin/xdg-open").c_str(), 0755);
}

std::string WindowSandbox::Env() const {
    return "env XDG_CONFIG_HOME=" + ShellQuote(root.File("config")) +
           " XDG_RUNTIME_DIR=" + ShellQuote(root.File("runtime")) +
           " PATH=" + ShellQuote(root.File("bin") + ":" + std::string(std::getenv("PATH"))) +
           " NO_AT_BRIDGE=1 LSAN_OPTIONS=" +
           ShellQuote("suppressions=" + std::string(TEST_SOURCE_DIR) +
                      "/ui/lsan-ui.supp:print_suppressions=0") +
           " ";
}

std::string WindowSandbox::FirstOpened() const {
    const std::string text = Opened();
    return text.substr(0, text.find('\n'));
}

std::string Launch(const WindowSandbox& box, const std::string& command, const std::string& title) {
    const std::string found =
        "id=$(xdotool search --onlyvisible --name " + ShellQuote(title) +
        " 2>/dev/null | head -n 1); [ -n \"$id\" ] || ! kill -0 $pid 2>/dev/null";
    return "cd " + ShellQuote(box.Work()) + " || fail 'no work folder'; timeout 120 " + command +
           " & pid=$!; id=; within 60 " + ShellQuote(found) + " || fail 'no window named '" +
           ShellQuote(title) +
           "; [ -n \"$id\" ] || fail 'the program ended before its window showed'; "
           // The window manager makes the window the active one; the keys go to it once
           // it holds the keyboard focus.
           "timeout 30 xdotool windowactivate --sync $id >/dev/null 2>&1 "
           "|| fail 'the window did not become active'; "
           "within 30 '[ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$id\" ]' "
           "|| fail 'the window did not take the keyboard focus'; "
           "xdotool mousemove --window $id 200 150; ";
}

std::string Keys(const std::string& keys) {
    return "xdotool key --clearmodifiers --delay 100 " + keys +
           " || fail 'xdotool could not send " + keys + "'; ";
}

std::string WaitForFile(const std::string& path, int seconds) {
    return "within " + std::to_string(seconds) + " " +
           ShellQuote("[ -s " + ShellQuote(path) + " ]") + " || fail 'no file '" +
           ShellQuote(path) + "; ";
}

std::string WaitForExit() {
    return "wait $pid; status=$?; [ $status -eq 124 ] && echo 'window harness: the program "
           "did not end' >&2; exit $status";
}

CommandResult RunWithDisplay(const std::string& script, bool windowManager) {
    const std::string full = std::string(kPrelude) + (windowManager ? kWindowManager : "") + script;
    // -noreset: without it the server starts over whenever its last client leaves and
    // refuses whoever connects meanwhile; on a busy machine openbox, or the program, came
    // in during that gap now and then and found no display.
    return RunCommand("xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp -noreset' sh -c " +
                      ShellQuote(full));
}

CommandResult RunWindow(const WindowSandbox& box, const std::string& command,
                        const std::string& title, const std::vector<KeyStep>& steps) {
    std::string script = Launch(box, command, title);
    for (const KeyStep& step : steps) {
        script += Keys(step.keys);
        if (!step.effectFile.empty()) script += WaitForFile(step.effectFile);
    }
    return RunWithDisplay(script + Keys("alt+x") + WaitForExit(), true);
}
