// The window module seen from outside: the real executable, which loads the module only
// when it shows a window. Runs with a display come from xvfb-run; keys come from xdotool.
#include "platform/platform.h"
#include "bmp_writer.h"
#include "settings/settings_file.h"
#include "test_support.h"
#include "window_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string BuildFolder() {
    return FolderPart(BrelvixPath());
}
bool HaveWindowModule() {
    return IsFile(BuildFolder() + "brelvix-ui.so");
}

void WriteBmp(const std::string& path, int width, int height) {
    RgbImage picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = 99;                                          // red
            p[1] = static_cast<uint8_t>(20 * (height - 1 - y)); // green, rising upwards
            p[2] = static_cast<uint8_t>(10 * x);                // blue
        }
    WriteBmpFile(path, picture, BmpLayout{});
}

bool CopyExecutable(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec && chmod(to.c_str(), 0755) == 0;
}

// A copy of the program in folder, with the libraries it finds beside itself; the window
// module and its theme library only when asked for.
bool CopyProgram(const std::string& folder, bool windowModule) {
    std::vector<std::string> files = {"brelvix", "libbrelvix-core.so", "libbrelvix-draw.so"};
    if (windowModule) files.insert(files.end(), {"brelvix-ui.so", "libbrelvix-themes.so"});
    for (const std::string& file : files)
        if (!CopyExecutable(BuildFolder() + file, folder + "/" + file)) return false;
    return true;
}

} // namespace

TEST(WindowModule, CommandLineConvertsWithoutTheModuleAndWithoutADisplay) {
    WindowSandbox box;
    // A copy of the executable in a folder without the window module.
    const std::string bare = box.root.File("bare/brelvix");
    MakeFolders(box.root.File("bare"));
    ASSERT_TRUE(CopyProgram(box.root.File("bare"), false));
    WriteBmp(box.root.File("work/in.bmp"), 12, 9);
    for (const std::string& exe : {bare, BrelvixPath()}) {
        SCOPED_TRACE(exe);
        RemoveFile(box.root.File("work/in.pcx"));
        const CommandResult run =
            RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files " + box.Env() +
                       ShellQuote(exe) + " -i " + ShellQuote(box.root.File("work/in.bmp")) +
                       " -o " + ShellQuote(box.root.File("work")));
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const RgbImage pcx = DecodeWith("netpbm", box.root.File("work/in.pcx"));
        ASSERT_EQ(pcx.width, 12);
        ASSERT_EQ(pcx.height, 9);
        EXPECT_EQ(pcx.At(3, 8)[0], 99);
        EXPECT_EQ(pcx.At(3, 8)[2], 30);
        // The dynamic loader's report: no toolkit, no window module was ever opened.
        EXPECT_EQ(run.err.find("libwx_"), std::string::npos);
        EXPECT_EQ(run.err.find("libgtk"), std::string::npos);
        EXPECT_EQ(run.err.find("brelvix-ui"), std::string::npos);
        EXPECT_FALSE(IsFile(box.ConfigFile()));
    }
}

