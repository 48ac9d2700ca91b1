// The gathering of a job's inputs: what each input adds to the file map, in which order,
// with which sub-folder and output folder, and what is refused with which reason.
#include "engine/job_inputs.h"
#include "engine_fixture.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file of the job as the test names it: below the temporary folder.
struct Gathered {
    // The absolute path that the file map uses as its key.
    std::string path;
    // The folder below a named folder that holds the file, such as "sub/" for d/sub/y.bmp when "d"
    // is named.
    std::string subFolder;
    // Empty in every case except the one with both rules set, where it is the folder that was
    // named or that holds the named file.
    std::string outputFolder;
    bool operator==(const Gathered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Gathered& g) {
    return out << g.path << " [" << g.subFolder << "] -> " << g.outputFolder;
}

// A refusal: the name as shown, the list it came from (empty for direct inputs), and the line
// within that list (0 when no single line applies).
struct Refused {
    std::string name;
    std::string list;
    int32_t line;
    Reason reason;
    bool operator==(const Refused&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Refused& r) {
    return out << r.name << " (" << r.list << ":" << r.line << ") " << ReasonKey(r.reason);
}

// make builds the files inside the fresh temporary folder before the inputs are gathered.
struct Case {
    const char* what;
    std::function<void(const TempFolder&)> make;
    std::vector<NamedInput> inputs; // below the temporary folder
    InputRules rules;
    std::vector<Gathered> files;  // in the job's order; "@" stands for the temporary folder
    std::vector<Refused> refused; // "@" stands for the temporary folder
};

// Parent folders are created first, then only the two bytes "BM" are written.
void Picture(const TempFolder& temp, const std::string& name) {
    MakeFolders(FolderPart(temp.File(name)));
    WriteFile(temp.File(name), "BM");
}

// Every '@' is replaced with the temporary folder's path, so "@p/" becomes that path followed by
// "p/".
std::string Below(const TempFolder& temp, const std::string& text) {
    std::string out = text;
    for (size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at))
        out.replace(at, 1, temp.path);
    return out;
}

} // namespace

