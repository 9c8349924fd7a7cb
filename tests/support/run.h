// Running programs from tests: a command with a time-out, its output and status captured, in a
// temporary directory of its own. Shared by every test that drives a program or the emulator.
#pragma once

#include <string>
#include <vector>

namespace ww_test {

struct RunOptions {
    std::string cwd;               // working directory; empty = the test's own
    std::vector<std::string> env;  // extra "NAME=value" entries for the child's environment
    std::string input;             // written to the child's standard input (then closed)
    double timeout_seconds = 20;   // the child's whole process group is killed after this
    bool stderr_terminal = false;  // standard error is a terminal (raw, 80 columns), not a pipe
    bool stdout_terminal = false;  // the same for standard output
};

struct RunResult {
    int status = -1;         // exit status; 128 + signal number when killed by a signal
    bool timed_out = false;  // killed because it ran past the time-out
    double seconds = 0;      // wall-clock time it took
    std::string out;         // everything written to standard output
    std::string err;         // everything written to standard error
};

// Runs argv[0] (searched in PATH when it has no slash) with the arguments after it. The child
// gets its own process group, standard input from `input`, and no other inherited descriptor.
RunResult run_command(const std::vector<std::string> &argv, const RunOptions &options = {});

// Path of a program built in this tree: "wavewright" or "ww-emulator". Empty when the program
// is not part of this build.
std::string program_path(const std::string &name);

// The emulator command line: ww-emulator EMULATOR_ARGS -- PROGRAM_ARGS.
std::vector<std::string> emulator_command(const std::vector<std::string> &emulator_args,
                                          const std::vector<std::string> &program_args);

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    // path()/name
    std::string file(const std::string &name) const;

  private:
    std::string path_;
};

// Whole-file helpers; they fail the current test (and return empty / do nothing) on errors.
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &data);

// Counts the lines of `text` that contain `needle`.
int count_lines(const std::string &text, const std::string &needle);
// The lines of `text` that contain `needle`, in order, without their newlines.
std::vector<std::string> matching_lines(const std::string &text, const std::string &needle);

}  // namespace ww_test
