/*
 * Runs a command as a child process and returns its output, status and running time, with helpers
 * for temporary files and for picking lines out of text. run_command sets up a channel per
 * standard stream, forks, feeds the input, polls both outputs until they end or the deadline
 * passes, and then collects the status. Both outputs share one loop because a child blocked on a
 * full pipe that nobody reads would never finish the other. Problems on the test's side are
 * recorded with ADD_FAILURE, which fails the test but lets it continue.
 */
#include "tests/support/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace ww_test {

namespace {

// For the child between fork and exec: drops descriptors that other code in the test process
// opened without close-on-exec. The limit may be unknown (-1) or huge, so the loop is capped at
// 65536.
void close_inherited_descriptors() {
    long max = sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536) max = 65536;
    for (int fd = 3; fd < max; fd++) close(fd);
}

// Reads what is available on fd into text; false at end of file.
bool drain(int fd, std::string &text) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<size_t>(n));
        return true;
    }
    // A read that was interrupted or found nothing leaves the stream open. Zero bytes or another
    // error, such as a terminal's EIO, ends it.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// A pseudo-terminal whose bytes pass unchanged (no line-end translation), 80 columns wide.
// Returns false when none can be had.
bool open_terminal(int &master, int &slave) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0) return false;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    termios mode{};
    tcgetattr(slave, &mode);
    // Without raw mode the terminal would turn each line feed into CR LF, and the captured text
    // would differ from what the program wrote.
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ioctl(slave, TIOCSWINSZ, &size);
    return true;
}

}  // namespace

RunResult run_command(const std::vector<std::string> &argv, const RunOptions &options) {
    RunResult result;
    if (argv.empty()) {
        ADD_FAILURE() << "run_command: empty command";
        return result;
    }
    // Close-on-exec matters for the parent's ends: a program holding a copy of the write end of
    // its own input would never see end of file. dup2 leaves the flag off on the copies the child
    // keeps as 0, 1 and 2.
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) < 0 || pipe2(out_pipe, O_CLOEXEC) < 0 ||
        pipe2(err_pipe, O_CLOEXEC) < 0) {
        ADD_FAILURE() << "run_command: pipe: " << strerror(errno);
        return result;
    }
    // Standard error (or output) on a terminal: the child writes to the slave side, we read the
    // master side in place of the pipe (it reports EIO, the end, once the child's side is
    // closed).
    for (int *stream : {options.stdout_terminal ? out_pipe : nullptr,
                        options.stderr_terminal ? err_pipe : nullptr}) {
        if (!stream) continue;
        int master = -1, slave = -1;
        if (!open_terminal(master, slave)) {
            ADD_FAILURE() << "run_command: no pseudo-terminal: " << strerror(errno);
            return result;
        }
        // From here on [0] is read by the parent and [1] written by the child, just as with a
        // pipe, so the code below need not tell them apart.
        close(stream[0]);
        close(stream[1]);
        stream[0] = master;
        stream[1] = slave;
    }

    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "run_command: fork: " << strerror(errno);
        return result;
    }
    if (pid == 0) {
        // A group of its own lets the timeout's kill(-pid) reach processes the command has started
        // in turn, without hitting the test itself.
        setpgid(0, 0);
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close_inherited_descriptors();
        // Status 126 means the directory could not be entered, 127 below that the program could
        // not be started. _exit skips the exit handlers and stream buffers copied from the test
        // process.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) < 0) _exit(126);
        for (const std::string &entry : options.env) putenv(const_cast<char *>(entry.c_str()));
        std::vector<char *> args;
        for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        fprintf(stderr, "run_command: cannot run %s: %s\n", args[0], strerror(errno));
        _exit(127);
    }
    setpgid(pid, pid);  // also here, so that the group exists before any kill
    // The parent has to give up the child's ends: while it held a write end open, the loop below
    // would never see that output end.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // Standard input is small: write it at once and close, so the child sees end of file.
    signal(SIGPIPE, SIG_IGN);
    if (!options.input.empty()) {
        ssize_t ignored = write(in_pipe[1], options.input.data(), options.input.size());
        (void)ignored;
    }
    close(in_pipe[1]);

    auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(options.timeout_seconds));
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
        // poll skips a negative descriptor, so a stream that has ended drops out while the other
        // keeps its place in the array.
        pollfd fds[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                         {err_open ? err_pipe[0] : -1, POLLIN, 0}};
        int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) break;
        // Zero means the time ran out, which the next round finds in `left`; an interrupted call
        // also comes here and is retried with the remaining time.
        if (ready <= 0) continue;
        if (out_open && fds[0].revents) out_open = drain(out_pipe[0], result.out);
        if (err_open && fds[1].revents) err_open = drain(err_pipe[0], result.err);
    }

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (result.timed_out) {
        // Collect what the killed group had written before it died, without waiting for a
        // straggler that may still hold the pipes.
        for (int fd : {out_pipe[0], err_pipe[0]}) {
            fcntl(fd, F_SETFL, O_NONBLOCK);
            std::string &text = fd == out_pipe[0] ? result.out : result.err;
            char buffer[4096];
            ssize_t n;
            while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A signal is reported as a shell does it: a command killed at the timeout by SIGKILL gives
    // 128 + 9 = 137.
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.status = 128 + WTERMSIG(wstatus);
    return result;
}

std::string program_path(const std::string &name) {
#ifdef WW_WAVEWRIGHT_PATH
    if (name == "wavewright") return WW_WAVEWRIGHT_PATH;
#endif
#ifdef WW_EMULATOR_PATH
    if (name == "ww-emulator") return WW_EMULATOR_PATH;
#endif
    return "";
}

std::vector<std::string> emulator_command(const std::vector<std::string> &emulator_args,
                                          const std::vector<std::string> &program_args) {
    std::vector<std::string> argv = {program_path("ww-emulator")};
    argv.insert(argv.end(), emulator_args.begin(), emulator_args.end());
    argv.push_back("--");
    argv.insert(argv.end(), program_args.begin(), program_args.end());
    return argv;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ww-test-XXXXXX").string();
    // mkdtemp writes the chosen characters over the six X's in pattern itself, so path_ is taken
    // only afterwards.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp: " << strerror(errno);
    path_ = pattern;
}

TempDir::~TempDir() {
    // Passing an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string &name) const {
    return path_ + "/" + name;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return "";
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::vector<std::string> matching_lines(const std::string &text, const std::string &needle) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.find(needle) != std::string::npos) lines.push_back(line);
    return lines;
}

int count_lines(const std::string &text, const std::string &needle) {
    return static_cast<int>(matching_lines(text, needle).size());
}

std::string without_hints(const std::string &err) {
    std::string text = err;
    for (;;) {
        // Finds the start of the last line; size - 2 steps over the final newline. For the lines
        // "Bad" and "hint: a", 12 characters with their newlines, the search from 10 finds the
        // newline at 3, the hint at 4 is cut, and "Bad" ends the loop. A hint with another kind of
        // line after it stays.
        size_t start = text.size() > 1 ? text.rfind('\n', text.size() - 2) : std::string::npos;
        start = start == std::string::npos ? 0 : start + 1;
        if (text.compare(start, 6, "hint: ") != 0 || text.empty()) return text;
        text.erase(start);
    }
}

std::vector<std::string> hints_of(const std::string &err) {
    // without_hints returns a leading part of err, so its length marks where the removed tail
    // begins; hints further up are not listed.
    return matching_lines(err.substr(without_hints(err).size()), "hint: ");
}

}  // namespace ww_test
