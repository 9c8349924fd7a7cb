// Output files that replace their target only once they are completely written.
//
// The data goes to a temporary file in the target's directory; commit() checks every write and
// the close, then renames it over the target. A failure, a signal that came before the rename
// (Interrupted, util/interrupt.h), or destruction without commit removes the temporary file and
// leaves an existing target untouched. The new file takes the permission bits (& 0777) of a
// regular file it replaces, or those of a new file, unless it is given its own.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

class AtomicFile {
  public:
    // Throws Fatal with the system error for `path` when the temporary file cannot be made.
    AtomicFile(const char *path, const char *mode);
    // The same with the permission bits `permissions` (& 0777).
    AtomicFile(const char *path, const char *mode, mode_t permissions);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Throws the Fatal that saving `path` would end in when its temporary file cannot be made
    // there or the name is a directory; leaves nothing behind. For a quiet check before the
    // work whose result is saved there.
    static void check(const char *path);

    FILE *file() const { return file_; }
    // Throws Fatal naming the file when anything written did not reach the disk.
    void commit();
    // As commit(), but never over an existing file: when `path` exists by then, it is kept,
    // the temporary file removed, and the result is false.
    bool commit_new();

  private:
    void open(mode_t permissions, const char *mode);
    // Everything written reached the disk: 0, else the errno (EIO when none is known). Closes
    // the file.
    int finish();
    [[noreturn]] void failed(int error);

    std::string path_;
    std::string temp_;
    FILE *file_ = nullptr;
};
