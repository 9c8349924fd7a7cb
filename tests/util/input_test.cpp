// Bounded input: lines read up to their limit, and pipes that are waited for only while a writer
// may still come.
#include "util/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/util/printable.h"
#include "util/error.h"

namespace {

// The results of reading `text` line by line with a limit of 3 bytes.
std::vector<std::string> lines_of(const std::string &text) {
    FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
        LineRead read = read_bounded_line(in, line, 3);
        if (read == LineRead::end) break;
        lines.push_back(read == LineRead::too_long ? "TOO LONG" : line);
        if (read == LineRead::too_long) break;
    }
    fclose(in);
    return lines;
}

TEST(BoundedLine, LinesUpToTheLimit) {
    struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc\nd\n", {"abc", "d"}},
        {"abc", {"abc"}},  // the last line needs no line end
        {"\n\nx\n", {"", "", "x"}},
        {"ab\nabcd\nab\n", {"ab", "TOO LONG"}},
        {std::string("a\0c\n", 4), {std::string("a\0c", 3)}},
        {"", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c_literal(c.text);
}

class Pipes : public testing::Test {
  protected:
    Pipes() {
        char name[] = "/tmp/ww-input-XXXXXX";
        dir = mkdtemp(name);
        fifo = dir + "/fifo";
    }
    ~Pipes() override {
        unlink(fifo.c_str());
        rmdir(dir.c_str());
    }
    // Everything read from `path` through open_text_input.
    static std::string read_all(const std::string &path) {
        FILE *in = open_text_input(path.c_str());
        if (!in) return "cannot open";
        std::string text;
        int c;
        while ((c = getc(in)) != EOF) text.push_back(static_cast<char>(c));
        fclose(in);
        return text;
    }
    std::string dir, fifo;
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A named pipe that nobody writes to is given up after five seconds.
TEST_F(Pipes, NamedPipeWithoutWriterIsNotWaitedForWithoutEnd) {
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto start = Clock::now();
    std::string message;
    try {
        read_all(fifo);
    } catch (const Fatal &f) {
        message = f.what();
    }
    EXPECT_EQ(message, fifo + ": No writer on this pipe after 5 seconds.\n");
    EXPECT_GE(seconds_since(start), 4.5);
    EXPECT_LT(seconds_since(start), 8);
}

// A writer that comes within the wait is read as usual, from its first byte on, however slowly
// it writes.
TEST_F(Pipes, NamedPipeWithLateWriterIsRead) {
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([this] {
        usleep(300000);
        int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        ssize_t ignored = write(fd, "Zone\n", 5);
        usleep(300000);
        ignored = write(fd, "    1 Z -\n", 10);
        (void)ignored;
        close(fd);
    });
    EXPECT_EQ(read_all(fifo), "Zone\n    1 Z -\n");
    writer.join();
}

// The pipe behind <(command) had its writer from the start: when it is gone without a word, the
// input is empty, at once.
TEST_F(Pipes, PipeWhoseWriterEndedIsEmpty) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[1]);
    auto start = Clock::now();
    EXPECT_EQ(read_all("/proc/self/fd/" + std::to_string(fds[0])), "");
    EXPECT_LT(seconds_since(start), 1);
    close(fds[0]);
}

}  // namespace
