/*
 * Unit tests for the platform layer: the File handle's reading, creating, writing and moving; the
 * folder helpers and the error numbers they return; extension splitting; module loading; and file
 * identity. Each test works inside its own TempFolder, makes its inputs with the test support
 * helpers and checks results by reading the files back, so no test depends on another's files.
 */
#include "platform/file.h"
#include "platform/module.h"
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With "0123456789", ReadAt of 4 bytes at offset 3 gives "3456"; a read that would pass byte 10
// gives kEndOfFile instead of a short count.
TEST(File, ReadsAtAnOffsetAndTellsTheEndOfTheFile) {
    TempFolder temp;
    ASSERT_TRUE(WriteFile(temp.File("data"), "0123456789"));
    File file;
    ASSERT_EQ(file.OpenForReading(temp.File("data")), 0);
    bool regular = false;
    uint64_t size = 0;
    ASSERT_EQ(file.Describe(regular, size), 0);
    EXPECT_TRUE(regular);
    EXPECT_EQ(size, 10u);
    char part[4] = {};
    ASSERT_EQ(file.ReadAt(part, 4, 3), 0);
    EXPECT_EQ(std::string(part, 4), "3456");
    // Only 2 of the 4 bytes are there.
    EXPECT_EQ(file.ReadAt(part, 4, 8), File::kEndOfFile);
    // A read that starts exactly at the size, offset 10, is also past the end.
    EXPECT_EQ(file.ReadAt(part, 1, 10), File::kEndOfFile);
}

// Opening a FIFO that has no writer must return at once, or this test would hang instead of
// failing.
TEST(File, OpeningAFifoNeverWaitsAndItIsNoRegularFile) {
    TempFolder temp;
    ASSERT_EQ(mkfifo(temp.File("fifo").c_str(), 0600), 0);
    File file;
    ASSERT_EQ(file.OpenForReading(temp.File("fifo")), 0);
    // Starting at true and 1 shows that Describe overwrites both outputs for a file that is not
    // regular.
    bool regular = true;
    uint64_t size = 1;
    ASSERT_EQ(file.Describe(regular, size), 0);
    EXPECT_FALSE(regular);
    EXPECT_EQ(size, 0u);
}

TEST(File, CreatesOnlyNewFilesAndWritesThemWhole) {
    TempFolder temp;
    File missing;
    // A failed open returns the system's error number and leaves the handle closed.
    EXPECT_EQ(missing.OpenForReading(temp.File("none")), ENOENT);
    EXPECT_FALSE(missing.IsOpen());
    {
        File file;
        ASSERT_EQ(file.CreateNew(temp.File("new"), 0600), 0);
        // A 300000-byte buffer checks that Write returns 0 only when the whole buffer has reached
        // the file.
        const std::string data(300000, 'x');
        EXPECT_EQ(file.Write(data.data(), data.size()), 0);
        EXPECT_EQ(file.Close(), 0);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Close(), 0); // closing twice is nothing
    }
    EXPECT_EQ(ReadFile(temp.File("new")), std::string(300000, 'x'));
    File again;
    // CreateNew refuses an existing name with EEXIST, and the size check after it shows the old
    // contents were not truncated.
    EXPECT_EQ(again.CreateNew(temp.File("new"), 0600), EEXIST);
    EXPECT_EQ(ReadFile(temp.File("new")).size(), 300000u);
}

TEST(File, AMovedHandleOwnsTheFileAlone) {
    TempFolder temp;
    File first;
    ASSERT_EQ(first.CreateNew(temp.File("moved"), 0600), 0);
    // After the move only second holds the file, so first reports closed and only second's Close
    // releases it.
    File second = std::move(first);
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(second.Write("ab", 2), 0);
    EXPECT_EQ(second.Close(), 0);
    EXPECT_EQ(ReadFile(temp.File("moved")), "ab");
}