// Without a display, or without the module, a run that needs the window says in one
// error line that it cannot open it; a word that looks like a file gets the hint that
// an input file is given with -i.
TEST(WindowModule, WithoutADisplayTheWindowModeSaysWhy) {
    WindowSandbox box;
    WriteBmp(box.root.File("work/photo.bmp"), 4, 3);
    const std::string noDisplay = "Error: The window cannot be opened: no display is available";
    const std::string hint = "; an input file is given with -i, as in: brelvix -i ";
    struct Case {
        std::string args;
        std::string err;
    } cases[] = {
        {"", noDisplay},
        {"-p", noDisplay},
        {"unknown words", noDisplay},
        {"photo.bmp", noDisplay + hint + "photo.bmp"},
        {"photo", noDisplay + hint + "photo"}, // an existing file without an extension
        {"--imput=a.bmp", noDisplay + hint + "a.bmp"},
        {"-o out.d --width=5 holiday/beach.bmp", noDisplay + hint + "holiday/beach.bmp"},
        {"-T shots", noDisplay},
        {"-U", noDisplay},
    };
    ASSERT_TRUE(CopyExecutable(box.root.File("work/photo.bmp"), box.root.File("work/photo")));
    for (const Case& c : cases) {
        SCOPED_TRACE("arguments: " + c.args);
        const CommandResult run =
            RunCommand("cd " + ShellQuote(box.root.File("work")) + " && env -u DISPLAY -u " +
                       "WAYLAND_DISPLAY " + box.Env() + ShellQuote(BrelvixPath()) + " " + c.args +
                       " </dev/null");
        if (HaveWindowModule()) {
            EXPECT_EQ(run.err, c.err + "\n");
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(IsFile(box.ConfigFile()));

    // Without the module the reason names it, also with a display.
    const std::string bare = box.root.File("bare/brelvix");
    MakeFolders(box.root.File("bare"));
    ASSERT_TRUE(CopyProgram(box.root.File("bare"), false));
    const CommandResult run = RunCommand(box.Env() + ShellQuote(bare) + " photo.bmp </dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: The window cannot be opened: the window module brelvix-ui.so is "
                       "not installed" +
                           hint + "photo.bmp\n");
    EXPECT_FALSE(IsFile(box.ConfigFile()));
}

// Without arguments, and with arguments that name no input file, the window opens with
// the settings of config.ini; Alt+X ends it and saves them.
TEST(WindowModule, WindowModeOpensAndAltXSavesTheSettings) {
    if (!HaveWindowModule()) GTEST_SKIP() << "built without the window module";
    for (const std::string args : {"", " -p", " photo"}) {
        SCOPED_TRACE("arguments:" + args);
        WindowSandbox box;
        MakeFolders(FolderPart(box.ConfigFile()));
        WriteFile(box.ConfigFile(), "[Window]\nWidth=600\nX=20\nY=30\n");
        const CommandResult run =
            RunWindow(box, box.Env() + ShellQuote(BrelvixPath()) + args, kMainWindowTitle, {});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        IniFile ini;
        ASSERT_TRUE(ReadIniFile(box.ConfigFile(), ini));
        const IniGroup* window = FindGroup(ini, "Window");
        for (auto [key, value] :
             {std::pair{"Width", "600"}, {"Height", "260"}, {"X", "20"}, {"Y", "30"}}) {
            const std::string* stored = FindValue(window, key);
            ASSERT_NE(stored, nullptr) << key;
            EXPECT_EQ(*stored, value) << key;
        }
    }
}

// Starts the window mode with a display, waits for its window and ends it with Alt+X.
CommandResult OpenAndCloseTheWindow(const WindowSandbox& box, const std::string& env) {
    return RunWindow(box, env + ShellQuote(BrelvixPath()), kMainWindowTitle, {});
}

// A config.ini that is a FIFO, a link to a device or larger than any real one keeps
// neither the window from opening nor is it saved over: the window starts from the
// defaults and the file stays as it was.
TEST(WindowModule, BadSettingsFileIsKeptAndTheWindowOpens) {
    if (!HaveWindowModule()) GTEST_SKIP() << "built without the window module";
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        std::function<bool(const std::string&)> unchanged;
    } cases[] = {
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; },
         [](const std::string& p) {
             struct stat st {};
             return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"link to /dev/zero",
         [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; },
         [](const std::string& p) {
             char target[64] = {};
             return readlink(p.c_str(), target, sizeof target - 1) == 9 &&
                    std::string(target) == "/dev/zero";
         }},
        {"too large",
         [](const std::string& p) {
             return WriteFile(p, "[Window]\r\nWidth=600\r\n") &&
                    truncate(p.c_str(), kMaxIniFileBytes + 1) == 0;
         },
         [](const std::string& p) {
             return FileSize(p) == static_cast<int64_t>(kMaxIniFileBytes) + 1 &&
                    ReadFile(p).starts_with("[Window]\r\nWidth=600\r\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSandbox box;
        MakeFolders(FolderPart(box.ConfigFile()));
        ASSERT_TRUE(c.make(box.ConfigFile()));
        const CommandResult run = OpenAndCloseTheWindow(box, box.Env());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(c.unchanged(box.ConfigFile()));
        std::error_code ec;
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(FolderPart(box.ConfigFile()), ec),
                          std::filesystem::directory_iterator()),
            1);
    }
}

// A config.ini that is not this program's settings file, or a link to another file, is
// left byte for byte as it was when the window closes: the window starts from the
// defaults and does not save.
TEST(WindowModule, ForeignSettingsFileIsNeverSavedOver) {
    if (!HaveWindowModule()) GTEST_SKIP() << "built without the window module";
    const std::string passwd =
        "root:x:0:0:root:/root:/bin/bash\nuser:x:1000:1000::/home/user:/bin/sh\n";
    const std::string desktop = "[Desktop Entry]\nName=Viewer\nExec=viewer %f\n";
    struct Case {
        const char* name;
        std::string content;
        bool linked; // config.ini is a link to a file in the folder above
    } cases[] = {
        {"link to a passwd-like file", passwd, true},
        {"an INI file of another program", desktop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSandbox box;
        const std::string folder = FolderPart(box.ConfigFile());
        MakeFolders(folder);
        const std::string file = c.linked ? folder + "../passwd" : box.ConfigFile();
        ASSERT_TRUE(WriteFile(file, c.content));
        if (c.linked) {
            ASSERT_EQ(symlink("../passwd", box.ConfigFile().c_str()), 0);
        }
        const CommandResult run = OpenAndCloseTheWindow(box, box.Env());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(ReadFile(file), c.content);
        struct stat st {};
        ASSERT_EQ(lstat(box.ConfigFile().c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.linked);
        std::error_code ec;
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(FolderPart(box.ConfigFile()), ec),
                          std::filesystem::directory_iterator()),
            1);
    }
}

// Where no lock file can be had the window mode runs without one.
TEST(WindowModule, WindowOpensWithoutALockFile) {
    if (!HaveWindowModule()) GTEST_SKIP() << "built without the window module";
    WindowSandbox box;
    const CommandResult run = OpenAndCloseTheWindow(
        box, box.Env() + "XDG_RUNTIME_DIR=" + ShellQuote(box.root.File("missing")) +
                 " TMPDIR=" + ShellQuote(box.root.File("missing")) + " ");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(IsFile(box.ConfigFile()));
}

TEST(WindowModule, ScreenshotModeWritesBothPictures) {
    if (!HaveWindowModule()) GTEST_SKIP() << "built without the window module";
    WindowSandbox box;
    MakeFolders(box.root.File("shots"));
    const CommandResult run = RunWithDisplay(box.Env() + ShellQuote(BrelvixPath()) + " -T " +
                                             ShellQuote(box.root.File("shots")));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const RgbImage full = DecodeWith("magick", box.root.File("shots/brelvix1.jpg"));
    const RgbImage thumb = DecodeWith("magick", box.root.File("shots/brelvix1x.jpg"));
    EXPECT_GE(full.width, 510);
    EXPECT_EQ(thumb.width, 180);
    EXPECT_EQ(thumb.height,
              static_cast<int>(180.0f / (static_cast<float>(full.width) / full.height) + 0.5f));
    EXPECT_FALSE(IsFile(box.ConfigFile()));
    EXPECT_EQ(run.out, "");

    // A folder that does not exist: nothing is written, the run still ends with 0.
    const CommandResult missing = RunWithDisplay(box.Env() + ShellQuote(BrelvixPath()) + " -T " +
                                                 ShellQuote(box.root.File("nowhere")));
    EXPECT_EQ(missing.status, 0);
    EXPECT_FALSE(PathExists(box.root.File("nowhere")));

    // Without a folder the pictures go into the program's folder.
    MakeFolders(box.root.File("program"));
    ASSERT_TRUE(CopyProgram(box.root.File("program"), true));
    const CommandResult here =
        RunWithDisplay(box.Env() + ShellQuote(box.root.File("program/brelvix")) + " -t");
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_TRUE(IsFile(box.root.File("program/brelvix1.jpg")));
    EXPECT_TRUE(IsFile(box.root.File("program/brelvix1x.jpg")));
}

TEST(WindowModule, UninstallPageOpensThePageOnlyWhenChecked) {
    if (!HaveWindowModule()) GTEST_SKIP() << "built without the window module";
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "box cleared" : "box checked");
        // Next has the focus and Return presses it; Shift+Tab moves to the check box,
        // space clears it and Tab goes back to Next.
        const std::string keys = clear ? "shift+Tab space Tab Return" : "Return";
        // The page ends the program once Next is pressed.
        WindowSandbox box;
        const CommandResult run =
            RunWithDisplay(Launch(box, box.Env() + ShellQuote(BrelvixPath()) + " -U", "Uninstall") +
                               Keys(keys) + WaitForExit(),
                           true);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        if (clear) {
            EXPECT_EQ(box.Opened(), "");
        } else {
            EXPECT_NE(box.Opened().find("/brelvix/uninstall.html"), std::string::npos)
                << box.Opened();
        }
        EXPECT_FALSE(IsFile(box.ConfigFile()));
    }
}

