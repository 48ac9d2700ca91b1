// Runs the real brelvix executable with a window on a display of its own (xvfb-run) and
// drives it from outside with xdotool: under the openbox window manager the window is
// given the focus and the harness waits until it has it, then sends each key once and
// waits for the effect (a file, the end of the program). Every wait has a bound; a
// script that passes one ends with a line on standard error that says what it waited for.
#pragma once

#include "test_support.h"

#include <string>
#include <vector>

// Folders of one run: the settings, the lock, an empty current folder and a stand-in for
// the default handler (xdg-open) that records what it was asked to open.
struct WindowSandbox {
    WindowSandbox();
    // "env ..." with the sandbox's variables, as a prefix of the program's command line.
    std::string Env() const;
    std::string Work() const { return root.File("work"); }
    std::string ConfigFile() const { return root.File("config/Vextara/brelvix/config.ini"); }
    std::string OpenedFile() const { return root.File("opened.txt"); }
    std::string Opened() const { return ReadFile(OpenedFile()); }
    // The first thing the stand-in was asked to open.
    std::string FirstOpened() const;
    TempFolder root;
};

// The main window's title.
inline const char kMainWindowTitle[] = "Vextara BMP to PCX 2.5";

// Pieces of the shell script a display run executes, in this order: Launch, then any
// number of Keys and WaitForFile, then WaitForExit.
//
// Starts `command` (an "env ... program ..." line) in the sandbox's work folder, ended
// after two minutes at the latest; waits for its window of that title, activates it
// and waits until it has the keyboard focus.
std::string Launch(const WindowSandbox& box, const std::string& command, const std::string& title);
// Sends the keys (xdotool key names, separated by spaces) once to the focused window.
std::string Keys(const std::string& keys);
// Waits until the file exists and is not empty.
std::string WaitForFile(const std::string& path, int seconds = 30);
// Waits for the program's end; the script's status is the program's.
std::string WaitForExit();

// Runs a script on a display of its own; with a window manager the script starts only
// once openbox manages the screen.
CommandResult RunWithDisplay(const std::string& script, bool windowManager = false);
// A whole window run: launch, keys (and each key's effect file, when given), Alt+X, end.
struct KeyStep {
    std::string keys;
    std::string effectFile; // empty: no effect to wait for
};
CommandResult RunWindow(const WindowSandbox& box, const std::string& command,
                        const std::string& title, const std::vector<KeyStep>& steps);
