// A standard stream owned by the code that opened it: closed when the owner goes, on every way
// out of a function.
#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(FILE *f) const { fclose(f); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;
