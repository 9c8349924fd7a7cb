#include "util/input.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "util/error.h"
#include "util/interrupt.h"

namespace {

constexpr int WRITER_WAIT_SECONDS = 5;
constexpr int WRITER_POLL_MS = 50;

// Closes the descriptor unless it was handed on.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    int release() {
        int n = fd;
        fd = -1;
        return n;
    }
};

int open_nonblocking(const char *path) {
    // Non-blocking, so that opening a named pipe never waits for its writer.
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// A pipe made by pipe(2), such as the one behind <(command), had its writer from the start; a
// named pipe may have none yet.
bool is_named_pipe(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
    struct statfs fs;
    return fstatfs(fd, &fs) != 0 || fs.f_type != PIPEFS_MAGIC;
}

// Waits for a writer of a named pipe. Returns the first byte when one came, -1 when there is a
// writer with nothing written yet or when a writer came and went without writing (an empty
// input).
int wait_for_writer(int fd, const char *path) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(WRITER_WAIT_SECONDS);
    for (;;) {
        unsigned char byte;
        ssize_t n = read(fd, &byte, 1);
        if (n == 1) return byte;
        // With a writer and no data yet the read would block: from here on it may.
        if (n < 0 && errno != EINTR) return -1;
        interrupt_check();
        if (std::chrono::steady_clock::now() >= deadline)
            fatal("%s: No writer on this pipe after %d seconds.\n", path, WRITER_WAIT_SECONDS);
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, WRITER_POLL_MS) > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN))
            return -1;
    }
}

FILE *blocking_stream(Descriptor &d, const char *mode) {
    int flags = fcntl(d.fd, F_GETFL);
    if (flags < 0 || fcntl(d.fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return nullptr;
    FILE *f = fdopen(d.fd, mode);
    if (f) d.release();
    return f;
}

}  // namespace

FILE *open_text_input(const char *path) {
    Descriptor d{open_nonblocking(path)};
    if (d.fd < 0) return nullptr;
    int first = is_named_pipe(d.fd) ? wait_for_writer(d.fd, path) : -1;
    FILE *f = blocking_stream(d, "r");
    if (f && first >= 0) ungetc(first, f);
    return f;
}

FILE *open_image_input(const char *path, off_t *size) {
    Descriptor d{open_nonblocking(path)};
    if (d.fd < 0) return nullptr;
    struct stat st;
    if (fstat(d.fd, &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) fatal("%s: Not a regular file.\n", path);
    *size = st.st_size;
    return blocking_stream(d, "rb");
}

LineRead read_bounded_line(FILE *in, std::string &line, size_t max) {
    line.clear();
    int c;
    // A script is read by this thread alone; the unlocked form saves a call per character.
    while ((c = getc_unlocked(in)) != EOF && c != '\n') {
        if (line.size() == max) return LineRead::too_long;
        line.push_back(static_cast<char>(c));
    }
    // A read that failed half-way through a line leaves no line to act on.
    if (c == EOF && (line.empty() || ferror(in))) return LineRead::end;
    return LineRead::line;
}
