// Codeplug image files: recognition by size and header, loading and saving.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "frontend/atomic_file.h"
#include "frontend/driver.h"
#include "frontend/registry.h"
#include "util/error.h"
#include "util/file.h"
#include "util/input.h"

namespace {

// Image sizes of the families. Where two families share a size, the first bytes of the file
// tell them apart.
constexpr long SIZE_HID = 131072;         // Baofeng RD-5R, Radioddity GD-77
constexpr long SIZE_MD380 = 262144;       // TYT MD-380 family, raw
constexpr long SIZE_MD380_CONT = 262709;  // ... in the maker's container form
constexpr long SIZE_UV380 = 851968;       // TYT MD-UV380 family, raw
constexpr long SIZE_UV380_CONT = 852533;  // ... in the maker's container form
constexpr long SIZE_D868UV = 1606528;     // Anytone family

struct HeaderMatch {
    long size;
    const char *header;
    RadioDriver *device;
};

const HeaderMatch header_table[] = {
    {SIZE_HID, "BF-5R", &radio_rd5r},        {SIZE_HID, "MD-760P", &radio_gd77},
    {SIZE_D868UV, "D868UVE", &radio_d868uv}, {SIZE_D868UV, "D878UV", &radio_d878uv},
    {SIZE_D868UV, "D6X2UV", &radio_dmr6x2},
};

RadioDriver *recognise(const char *path, FILE *img, off_t size) {
    switch (size) {
        case SIZE_MD380:
        case SIZE_MD380_CONT:
            return &radio_md380;
        case SIZE_UV380:
        case SIZE_UV380_CONT:
            return &radio_md_uv380;
        case SIZE_HID:
        case SIZE_D868UV:
            break;
        default:
            fatal("%s: Unrecognized file size %lld bytes.\n", path, static_cast<long long>(size));
    }

    char header[8];
    if (fread(header, 1, sizeof header, img) != sizeof header)
        fatal("%s: Cannot read header.\n", path);
    rewind(img);
    if (size == SIZE_HID && memcmp(header, "MD-760", 6) == 0 && header[6] != 'P')
        fatal("Old Radioddity GD-77 v2.6 image not supported!\n");
    for (const HeaderMatch &m : header_table) {
        if (m.size == size && memcmp(header, m.header, strlen(m.header)) == 0) return m.device;
    }
    fatal("%s: Unrecognized header '%.6s'\n", path, header);
}

// The image in the family's file form, as save_image writes it.
std::string image_file_bytes() {
    size_t size = 0;
    // The buffer is the stream's until it is closed, then ours to free.
    struct Buffer {
        char *data = nullptr;
        ~Buffer() { free(data); }
    } buffer;
    OwnedFile mem(open_memstream(&buffer.data, &size));
    if (!mem) throw std::bad_alloc();
    active_driver->save_image(active_driver, mem.get());
    if (fclose(mem.release()) != 0) throw std::bad_alloc();
    return std::string(buffer.data ? buffer.data : "", size);
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Whether the open file holds exactly `bytes`.
bool same_content(int fd, off_t size, const std::string &bytes) {
    if (size != static_cast<off_t>(bytes.size())) return false;
    std::string content(bytes.size(), '\0');
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = pread(fd, content.data() + done, content.size() - done, done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return content == bytes;
}

// "backup.img" taken at 2026-12-24 18:15:00 becomes "backup-20261224-181500.img"; a second one
// of the same second gets "-2", and so on.
std::string dated_name(const std::string &path, time_t when, int attempt) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        dot = path.size();
    char stamp[32] = "";
    struct tm local;
    if (localtime_r(&when, &local)) strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
    std::string name = path.substr(0, dot) + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + path.substr(dot);
}

[[noreturn]] void keep_failed(const std::string &path) {
    fatal("%s: cannot keep the previous backup: %s\n", path.c_str(), strerror(errno));
}

// Copies the open file to a new file `name`, which must not exist yet, with the old file's
// permission bits and modification time. False when `name` exists.
bool copy_to_new_file(int from, const struct stat &st, const std::string &name) {
    Descriptor to;
    to.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (to.fd < 0) {
        if (errno == EEXIST) return false;
        keep_failed(name);
    }
    char buffer[65536];
    off_t offset = 0;
    bool ok = true;
    for (;;) {
        ssize_t n = pread(from, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(to.fd, buffer + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
        offset += n;
    }
    timespec times[2] = {st.st_atim, st.st_mtim};
    if (ok) ok = fsync(to.fd) == 0 || errno == EINVAL || errno == EROFS;
    if (ok) futimens(to.fd, times);
    int saved = errno;
    if (close(to.fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    to.fd = -1;
    if (!ok) {
        unlink(name.c_str());
        errno = saved ? saved : EIO;
        keep_failed(name);
    }
    return true;
}

// Before a backup is replaced: an old one that differs from the new image is kept under a dated
// name, so that no backup is ever lost (a retry after a failed upload would otherwise replace
// the only good one with the half-written radio's memory). A symbolic link is replaced as any
// saved file is (the file it points to keeps its content).
void keep_previous_backup(const char *path, const std::string &image) {
    Descriptor old;
    old.fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old.fd < 0) {
        if (errno == ENOENT || errno == ELOOP) return;
        keep_failed(path);
    }
    struct stat st;
    if (fstat(old.fd, &st) != 0) keep_failed(path);
    if (!S_ISREG(st.st_mode) || same_content(old.fd, st.st_size, image)) return;
    for (int attempt = 1;; attempt++) {
        std::string name = dated_name(path, st.st_mtim.tv_sec, attempt);
        if (copy_to_new_file(old.fd, st, name)) {
            warn("Keep the previous backup as file '%s'.\n", name.c_str());
            return;
        }
    }
}

}  // namespace

bool radio_image_file_size(long size) {
    for (long s : {SIZE_HID, SIZE_MD380, SIZE_MD380_CONT, SIZE_UV380, SIZE_UV380_CONT, SIZE_D868UV})
        if (size == s) return true;
    return false;
}

void radio_read_image(const char *path) {
    warn("Read codeplug from file '%s'.\n", path);
    off_t size = 0;
    OwnedFile img(open_image_input(path, &size));
    if (!img) fatal_errno(path);
    active_driver = recognise(path, img.get(), size);
    active_driver->read_image(active_driver, img.get());
}

void radio_save_image(const char *path) {
    warn("Write codeplug to file '%s'.\n", path);
    AtomicFile out(path, "wb");
    active_driver->save_image(active_driver, out.file());
    out.commit();
}

void radio_save_backup(const char *path) {
    std::string image = image_file_bytes();
    keep_previous_backup(path, image);
    warn("Write codeplug to file '%s'.\n", path);
    AtomicFile out(path, "wb");
    fwrite(image.data(), 1, image.size(), out.file());
    out.commit();
}
