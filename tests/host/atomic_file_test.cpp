// Files written whole or not at all: the old file keeps its bytes until the
// new one is complete, and every way of failing (a directory of that name, a
// missing or read-only directory, a full disk) leaves nothing behind; a
// stream is written where it is, and a planted link is not followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/files/atomic_file.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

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

// The user's own link is followed: the file it points at is replaced, and
// the new one keeps that file's permissions (a private file stays private).
TEST(AtomicFile, ALinkIsWrittenThroughAndThePermissionsKept) {
    ScratchDir dir;
    fs::create_directory("real");
    dir.write("real/out.txt", "old\n");
    chmod("real/out.txt", 0600);
    fs::create_symlink("real/out.txt", "link.txt");
    AtomicFile file;
    start(file, "link.txt", "new\n");
    std::string error;
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(file_contents("real/out.txt"), "new\n");
    EXPECT_EQ(listing("real"), "out.txt\n");
    struct stat st;
    ASSERT_EQ(stat("real/out.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A link is followed only where fs.protected_symlinks would follow it: in a
// sticky folder anyone may write to, someone else's link (neither the
// user's nor the folder owner's) is refused and its target left alone.
TEST(AtomicFile, ALinkSomeoneElsePlantedInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "links of another user's need root to make";
    ScratchDir dir;
    dir.write("secret", "mine\n");
    chmod("secret", 0600);
    const uid_t me = geteuid(), other = 65534;
    struct Case {
        const char* what;
        mode_t folder_mode;
        uid_t folder_owner, link_owner;
        bool followed;
    };
    const Case cases[] = {
        {"another's link in a shared folder", 01777, me, other, false},
        {"my link in a shared folder", 01777, me, me, true},
        {"the folder owner's link", 01777, other, other, true},
        {"another's link, a folder not sticky", 0777, me, other, true},
        {"another's link, sticky and not writable by all", 01775, me, other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("shared");
        fs::create_directory("shared");
        ASSERT_EQ(chown("shared", c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(chmod("shared", c.folder_mode), 0);
        fs::create_symlink(dir.path() / "secret", "shared/out.txt");
        ASSERT_EQ(lchown("shared/out.txt", c.link_owner, c.link_owner), 0);
        dir.write("secret", "mine\n");
        AtomicFile file;
        std::string error;
        EXPECT_EQ(file.open("shared/out.txt", error), c.followed) << error;
        if (!c.followed) {
            EXPECT_EQ(error,
                      "shared/out.txt: a symbolic link that user 65534 made in shared, a folder anyone may "
                      "write to; it is not followed (remove it, or name another file)");
            continue;
        }
        std::fputs("new\n", file.stream());
        ASSERT_TRUE(file.commit(error)) << error;
        EXPECT_EQ(file_contents("secret"), "new\n");
    }
    EXPECT_EQ(listing("."), "secret\nshared\n");
}

// A link to nothing is refused: following it would make a file wherever it
// points.
TEST(AtomicFile, ALinkToNothingIsRefused) {
    ScratchDir dir;
    fs::create_symlink("nowhere/out.txt", "link.txt");
    AtomicFile file;
    std::string error;
    EXPECT_FALSE(file.open("link.txt", error));
    EXPECT_EQ(error,
              "link.txt: a symbolic link to ./nowhere/out.txt, which does not exist; a link to nothing is "
              "not followed (remove it, or name another file)");
    EXPECT_EQ(listing("."), "link.txt\n");
}

// A descriptor the run was given is written through, never replaced: a file
// the shell opened to append keeps what it had, the bytes after it.
TEST(AtomicFile, ADescriptorIsWrittenWhereItIs) {
    ScratchDir dir;
    dir.write("run.log", "before\n");
    int appending = ::open("run.log", O_WRONLY | O_APPEND);
    int reading = ::open("run.log", O_RDONLY);
    ASSERT_GE(appending, 0);
    ASSERT_GE(reading, 0);
    struct stat before;
    ASSERT_EQ(stat("run.log", &before), 0);
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        AtomicFile file;
        start(file, (prefix + std::to_string(appending)).c_str(), prefix);
        std::fputc('\n', file.stream());
        std::string error;
        ASSERT_TRUE(file.commit(error)) << error;
    }
    EXPECT_EQ(file_contents("run.log"), "before\n/dev/fd/\n/proc/self/fd/\n");
    struct stat after;
    ASSERT_EQ(stat("run.log", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(listing("."), "run.log\n");
    EXPECT_EQ(write(appending, "x", 1), 1);   // still open

    const std::string closed = "/dev/fd/" + std::to_string(appending + reading + 100);
    struct Case {
        std::string path, said;
    };
    const Case cases[] = {
        {closed, closed + ": Bad file descriptor"},
        {"/dev/fd/" + std::to_string(reading),
         "/dev/fd/" + std::to_string(reading) + ": the descriptor is open for reading only"},
    };
    for (const Case& c : cases) {
        AtomicFile file;
        std::string error;
        EXPECT_FALSE(file.open(c.path, error));
        EXPECT_EQ(error, c.said);
    }
    close(appending);
    close(reading);
}

// commit_new never replaces: a name taken leaves the file that has it and
// keeps the new one for another name.
TEST(AtomicFile, ANewNameIsTakenOnlyWhileItIsFree) {
    ScratchDir dir;
    dir.write("shot-1.png", "theirs\n");
    AtomicFile file;
    std::string error;
    ASSERT_TRUE(file.open_new("shot-1.png", error)) << error;
    std::fputs("mine\n", file.stream());
    bool taken = false;
    EXPECT_FALSE(file.commit_new("shot-1.png", taken, error));
    EXPECT_TRUE(taken);
    EXPECT_EQ(file_contents("shot-1.png"), "theirs\n");
    ASSERT_TRUE(file.commit_new("shot-2.png", taken, error)) << error;
    EXPECT_FALSE(taken);
    EXPECT_EQ(file_contents("shot-2.png"), "mine\n");
    EXPECT_EQ(listing("."), "shot-1.png\nshot-2.png\n");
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
    struct Case {
        const char* path;
        const char* said;
    };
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

}   // namespace
