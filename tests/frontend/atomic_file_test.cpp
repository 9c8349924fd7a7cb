// Saved files replace their target only when completely written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "frontend/atomic_file.h"
#include "tests/frontend/capture.h"
#include "util/error.h"
#include "util/interrupt.h"

namespace {

// The mode bits of the file itself (a link is not followed), or ~0 when there is none.
mode_t mode_of(const char *path) {
    struct stat st;
    return lstat(path, &st) == 0 ? st.st_mode & 07777 : ~mode_t{0};
}

TEST(AtomicFile, ReplacesTargetKeepingItsMode) {
    ScratchDir dir;
    write_file("out.img", "old");
    chmod("out.img", 0640);
    {
        AtomicFile f("out.img", "wb");
        fputs("new contents", f.file());
        f.commit();
    }
    EXPECT_EQ(read_file("out.img"), "new contents");
    EXPECT_EQ(mode_of("out.img"), 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

// The content is ours, not that of the program the old file may have been: only the permission
// bits are taken over, never set-user-ID, set-group-ID or sticky.
TEST(AtomicFile, SetIdBitsOfTheTargetAreNotTakenOver) {
    ScratchDir dir;
    write_file("out.img", "old");
    ASSERT_EQ(chmod("out.img", 07755), 0);
    {
        AtomicFile f("out.img", "wb");
        f.commit();
    }
    EXPECT_EQ(mode_of("out.img"), 0755u);
}

// A symbolic link is replaced by a regular file with the mode of a new file (not the link's
// 0777), and the file it pointed to keeps its content.
TEST(AtomicFile, SymbolicLinkIsReplacedAndItsTargetKept) {
    ScratchDir dir;
    write_file("setuid-program", "kept");
    ASSERT_EQ(chmod("setuid-program", 04755), 0);
    ASSERT_EQ(symlink("setuid-program", "out.img"), 0);
    mode_t old = umask(022);
    {
        AtomicFile f("out.img", "wb");
        fputs("new", f.file());
        f.commit();
    }
    umask(old);
    struct stat st;
    ASSERT_EQ(lstat("out.img", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(mode_of("out.img"), 0644u);
    EXPECT_EQ(read_file("out.img"), "new");
    EXPECT_EQ(read_file("setuid-program"), "kept");
}

// A signal that came while the file was written: the target stays, the temporary file goes.
TEST(AtomicFile, SignalBeforeTheRenameKeepsTheTarget) {
    ScratchDir dir;
    write_file("device.img", "the good image");
    InterruptHandlers handlers;
    std::string message;
    try {
        AtomicFile f("device.img", "wb");
        fputs("half an image", f.file());
        raise(SIGINT);
        f.commit();
    } catch (const Interrupted &stop) {
        message = stop.what();
    }
    EXPECT_EQ(message, "Interrupted by SIGINT.\n");
    EXPECT_EQ(read_file("device.img"), "the good image");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(AtomicFile, NewFileGetsTheModeFopenWould) {
    ScratchDir dir;
    mode_t old = umask(022);
    {
        AtomicFile f("new.conf", "w");
        f.commit();
    }
    umask(old);
    EXPECT_EQ(mode_of("new.conf"), 0644u);
}

TEST(AtomicFile, FailedWriteKeepsTheOldFile) {
    ScratchDir dir;
    write_file("device.img", "the good image");
    // A file size limit makes the writes fail the way a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved, small = {4096, RLIM_INFINITY};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit drops to 4096. The hard limit stays as it was, because an unprivileged
    // process could not raise it again afterwards.
    small.rlim_max = saved.rlim_max;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    try {
        AtomicFile f("device.img", "wb");
        std::string big(100000, 'x');
        // The 100000 bytes exceed the limit, but fwrite only returns a short count, so the
        // exception has to come from commit().
        fwrite(big.data(), 1, big.size(), f.file());
        f.commit();
    } catch (const Fatal &e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(message, "device.img: cannot write file: File too large\n");
    EXPECT_EQ(read_file("device.img"), "the good image");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1)
        << "the temporary file must be gone";
}

// A file that must not replace anything: it takes its name only while the name is free, with
// the permission bits it is given.
TEST(AtomicFile, NewOnlyFileNeverReplacesOne) {
    ScratchDir dir;
    {
        AtomicFile f("kept.img", "wb", 0640);
        fputs("first", f.file());
        EXPECT_TRUE(f.commit_new());
    }
    EXPECT_EQ(read_file("kept.img"), "first");
    EXPECT_EQ(mode_of("kept.img"), 0640u);
    {
        AtomicFile f("kept.img", "wb", 0600);
        fputs("second", f.file());
        EXPECT_FALSE(f.commit_new());
    }
    EXPECT_EQ(read_file("kept.img"), "first");
    EXPECT_EQ(mode_of("kept.img"), 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1)
        << "the temporary file must be gone";
}

// The check before the work: it says what saving would end in, and leaves nothing behind.
TEST(AtomicFile, CheckLeavesNothingAndFailsAsSavingWould) {
    ScratchDir dir;
    AtomicFile::check("device.img");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              0);
    ASSERT_EQ(mkdir("device.conf", 0700), 0);
    std::string message;
    try {
        AtomicFile::check("device.conf");
    } catch (const Fatal &e) {
        message = e.what();
    }
    EXPECT_EQ(message, "device.conf: cannot write file: Is a directory\n");
    try {
        AtomicFile::check("/nonexistent-dir/device.img");
        FAIL();
    } catch (const Fatal &e) {
        EXPECT_STREQ(e.what(), "/nonexistent-dir/device.img: No such file or directory\n");
    }
}

TEST(AtomicFile, UncreatableFileNamesThePath) {
    try {
        AtomicFile f("/nonexistent-dir/device.img", "wb");
        FAIL();
    } catch (const Fatal &e) {
        EXPECT_STREQ(e.what(), "/nonexistent-dir/device.img: No such file or directory\n");
    }
}

}  // namespace
