// Codeplug image files: recognition by the families' sizes and headers, loading and saving.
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
#include "frontend/radio.h"
#include "util/error.h"
#include "util/file.h"
#include "util/input.h"

namespace {

bool has_file_size(const RadioFamily *family, long long size) {
    if (!family) return false;
    for (long s : family->image_sizes)
        if (s == size) return true;
    return false;
}

// The record an image file makes active. The families whose files come in this size are asked
// in the order of radio_table: a model whose header the file starts with; else the first record
// of a family whose files do not tell the model; else a family may refuse an older form of its
// files by their first bytes.
const RadioDriver *recognise(const char *path, FILE *img, off_t size) {
    bool known_size = false, headers = false;
    for (const RadioTableEntry *e = radio_table; e->ident; e++) {
        if (!has_file_size(e->device->family, size)) continue;
        known_size = true;
        headers = headers || e->device->image_header;
    }
    if (!known_size)
        fatal("%s: Unrecognized file size %lld bytes.\n", path, static_cast<long long>(size));

    uint8_t head[IMAGE_HEADER_BYTES] = {};
    if (headers) {
        if (fread(head, 1, sizeof head, img) != sizeof head)
            fatal("%s: Cannot read header.\n", path);
        rewind(img);
    }
    for (const RadioTableEntry *e = radio_table; e->ident; e++) {
        const char *header = e->device->image_header;
        if (has_file_size(e->device->family, size) && header &&
            memcmp(head, header, strlen(header)) == 0)
            return e->device;
    }
    for (const RadioTableEntry *e = radio_table; e->ident; e++)
        if (has_file_size(e->device->family, size) && !e->device->image_header) return e->device;
    for (const RadioTableEntry *e = radio_table; e->ident; e++)
        if (has_file_size(e->device->family, size) && e->device->family->refuse_header)
            e->device->family->refuse_header(head);
    fatal("%s: Unrecognized header '%.6s'\n", path, reinterpret_cast<const char *>(head));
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
// permission bits and modification time. The copy is written to a temporary file and renamed
// to `name` only when it is complete, so a copy cut short leaves no file under that name.
// False when `name` exists.
bool copy_to_new_file(int from, const struct stat &st, const std::string &name) {
    // A name already taken is known before anything is copied; the rename checks it again.
    struct stat taken;
    if (lstat(name.c_str(), &taken) == 0) return false;
    AtomicFile to(name.c_str(), "wb", st.st_mode);
    char buffer[65536];
    for (off_t offset = 0;;) {
        ssize_t n = pread(from, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) keep_failed(name);
        if (n == 0) break;
        if (fwrite(buffer, 1, static_cast<size_t>(n), to.file()) != static_cast<size_t>(n)) break;
        offset += n;
    }
    // The data is out of the stream before the times are set, so that nothing written later
    // changes them.
    if (fflush(to.file()) == 0) {
        timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(fileno(to.file()), times);
    }
    return to.commit_new();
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
    for (const RadioTableEntry *e = radio_table; e->ident; e++)
        if (has_file_size(e->device->family, size)) return true;
    return false;
}

void radio_read_image(const char *path) {
    warn("Read codeplug from file '%s'.\n", path);
    radio_load_image(path);
}

void radio_load_image(const char *path) {
    off_t size = 0;
    OwnedFile img(open_image_input(path, &size));
    if (!img) fatal_errno(path);
    active_driver = recognise(path, img.get(), size);
    active_driver->read_image(active_driver, img.get());
}

bool radio_text_file(const char *path) {
    FILE *file = fopen(path, "rb");
    if (!file) return false;
    unsigned char head[4096];
    size_t n = fread(head, 1, sizeof head, file);
    fclose(file);
    // A script or a CSV file: no zero byte, and few that are neither printable nor white space
    // (an image is mostly zeros, erased 0xFF or binary fields).
    size_t odd = 0;
    for (size_t i = 0; i < n; i++) {
        if (head[i] == 0) return false;
        if ((head[i] < 0x20 && !strchr("\t\n\v\f\r", head[i])) || head[i] == 0xFF) odd++;
    }
    return n > 0 && odd * 8 < n;
}

bool radio_image_file(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && radio_image_file_size(st.st_size) &&
           !radio_text_file(path);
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
