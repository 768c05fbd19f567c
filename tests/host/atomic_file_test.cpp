// Files written whole or not at all: the old file keeps its bytes until the
// new one is complete, and every way of failing (a directory of that name, a
// missing or read-only directory, a full disk) leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/files/atomic_file.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The names in the directory, one a line, sorted.
std::string listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + "\n";
    return out;
}

// Opens path's temporary file with text in it, as yet unnamed.
void start(AtomicFile& file, const char* path, const char* text) {
    std::string error;
    ASSERT_TRUE(file.open(path, error)) << error;
    std::fputs(text, file.stream());
    ASSERT_TRUE(file.flush(error)) << error;
}

TEST(AtomicFile, TheOldFileStaysUntilTheNewOneIsWhole) {
    ScratchDir dir;
    dir.write("out.txt", "old\n");
    AtomicFile file;
    start(file, "out.txt", "new\n");
    EXPECT_EQ(file_contents("out.txt"), "old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);

    std::string error;
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(file_contents("out.txt"), "new\n");
    EXPECT_EQ(listing("."), "out.txt\n");
    struct stat st;
    ASSERT_EQ(stat("out.txt", &st), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);   // as fopen would make it, not mkstemp's 0600
}

TEST(AtomicFile, DiscardedOrAbandonedLeavesTheOldFile) {
    ScratchDir dir;
    dir.write("out.txt", "old\n");
    {
        AtomicFile file;
        start(file, "out.txt", "new\n");
    }
    EXPECT_EQ(listing("."), "out.txt\n");
    AtomicFile file;
    start(file, "out.txt", "new\n");
    file.discard();
    EXPECT_EQ(listing("."), "out.txt\n");
    EXPECT_EQ(file_contents("out.txt"), "old\n");
}

TEST(AtomicFile, ALinkIsWrittenThrough) {
    ScratchDir dir;
    fs::create_directory("real");
    dir.write("real/out.txt", "old\n");
    fs::create_symlink("real/out.txt", "link.txt");
    AtomicFile file;
    start(file, "link.txt", "new\n");
    std::string error;
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(file_contents("real/out.txt"), "new\n");
    EXPECT_EQ(listing("real"), "out.txt\n");
}

// A device is a stream: written straight, never replaced; a full one
// says so when the bytes go out.
TEST(AtomicFile, DevicesAreWrittenAsStreams) {
    AtomicFile null_device;
    start(null_device, "/dev/null", "bytes\n");
    std::string error;
    EXPECT_TRUE(null_device.commit(error)) << error;
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    AtomicFile full;
    ASSERT_TRUE(full.open("/dev/full", error)) << error;
    std::fputs("bytes\n", full.stream());
    EXPECT_FALSE(full.commit(error));
    EXPECT_EQ(error, "/dev/full: No space left on device");
}

TEST(AtomicFile, PlacesThatCannotTakeAFile) {
    ScratchDir dir;
    fs::create_directory("a-directory");
    struct Case { const char* path; const char* said; };
    const Case cases[] = {
        {"a-directory", "a-directory: is a directory"},
        {"missing/out.txt", "missing/out.txt: No such file or directory"},
    };
    for (const Case& c : cases) {
        AtomicFile file;
        std::string error;
        EXPECT_FALSE(file.open(c.path, error)) << c.path;
        EXPECT_EQ(error, c.said);
    }
    EXPECT_EQ(listing("."), "a-directory\n");
    EXPECT_TRUE(fs::is_empty("a-directory"));
}

TEST(AtomicFile, AReadOnlyDirectory) {
    ScratchDir dir;
    fs::create_directory("shut");
    dir.write("shut/out.txt", "old\n");
    chmod(dir.path().c_str(), 0755);
    chmod("shut", 0555);
    int result = child_process::unprivileged([] {
        AtomicFile file;
        std::string error;
        if (file.open("shut/out.txt", error)) return 1;
        return error == "shut/out.txt: Permission denied" ? 0 : 2;
    });
    chmod("shut", 0755);
    if (result < 0) GTEST_SKIP() << "cannot run a child without privileges";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(listing("shut"), "out.txt\n");
    EXPECT_EQ(file_contents("shut/out.txt"), "old\n");
}

// A disk that fills: the flush that fails says so, and nothing is left; the
// same when the failure only shows at the end.
TEST(AtomicFile, AFullDiskLeavesNothingBehind) {
    ScratchDir dir;
    dir.write("out.txt", "old\n");
    for (bool flush_first : {true, false}) {
        SCOPED_TRACE(flush_first ? "flushed" : "committed");
        int result = child_process::on_a_full_disk(1000, [flush_first] {
            AtomicFile file;
            std::string error;
            if (!file.open("out.txt", error)) return 1;
            std::string line(100, 'x');
            for (int i = 0; i < 50; ++i) std::fprintf(file.stream(), "%s\n", line.c_str());
            bool ok = flush_first ? file.flush(error) : file.commit(error);
            if (ok) return 2;
            if (error != "out.txt: File too large") return 3;
            return file.commit(error) ? 4 : 0;   // nothing left to give a name
        });
        if (result < 0) GTEST_SKIP() << "cannot limit the size of a child's files";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(listing("."), "out.txt\n");
        EXPECT_EQ(file_contents("out.txt"), "old\n");
    }
}

}  // namespace
