/*
 * Runs the program's main function inside the test process and returns its status and both output
 * streams, and moves tests into a directory of their own. run_cli points descriptors 1 and 2 at
 * temporary files, calls wavewright_main, restores them and reads the files through slurp.
 * Descriptors, getopt's state and the current directory belong to the whole process, so nothing
 * here may run on parallel threads.
 */
#include "tests/frontend/capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "frontend/cli.h"

namespace {

std::string slurp(FILE *f) {
    std::string text;
    // The writes went through a duplicate descriptor that shares this file's offset, so reading
    // would otherwise start at the end.
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

}  // namespace

CliResult run_cli(const std::vector<std::string> &args) {
    std::vector<std::string> copy = args;
    copy.insert(copy.begin(), "wavewright");
    std::vector<char *> argv;
    // Pointers are taken only after the insert above, which may move the strings.
    for (std::string &a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    fflush(stdout);
    fflush(stderr);
    FILE *out = tmpfile(), *err = tmpfile();
    int saved_out = dup(1), saved_err = dup(2);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    optind = 0;  // a full restart of getopt for every run
    int status = wavewright_main(static_cast<int>(copy.size()), argv.data());
    // Buffered text must reach the temporary files before the descriptors are put back.
    fflush(stdout);
    fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    CliResult r{status, slurp(out), slurp(err)};
    fclose(out);
    fclose(err);
    return r;
}

RadioDriver empty_driver(const char *name) {
    return {
        .name = name,
        .download = nullptr,
        .upload = nullptr,
        .is_compatible = nullptr,
        .read_image = nullptr,
        .save_image = nullptr,
        .print_version = nullptr,
        .print_config = nullptr,
        .verify_config = nullptr,
        .parse_parameter = nullptr,
        .parse_header = nullptr,
        .parse_row = nullptr,
        .update_timestamp = nullptr,
        .write_csv = nullptr,
    };
}

ScratchDir::ScratchDir() {
    char tmpl[] = "/tmp/ww-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    // Leave the directory before deleting it.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
}
