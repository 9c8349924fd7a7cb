// Recognition of image files by size and header.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/radio.h"
#include "tests/frontend/capture.h"
#include "tests/util/printable.h"
#include "util/error.h"

namespace {

// Exactly one of model and message is set in each case, and the test uses model to choose what it
// checks.
struct ImageCase {
    size_t size;
    std::string head;
    const char *model;    // record made active, or null when refused before
    const char *message;  // the refusal, or null
};

void PrintTo(const ImageCase &c, std::ostream *out) {
    *out << c.size << " bytes " << c_literal(c.head) << " -> ";
    if (c.model)
        *out << c.model;
    else
        *out << c_literal(c.message);
}

class ImageFileTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageFileTest, RecognisesBySizeAndHeader) {
    ScratchDir dir;
    std::string data(GetParam().size, '\0');
    // The head overwrites zero bytes and does not lengthen the data, so size stays exact as long
    // as it is no smaller than the head.
    data.replace(0, GetParam().head.size(), GetParam().head);
    write_file("x.img", data);
    // An earlier test may have left a driver active, which would hide a refusal that wrongly
    // selects one.
    active_driver = nullptr;
    std::string message;
    testing::internal::CaptureStderr();
    try {
        radio_read_image("x.img");
    } catch (const Fatal &f) {
        message = f.what();
    }
    // The announcement comes before the file is judged, so it is the same in every case; a refusal
    // travels in the exception and not on standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Read codeplug from file 'x.img'.\n");
    if (GetParam().model) {
        // ASSERT ends the test here, so the name is not read through a null pointer.
        ASSERT_NE(active_driver, nullptr);
        EXPECT_STREQ(active_driver->name, GetParam().model);
    } else {
        EXPECT_EQ(active_driver, nullptr);
        EXPECT_EQ(message, GetParam().message);
    }
}

// Sizes must match exactly: one byte over 851968 is refused, while 262709 and 852533, each 565
// bytes above the plain size, are accepted. At 262709 the head "anything" does not matter. At
// 131072 and 1606528 the head decides, and it must be complete: "D878" is refused although
// "D878UVE" begins with it, and "MD-760" without the P gets a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageFileTest,
    testing::Values(ImageCase{0, "", nullptr, "x.img: Unrecognized file size 0 bytes.\n"},
                    ImageCase{851969, "", nullptr, "x.img: Unrecognized file size 851969 bytes.\n"},
                    ImageCase{131072, "BF-5RX", "Baofeng RD-5R", nullptr},
                    ImageCase{131072, "MD-760P", "Radioddity GD-77", nullptr},
                    ImageCase{131072, "MD-760", nullptr,
                              "Old Radioddity GD-77 v2.6 image not supported!\n"},
                    ImageCase{131072, "bf-5rZ", nullptr, "x.img: Unrecognized header 'bf-5rZ'\n"},
                    ImageCase{262144, "", "TYT MD-380", nullptr},
                    ImageCase{262709, "anything", "TYT MD-380", nullptr},
                    ImageCase{851968, "", "TYT MD-UV380", nullptr},
                    ImageCase{852533, "", "TYT MD-UV380", nullptr},
                    ImageCase{1606528, "D868UVE", "Anytone AT-D868UV", nullptr},
                    ImageCase{1606528, "D878UVE", "Anytone AT-D878UV", nullptr},
                    ImageCase{1606528, "D6X2UV", "BTECH DMR-6x2", nullptr},
                    ImageCase{1606528, "D878", nullptr, "x.img: Unrecognized header 'D878'\n"}));

// Reads `path` as an image; returns the failure message, or "".
std::string read_image(const char *path) {
    testing::internal::CaptureStderr();
    std::string message;
    try {
        radio_read_image(path);
    } catch (const Fatal &f) {
        message = f.what();
    }
    testing::internal::GetCapturedStderr();
    return message;
}

// Only a regular file is an image: a device, a pipe or a directory is refused before anything is
// read (a named pipe would otherwise wait for a writer, /dev/zero never end).
TEST(ImageFile, OnlyARegularFileIsAnImage) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo("pipe.img", 0600), 0);
    ASSERT_EQ(mkdir("dir.img", 0700), 0);
    for (const char *path : {"/dev/zero", "pipe.img", "dir.img"})
        EXPECT_EQ(read_image(path), std::string(path) + ": Not a regular file.\n");
}

TEST(ImageFile, SizeIsReportedInFull) {
    ScratchDir dir;
    // 4 GiB + 851968 bytes: the size of an MD-UV380 image in its low 32 bits. Sparse, so the
    // disk is not filled.
    int fd = open("huge.img", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    bool sized = ftruncate(fd, (off_t{1} << 32) + 851968) == 0;
    close(fd);
    if (!sized) GTEST_SKIP() << "no file of 4 GiB here";
    EXPECT_EQ(read_image("huge.img"), "huge.img: Unrecognized file size 4295819264 bytes.\n");
}

// The older backup is copied to its dated name through a temporary file: a run killed during the
// copy (here by the signal a file larger than the limit on file sizes brings, which no program
// can catch at its default) leaves nothing under that name, and the old backup as it was.
TEST(ImageFile, AKeptBackupIsWholeOrAbsent) {
    ScratchDir dir;
    const std::string old_backup(1 << 20, 'x');
    write_file("backup.img", old_backup);
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RadioDriver radio = empty_driver("Test radio");
        radio.save_image = [](const RadioDriver *, FILE *img) { fputs("the radio's memory", img); };
        active_driver = &radio;
        rlimit no_core = {0, 0}, small = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_CORE, &no_core);
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        try {
            radio_save_backup("backup.img");
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    for (const auto &entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename();
        // What the killed run leaves is at most its temporary file, never a dated backup.
        EXPECT_TRUE(name == "backup.img" || name.find(".img.") != std::string::npos) << name;
    }
    EXPECT_TRUE(read_file("backup.img") == old_backup);
}

}  // namespace