TEST(Folders, ListFolderGivesEveryNameButTheDots) {
    TempFolder temp;
    ASSERT_TRUE(WriteFile(temp.File("a.zip"), "a"));
    ASSERT_EQ(MakeFolder(temp.File("sub")), 0);
    std::vector<std::string> names;
    ASSERT_EQ(ListFolder(temp.path, names), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.zip", "sub"}));
    // On failure ListFolder returns nonzero and leaves names empty, although it still held two
    // names from the call above.
    EXPECT_NE(ListFolder(temp.File("none"), names), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(WorkingFolder().ends_with("/"));
}

// Each call that fails gives the system's reason as its result, whatever errno holds
// afterwards.
TEST(Folders, FailuresGiveTheirErrorNumber) {
    TempFolder temp;
    ASSERT_TRUE(WriteFile(temp.File("file"), "x"));
    const std::string missing = temp.File("none");
    int32_t date = 0;
    std::string data;
    std::vector<std::string> names;
    const struct {
        const char* what;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"MakeFolder below a file", [&] { return MakeFolder(temp.File("file/sub")); }, ENOTDIR},
        {"MakeFolder of nothing", [] { return MakeFolder(""); }, ENOENT},
        {"MakeFolders below a file", [&] { return MakeFolders(temp.File("file/a/b")); }, ENOTDIR},
        {"MakeFolders over a file", [&] { return MakeFolders(temp.File("file")); }, ENOTDIR},
        {"MakeFolders of nothing", [] { return MakeFolders(""); }, ENOENT},
        {"RenameFile", [&] { return RenameFile(missing, temp.File("other")); }, ENOENT},
        {"RemoveFile", [&] { return RemoveFile(missing); }, ENOENT},
        {"ClearReadOnly", [&] { return ClearReadOnly(missing); }, ENOENT},
        {"GetModificationTime", [&] { return GetModificationTime(missing, date); }, ENOENT},
        {"SetModificationTime", [&] { return SetModificationTime(missing, 0); }, ENOENT},
        {"ReadWholeFile", [&] { return ReadWholeFile(missing, data); }, ENOENT},
        {"ReadWholeFile of a folder", [&] { return ReadWholeFile(temp.path, data); }, EISDIR},
        {"ListFolder", [&] { return ListFolder(missing, names); }, ENOENT},
        {"ListFolder of a file", [&] { return ListFolder(temp.File("file"), names); }, ENOTDIR},
    };
    for (const auto& c : cases) {
        // errno is cleared first, so a passing case shows the result came from the call's own
        // return value.
        errno = 0;
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
    // And 0 when they succeed.
    EXPECT_EQ(MakeFolders(temp.File("a/b/c")), 0);
    EXPECT_TRUE(IsFolder(temp.File("a/b/c")));
    // Making a folder that already exists returns 0 from both MakeFolders and MakeFolder.
    EXPECT_EQ(MakeFolders(temp.File("a/b/c")), 0);
    EXPECT_EQ(MakeFolder(temp.File("a/b/c")), 0);
    EXPECT_EQ(ReadWholeFile(temp.File("file"), data), 0);
    EXPECT_EQ(data, "x");
    EXPECT_EQ(RenameFile(temp.File("file"), temp.File("renamed")), 0);
    EXPECT_EQ(RemoveFile(temp.File("renamed")), 0);
    EXPECT_FALSE(PathExists(temp.File("renamed")));
}

// Only the last dot splits: ".bmp" gives an empty stem and "bmp", "name." gives "name" and an
// empty extension, and "." gives two empty parts.
TEST(Names, SplitExtensionCutsAtTheLastDot) {
    const struct {
        const char* name;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"photo.bmp", "photo", "bmp"},
        {"photo.final.BMP", "photo.final", "BMP"},
        {".bmp", "", "bmp"},
        {"name.", "name", ""},
        {"noext", "noext", ""},
        {"", "", ""},
        {".", "", ""},
        {"a.b", "a", "b"},
    };
    for (const auto& c : cases) {
        const NameParts parts = SplitExtension(c.name);
        EXPECT_EQ(parts.stem, c.stem) << c.name;
        EXPECT_EQ(parts.extension, c.extension) << c.name;
    }
}

TEST(Modules, AMissingModuleSaysWhyAndHasNoSymbols) {
    std::string failure;
    // A load that fails returns null and puts text naming the module into failure.
    EXPECT_EQ(LoadModule("libbrelvix-no-such-module.so", &failure), nullptr);
    EXPECT_NE(failure.find("libbrelvix-no-such-module.so"), std::string::npos) << failure;
    // A null module yields no symbol rather than a lookup through it.
    EXPECT_EQ(ModuleSymbol(nullptr, "main"), nullptr);
    // ModuleFileOf maps an address to the file of the module that holds it, and LoadModule's own
    // address lies in libbrelvix-core.so.
    EXPECT_NE(ModuleFileOf(reinterpret_cast<const void*>(&LoadModule)).find("libbrelvix-core.so"),
              std::string::npos);
}

} // namespace

namespace {

// One file is one identity under every name that leads to it; a name that leads nowhere
// gives the system's error number.
TEST(FileIdentity, FollowsEveryNameOfOneFile) {
    TempFolder temp;
    ASSERT_TRUE(WriteFile(temp.File("a"), "a"));
    // "b" has the same contents as "a" but is a separate file, so an identity that matched by
    // contents would fail the check below.
    ASSERT_TRUE(WriteFile(temp.File("b"), "a"));
    ASSERT_EQ(link(temp.File("a").c_str(), temp.File("hard").c_str()), 0);
    ASSERT_EQ(symlink(temp.File("a").c_str(), temp.File("soft").c_str()), 0);
    FileIdentity a, other;
    ASSERT_EQ(IdentifyFile(temp.File("a"), a), 0);
    // A hard link, a symbolic link and a path with "./" in it all lead to the same identity, so
    // IdentifyFile follows symbolic links.
    for (const char* name : {"hard", "soft", "./a"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(IdentifyFile(temp.path + name, other), 0);
        EXPECT_EQ(other, a);
    }
    ASSERT_EQ(IdentifyFile(temp.File("b"), other), 0);
    EXPECT_NE(other, a);
    EXPECT_EQ(IdentifyFile(temp.File("missing"), other), ENOENT);
    // A path that goes through a regular file as if it were a folder gives ENOTDIR, not ENOENT.
    EXPECT_EQ(IdentifyFile(temp.File("a/x"), other), ENOTDIR);
    EXPECT_EQ(IdentifyFile("", other), ENOENT);
}

} // namespace
