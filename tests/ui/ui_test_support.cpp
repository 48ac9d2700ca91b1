/*
 * Helpers for the UI tests under X11 and GTK. RunUntil runs a nested event loop until a condition
 * holds or time runs out, and the other waiting helpers poll through it so GUI events keep being
 * handled. An Agent acts from a timer inside whichever loop is running, including modal ones.
 * DialogRecorder stands in for the program's dialogs and its external opener and records what they
 * were asked. SessionFolders points the config folder at a temporary folder. Child processes, such
 * as a window manager, a drag helper or a screen grab, are run while the loop keeps serving
 * events.
 */
#include "ui_test_support.h"
#include "process_state.h"

#include "bmp_writer.h"

#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/dialogs.h"

#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks the condition once straight away. Otherwise it runs its own loop with a 10 ms timer,
// which ends the loop as soon as the condition holds or once more than timeoutMs has passed. The
// result is whether the condition held. The timeout is only checked on timer ticks.
bool RunUntil(const std::function<bool()>& pred, int timeoutMs) {
    if (pred()) return true;
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    const auto start = std::chrono::steady_clock::now();
    bool held = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Never end a loop from inside a modal dialog's own loop.
        if (wxEventLoopBase::GetActive() != &loop) return;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (pred()) {
            held = true;
            loop.ScheduleExit();
        } else if (elapsed > std::chrono::milliseconds(timeoutMs)) {
            loop.ScheduleExit();
        }
    });
    timer.Start(10);
    loop.Run();
    timer.Stop();
    return held;
}

void RunFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Adds a 1000 ms margin to the timeout, so the time condition, not the timeout, is what ends
    // the loop.
    RunUntil([end] { return std::chrono::steady_clock::now() >= end; }, ms + 1000);
}

struct Agent::Impl {
    wxTimer timer;
    std::function<bool()> step;
    bool done = false;
};

// Every 15 ms the step runs in whichever event loop is dispatching, until it returns true. After
// that the timer stops and Done reports true. The callback captures this, so the Agent must stay
// where it was built.
Agent::Agent(std::function<bool()> step) : impl(new Impl) {
    impl->step = std::move(step);
    impl->timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (impl->done) return;
        if (impl->step()) {
            impl->done = true;
            impl->timer.Stop();
        }
    });
    impl->timer.Start(15);
}

Agent::~Agent() {
    // Stops the timer first, so no tick reaches the Impl after it has been deleted.
    impl->timer.Stop();
    delete impl;
}

bool Agent::Done() const {
    return impl->done;
}

DialogRecorder::DialogRecorder() {
    DialogSeam seam;
    // Records every message. For questions it calls onQuestion and then returns answerYes; every
    // other kind returns true.
    seam.message = [this](MessageKind kind, const std::string& title, const std::string& text) {
        messages.push_back({static_cast<int>(kind), title, text});
        if (kind == MessageKind::Question && onQuestion) onQuestion();
        return kind == MessageKind::Question ? answerYes : true;
    };
    seam.openFile = [this](const std::string&, const std::string&, const std::string& filter) {
        fileFilters.push_back(filter);
        return fileAnswer;
    };
    // The folder dialog returns folderAnswer, while the colour and font dialogs report that they
    // were cancelled.
    seam.folder = [this](const std::string&, const std::string&) { return folderAnswer; };
    seam.colour = [](std::string&) { return false; };
    seam.font = [](FontChoice&) { return false; };
    SetDialogSeam(seam);
    // Targets are recorded here instead of being opened.
    SetExternalOpener([this](const std::string& target) { opened.push_back(target); });
}

DialogRecorder::~DialogRecorder() {
    // Clears both hooks by passing empty ones.
    SetDialogSeam({});
    SetExternalOpener({});
}

SessionFolders::SessionFolders() {
    // Points the config folder at the session's temporary folder before the process state is
    // reset.
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    ResetProcessState(StartMode::kWindow);
    // The build tree holds the default theme beside the executable.
    gJob.programFolder = FolderPart(BrelvixPath());
}

SessionFolders::~SessionFolders() {
    // Removes the variable instead of restoring any earlier value.
    unsetenv("XDG_CONFIG_HOME");
}

void WriteSampleBmp(const std::string& path, int width, int height) {
    // Red is always 200. Green falls from 255 at the top row to 0 at the bottom, and blue rises
    // from 0 at the left to 255 at the right. The max(1,...) guards against a side of 1. For a
    // width of 3, x=1 gives a blue of 127.
    RgbImage picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = 200;                                                                    // red
            p[1] = static_cast<uint8_t>((height - 1 - y) * 255 / std::max(1, height - 1)); // green
            p[2] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));                 // blue
        }
    WriteBmpFile(path, picture, BmpLayout{});
}

// Returns an empty string when the file can't be read or the key is not found, so these cases
// cannot be told apart from an empty stored value.
std::string StoredValue(const std::string& path, const std::string& group, const std::string& key) {
    IniFile ini;
    if (!ReadIniFile(path, ini)) return "";
    const std::string* value = FindValue(FindGroup(ini, group), key);
    return value ? *value : "";
}

