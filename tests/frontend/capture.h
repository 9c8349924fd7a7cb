// Runs the command line in this process with standard output and error captured.
#pragma once

#include <string>
#include <vector>

#include "frontend/radio.h"
#include "tests/support/run.h"

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult run_cli(const std::vector<std::string> &args);

// A driver record named `name` without operations: a test fills in those it needs.
RadioDriver empty_driver(const char *name);

// A fresh temporary directory that is the current directory while the object lives.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    const std::string &path() const { return path_; }

  private:
    std::string path_;
    std::string old_;
};

using ww_test::read_file;
using ww_test::write_file;
