#include "frontend/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "util/error.h"
#include "util/interrupt.h"

namespace {

// The permission bits of the regular file being replaced, or the mode fopen() would give a new
// file. Never the set-user-ID, set-group-ID or sticky bit: the content is ours, not that of the
// program the old file may have been. A symbolic link is replaced by a regular file (the file
// it points to keeps its content), which gets the mode of a new file, not the link's 0777.
mode_t target_mode(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// What to do when a file could not be written for `error`: a hint line when the disk is full.
std::string disk_hint(int error) {
    if (error != ENOSPC && error != EDQUOT) return "";
    return hint("the disk is full: make room, or run the command in another directory.\n");
}

}  // namespace

AtomicFile::AtomicFile(const char *path, const char *mode) : path_(path) {
    temp_ = path_ + ".XXXXXX";
    int fd = mkstemp(temp_.data());
    if (fd < 0) {
        int saved = errno;
        temp_.clear();
        errno = saved;
        throw Fatal(errno_text(path) + disk_hint(saved));
    }
    if (fchmod(fd, target_mode(path_)) != 0 || !(file_ = fdopen(fd, mode))) {
        int saved = errno;
        close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        errno = saved;
        throw Fatal(errno_text(path) + disk_hint(saved));
    }
}

AtomicFile::~AtomicFile() {
    if (file_) fclose(file_);
    if (!temp_.empty()) unlink(temp_.c_str());
}

void AtomicFile::commit() {
    bool ok = fflush(file_) == 0 && !ferror(file_);
    int saved = errno;
    if (ok) {
        ok = fsync(fileno(file_)) == 0 || errno == EINVAL || errno == EROFS;
        saved = errno;
    }
    int closed = fclose(file_);
    file_ = nullptr;
    if (ok && closed != 0) {
        ok = false;
        saved = errno;
    }
    // A signal that came while the file was written: the target stays as it was.
    if (ok && interrupt_pending()) {
        unlink(temp_.c_str());
        temp_.clear();
        interrupt_check();
    }
    if (ok && rename(temp_.c_str(), path_.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temp_.c_str());
        temp_.clear();
        fatal("%s: cannot write file: %s\n%s", path_.c_str(), strerror(saved ? saved : EIO),
              disk_hint(saved).c_str());
    }
    temp_.clear();
}