bool CaptureScreen(const std::string& path) {
    // Fails without a display. Otherwise it grabs the root window with the import tool and
    // succeeds only when the exit status is 0.
    const char* display = std::getenv("DISPLAY");
    if (!display) return false;
    return RunCommand("import -display " + ShellQuote(display) + " -window root " +
                      ShellQuote(path))
               .status == 0;
}

wxWindow* FindNamed(const char* name) {
    return wxWindow::FindWindowByName(name);
}

CommandResult RunWhileLooping(const std::vector<std::string>& argv, int timeoutMs) {
    // Sends the child's output and errors to temporary files and searches PATH for the program. It
    // polls waitpid through RunUntil, so this process keeps handling GUI events while the child
    // runs. If the spawn fails, the default result is returned.
    CommandResult result;
    TempFolder folder;
    const std::string outPath = folder.File("out"), errPath = folder.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    const bool ended = RunUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
    // On timeout the child is killed and reaped, and the status is -1. A child that ends by a
    // signal also gives -1.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        result.status = -1;
    } else {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

namespace {

// True when a window manager manages the screen: it owns the manager selection of
// screen 0 (a manager that has ended leaves it, unlike the properties it set).
bool WindowManagerAnnounced() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom selection = XInternAtom(display, "WM_S0", False);
    const bool found = XGetSelectionOwner(display, selection) != None;
    XCloseDisplay(display);
    return found;
}

} // namespace

// Starts openbox with its output discarded; pid is set only if the spawn succeeds. It waits up to
// 10 seconds for the manager to own the selection, and running is set only once a probe window has
// been framed.
WindowManager::WindowManager() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char name[] = "openbox", option[] = "--sm-disable";
    char* args[] = {name, option, nullptr};
    pid_t child = -1;
    if (posix_spawnp(&child, name, &actions, nullptr, args, environ) == 0) pid = child;
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0 || !RunUntil([] { return WindowManagerAnnounced(); }, 10000)) return;
    // The manager has taken the screen; it is at work once it frames a new window. While
    // it is still starting it drops the requests to show one, so the probe asks again
    // every quarter second until it is framed.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    // Starts a second in the past, so the first poll maps the probe at once.
    auto asked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    running = RunUntil(
        [&] {
            Window root = None, parent = None, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, probe, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            // A parent other than the root means the manager has put the probe inside its frame.
            if (parent != root) return true;
            if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(250)) {
                XMapWindow(display, probe);
                XFlush(display);
                asked = std::chrono::steady_clock::now();
            }
            return false;
        },
        20000);
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
}

WindowManager::~WindowManager() {
    // Sends TERM, waits up to 5 seconds, and then kills and reaps the manager. It then waits for
    // the manager selection to be released, so the next test sees no manager still present.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!RunUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    RunUntil([] { return !WindowManagerAnnounced(); }, 5000);
}

DragResult DragOnto(int screenX, int screenY,
                    const std::vector<std::pair<std::string, std::string>>& offers) {
    // Runs the drag helper with the drop point followed by one type and data pair per offer. Its
    // output lines are parsed into the result's flags and requested types, and output keeps
    // everything for failure messages.
    std::vector<std::string> argv = {XDND_DRAG, std::to_string(screenX), std::to_string(screenY)};
    for (const auto& [type, data] : offers) {
        argv.push_back(type);
        argv.push_back(data);
    }
    const CommandResult run = RunWhileLooping(argv);
    DragResult result;
    result.output = run.out + run.err + "status " + std::to_string(run.status);
    size_t start = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        if (end == std::string::npos) end = run.out.size();
        const std::string line = run.out.substr(start, end - start);
        if (line.rfind("target 0x", 0) == 0) result.targetFound = true;
        if (line == "status accept=1") result.accepted = true;
        if (line == "finished accept=1") result.finished = true;
        // Takes the text after the 10 characters of "requested ".
        if (line.rfind("requested ", 0) == 0) result.requested.push_back(line.substr(10));
        start = end + 1;
    }
    return result;
}

unsigned long XWindowOf(wxWindow* window) {
    using WidgetWindow = void* (*)(void*);
    using WindowXid = unsigned long (*)(void*);
    // Looks the GTK and GDK functions up at run time. The result is 0 when either function is
    // missing, when the window is null, or when the window has no handle yet.
    static const auto widgetWindow =
        reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto windowXid =
        reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!window || !widgetWindow || !windowXid || !window->GetHandle()) return 0;
    void* gdkWindow = widgetWindow(window->GetHandle());
    return gdkWindow ? windowXid(gdkWindow) : 0;
}

// True only when the window carries _NET_FRAME_EXTENTS as four cardinals (left, right, top and
// bottom), which a window manager sets on the windows it frames.
bool FramedByWindowManager(wxWindow* window) {
    const unsigned long xid = XWindowOf(window);
    if (!xid) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, xid, extents, 0, 4, False, XA_CARDINAL, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_CARDINAL && count == 4;
    if (data) XFree(data);
    XCloseDisplay(display);
    return found;
}
