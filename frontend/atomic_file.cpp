#include "frontend/atomic_file.h"

#include <fcntl.h>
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
    open(target_mode(path_), mode);
}

AtomicFile::AtomicFile(const char *path, const char *mode, mode_t permissions) : path_(path) {
    open(permissions & 0777, mode);
}

void AtomicFile::open(mode_t permissions, const char *mode) {
    temp_ = path_ + ".XXXXXX";
    int fd = mkstemp(temp_.data());
    if (fd < 0) {
        int saved = errno;
        temp_.clear();
        errno = saved;
        throw Fatal(errno_text(path_.c_str()) + disk_hint(saved));
    }
    if (fchmod(fd, permissions) != 0 || !(file_ = fdopen(fd, mode))) {
        int saved = errno;
        close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        errno = saved;
        throw Fatal(errno_text(path_.c_str()) + disk_hint(saved));
    }
}

void AtomicFile::check(const char *path) {
    { AtomicFile probe(path, "wb"); }
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        fatal("%s: cannot write file: %s\n", path, strerror(EISDIR));
}

AtomicFile::~AtomicFile() {
    if (file_) fclose(file_);
    if (!temp_.empty()) unlink(temp_.c_str());
}

int AtomicFile::finish() {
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
    return ok ? 0 : saved ? saved : EIO;
}

void AtomicFile::failed(int error) {
    unlink(temp_.c_str());
    temp_.clear();
    fatal("%s: cannot write file: %s\n%s", path_.c_str(), strerror(error ? error : EIO),
          disk_hint(error).c_str());
}

void AtomicFile::commit() {
    int error = finish();
    if (error == 0 && rename(temp_.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) failed(error);
    temp_.clear();
}

bool AtomicFile::commit_new() {
    int error = finish();
    bool linked = false;
    if (error == 0 &&
        renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        // A file system that cannot rename this way: a hard link under the new name does the
        // same, and fails just as well when the name is taken.
        if (error == EINVAL || error == ENOSYS) {
            linked = link(temp_.c_str(), path_.c_str()) == 0;
            error = linked ? 0 : errno;
        }
    }
    if (error == EEXIST) {
        unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (error != 0) failed(error);
    if (linked) unlink(temp_.c_str());
    temp_.clear();
    return true;
}