// After installation the executable finds its window module in lib/brelvix and the
// default theme in share/brelvix/gfx: the screenshot shows the theme's icons, which
// differ from the built-in ones that a run without the theme shows.
TEST(WindowModule, InstalledProgramFindsItsModuleAndTheme) {
    if (!HaveWindowModule()) GTEST_SKIP() << "built without the window module";
    WindowSandbox box;
    const std::string prefix = box.root.File("prefix");
    const CommandResult install = RunCommand("cmake --install " + ShellQuote(BuildFolder()) +
                                             " --prefix " + ShellQuote(prefix));
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    ASSERT_TRUE(IsFile(prefix + "/share/brelvix/gfx/handdrawn.zip"));
    ASSERT_TRUE(IsFile(prefix + "/lib/brelvix/brelvix-ui.so"));
    MakeFolders(box.root.File("themed"));
    MakeFolders(box.root.File("plain"));
    const std::string exe = ShellQuote(prefix + "/bin/brelvix");
    CommandResult run =
        RunWithDisplay(box.Env() + exe + " -T " + ShellQuote(box.root.File("themed")));
    ASSERT_EQ(run.status, 0) << run.err;
    std::error_code ec;
    std::filesystem::remove_all(prefix + "/share/brelvix/gfx", ec);
    run = RunWithDisplay(box.Env() + exe + " -T " + ShellQuote(box.root.File("plain")));
    ASSERT_EQ(run.status, 0) << run.err;
    const RgbImage themed = DecodeWith("magick", box.root.File("themed/brelvix1.jpg"));
    const RgbImage plain = DecodeWith("magick", box.root.File("plain/brelvix1.jpg"));
    ASSERT_GT(themed.width, 0);
    ASSERT_EQ(themed.width, plain.width);
    ASSERT_EQ(themed.height, plain.height);
    // The toolbar row: the first icons differ between the two sets.
    long difference = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            for (int c = 0; c < 3; ++c)
                difference += std::abs(themed.At(x, y)[c] - plain.At(x, y)[c]);
    EXPECT_GT(difference, 30 * 120 * 3 * 4);
}
