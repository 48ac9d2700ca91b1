/*
 * Implements the end-to-end sandbox that the command-line tests use. The constructor lays out
 * separate folders under a temporary root. Command builds an env prefix that points the runtime,
 * config, home and temp variables at those folders. Run adds a cd into the work folder, the quoted
 * arguments and a raw input redirection. The helpers build the expected banner, split output into
 * lines and make a small picture that differs per name.
 */
#include "cli_harness.h"

#include "settings/identity.h"
#include "platform/platform.h"
#include "settings/settings.h"

CliSandbox::CliSandbox() {
    work = root.File("work/");
    runtime = root.File("runtime");
    config = root.File("config");
    home = root.File("home");
    tmp = root.File("tmp");
    program = BrelvixPath();
    // Every folder exists before any run, so the runs can use them at once.
    for (const std::string& folder : {work, runtime, config, home, tmp})
        MakeFolders(folder);
}

std::string CliSandbox::Command(const std::string& extraEnv) const {
    return "env XDG_RUNTIME_DIR=" + ShellQuote(runtime) + " XDG_CONFIG_HOME=" + ShellQuote(config) +
           " HOME=" + ShellQuote(home) + " TMPDIR=" + ShellQuote(tmp) + " " + extraEnv + " " +
           ShellQuote(program);
}

CommandResult CliSandbox::Run(const std::vector<std::string>& args, const std::string& input,
                              const std::string& extraEnv) const {
    std::string command = "cd " + ShellQuote(work) + " && " + Command(extraEnv);
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    // input is appended unquoted, so it acts as a shell redirection or pipe source.
    return RunCommand(command + " " + input);
}

std::string CliSandbox::LockPath() const {
    return runtime + "/" + ProductTitle() + ".lock";
}

std::string Banner() {
    std::string notice = NoticeText();
    for (size_t at = notice.find("\u00a9"); at != std::string::npos; at = notice.find("\u00a9"))
        notice.replace(at, 2, "(c)");
    return ProductTitle() + "\n" + notice + "\n" + WebSiteAddress() + "\n \n";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Text ending in a line end gives no empty last line, and empty text gives no lines;
    // "a\n\nb\n" gives "a", "", "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

RgbImage PictureFor(const std::string& name) {
    uint32_t seed = 2166136261u;
    for (char c : name)
        seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    // Width is 5 to 11 and height 3 to 7 pixels, and the corner pixel takes the upper three bytes
    // of the seed, so names that give the same size still differ.
    RgbImage image = TestPattern(5 + static_cast<int>(seed % 7), 3 + static_cast<int>(seed % 5));
    image.At(0, 0)[0] = static_cast<uint8_t>(seed >> 8);
    image.At(0, 0)[1] = static_cast<uint8_t>(seed >> 16);
    image.At(0, 0)[2] = static_cast<uint8_t>(seed >> 24);
    return image;
}