TEST(JobInputs, GatherEachFileOnceAndRefuseWhatNamesNothing) {
    // A missing name with an input extension is still gathered. Given as a word ({"gone.bmp",
    // true}), the same name is refused as neither an option nor a file.
    const std::vector<Case> cases = {
        {"one file under every kind of name",
         [](const TempFolder& t) {
             Picture(t, "a.bmp");
             // The hard link and the symbolic link lead to the same file, so the map holds it
             // once, under a.bmp.
             link(t.File("a.bmp").c_str(), t.File("hard.bmp").c_str());
             symlink(t.File("a.bmp").c_str(), t.File("soft.bmp").c_str());
         },
         {{"a.bmp"}, {"./a.bmp"}, {"hard.bmp"}, {"soft.bmp", true}},
         {},
         {{"@a.bmp", "", ""}},
         {}},
        {"a folder named twice and a link to itself inside",
         [](const TempFolder& t) {
             Picture(t, "d/x.bmp");
             Picture(t, "d/sub/y.bmp");
             // The loop link points at d/sub itself, so following it would never end; d/sub/y.bmp
             // must appear once.
             symlink(".", t.File("d/sub/loop").c_str());
         },
         {{"d"}, {"d/"}, {"d/sub"}},
         {},
         {{"@d/sub/y.bmp", "sub/", ""}, {"@d/x.bmp", "", ""}},
         {}},
        {"lists in lists, once each, with a mark and quotes",
         [](const TempFolder& t) {
             Picture(t, "a.bmp");
             Picture(t, "l/b c.bmp");
             // The list starts with a byte-order mark and mixes CRLF and LF line ends. top.lst
             // names itself, and inner.lst names it again, yet each list is read only once.
             WriteFile(t.File("top.lst"), "\xEF\xBB\xBF"
                                          "a.bmp\r\nl/inner.lst\ntop.lst\n");
             WriteFile(t.File("l/inner.lst"), "  \"b c.bmp\"\t\n../top.lst\n# a.bmp\n");
         },
         {{"top.lst"}, {"l/inner.lst"}},
         {},
         {{"@a.bmp", "", ""}, {"@l/b c.bmp", "", ""}},
         {}},
        {"lines that name nothing convertible, each with its line",
         [](const TempFolder& t) {
             WriteFile(t.File("notes.png"), "BM");
             MakeFolders(t.File("empty"));
             WriteFile(t.File("m.lst"), "notes.png\n\nnothing\nempty\nmissing.bmp\n" +
                                            std::string(256, 'n') + ".bmp\n");
         },
         {{"m.lst"}},
         {},
         {{"@missing.bmp", "", ""}},
         {{"@notes.png", "@m.lst", 1, Reason::kNotInputExtension},
          {"@nothing", "@m.lst", 3, Reason::kMissing},
          {"@empty", "@m.lst", 4, Reason::kNoPictures},
          // A long name is shown cut.
          {"@" + std::string(256, 'n') + ".bmp", "@m.lst", 6, Reason::kInvalidPath}}},
        {"lists that are no list",
         [](const TempFolder& t) {
             WriteFile(t.File("nul.lst"), std::string("a.bmp\nd\0x\n", 10));
             WriteFile(t.File("big.txt"), std::string(kMostListBytes + 1, '#'));
             // The named pipe is refused as not a regular file before it is read. Opening it for
             // reading would wait for a writer.
             mkfifo(t.File("pipe.lst").c_str(), 0600);
         },
         {{"nul.lst"}, {"big.txt"}, {"pipe.lst"}},
         {},
         {},
         {{"@nul.lst", "@nul.lst", 2, Reason::kListNotText},
          {"@big.txt", "@big.txt", 0, Reason::kListTooLarge},
          {"@pipe.lst", "@pipe.lst", 0, Reason::kNotRegularFile}}},
        {"words and values that name nothing",
         [](const TempFolder& t) { WriteFile(t.File("readme"), "BM"); },
         {{"gone.bmp", true}, {"gone.bmp"}, {"gone"}, {"readme", true}},
         {},
         {{"@gone.bmp", "", ""}},
         {{"@gone.bmp", "", 0, Reason::kNotOptionOrFile},
          {"@gone", "", 0, Reason::kMissing},
          {"@readme", "", 0, Reason::kNotInputExtension}}},
        {"beside their pictures",
         [](const TempFolder& t) {
             // With both rules set, c.bmp found by naming "d" gets output folder @d/ and
             // sub-folder "s/".
             Picture(t, "a.bmp");
             Picture(t, "p/b.bmp");
             Picture(t, "d/s/c.bmp");
         },
         {{"a.bmp"}, {"p/b.bmp"}, {"d"}},
         {true, true},
         {{"@a.bmp", "", "@"}, {"@p/b.bmp", "", "@p/"}, {"@d/s/c.bmp", "s/", "@d/"}},
         {}},
    };

    BuildFormatTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own temporary folder and a reset job, so no files or map entries
        // carry over from the one before.
        TempFolder temp;
        c.make(temp);
        ResetEngineJob();
        std::vector<NamedInput> inputs;
        // Paths are made absolute under the temporary folder, and the word flag is kept.
        for (const NamedInput& input : c.inputs)
            inputs.push_back(NamedInput{temp.File(input.path), input.word});
        const std::vector<RefusedInput> refused = AddInputs(gJob, inputs, c.rules);

        // The map's iteration order is not the job's order, so entries are sorted by their order
        // field.
        std::vector<std::pair<int32_t, Gathered>> ordered;
        for (const auto& [path, entry] : gJob.fileMap)
            ordered.push_back({entry.order, Gathered{path, entry.subFolder, entry.outputFolder}});
        std::sort(ordered.begin(), ordered.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Gathered> files, expectedFiles;
        for (const auto& [order, file] : ordered)
            files.push_back(file);
        for (const Gathered& file : c.files)
            expectedFiles.push_back(
                {Below(temp, file.path), file.subFolder, Below(temp, file.outputFolder)});
        EXPECT_EQ(files, expectedFiles);

        std::vector<Refused> got, expected;
        for (const RefusedInput& r : refused)
            got.push_back({r.name, r.list, r.line, r.reason});
        for (const Refused& r : c.refused) {
            std::string name = Below(temp, r.name);
            // Long names are cut to 120 characters plus "...", counted after '@' is expanded, so
            // the temporary path counts toward the limit.
            if (r.reason == Reason::kInvalidPath) name = name.substr(0, 120) + "...";
            expected.push_back({name, Below(temp, r.list), r.line, r.reason});
        }
        EXPECT_EQ(got, expected);
    }
}
