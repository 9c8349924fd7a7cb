// Output files that replace their target only once they are completely written.
//
// The data goes to a temporary file in the target's directory; commit() checks every write and
// the close, then renames it over the target. A failure, a signal that came before the rename
// (Interrupted, util/interrupt.h), or destruction without commit removes the temporary file and
// leaves an existing target untouched. The new file takes the permission bits (& 0777) of a
// regular file it replaces, or those of a new file.
#pragma once

#include <cstdio>
#include <string>

class AtomicFile {
  public:
    // Throws Fatal with the system error for `path` when the temporary file cannot be made.
    AtomicFile(const char *path, const char *mode);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    FILE *file() const { return file_; }
    // Throws Fatal naming the file when anything written did not reach the disk.
    void commit();

  private:
    std::string path_;
    std::string temp_;
    FILE *file_ = nullptr;
};
