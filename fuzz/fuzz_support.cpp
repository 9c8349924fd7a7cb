/*
 * Prepares the state that fuzz targets start from. For each family, fixed_image() runs the base
 * script through the family's driver once and keeps both the raw image and the saved file;
 * restore() copies that image back into the global radio_image and selects the driver. InputFile
 * puts input bytes in a real file for code that needs a path, and null_stream() swallows output. A
 * failed setup aborts, so it cannot pass for a refused input.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "frontend/radio.h"
#include "util/error.h"

namespace ww_fuzz {

namespace {

// The entries written by fuzz/CMakeLists.txt, one per family.
const std::vector<Family> all_families = {
#define WW_FUZZ_FAMILY(name, model, header, base_script) {name, model, header, base_script},
#include "families.inc"
#undef WW_FUZZ_FAMILY
};

[[noreturn]] void give_up(const std::string &why) {
    fprintf(stderr, "fuzz: %s\n", why.c_str());
    abort();
}

}  // namespace

const std::vector<Family> &families() {
    return all_families;
}

const Family &family(const char *name) {
    for (const Family &f : all_families)
        if (strcmp(f.name, name) == 0) return f;
    give_up(std::string("no family ") + name);
}

const RadioDriver *driver_of(const Family &family) {
    for (const RadioTableEntry *e = radio_table; e->ident; e++)
        if (strcmp(e->device->name, family.model) == 0) return e->device;
    give_up(std::string("no model ") + family.model);
}

// The first call for a family overwrites radio_image and active_driver. The reference stays valid
// as other families are added, since a std::map does not move its elements.
const FixedImage &fixed_image(const Family &family) {
    static std::map<std::string, FixedImage> made;
    auto found = made.find(family.name);
    if (found != made.end()) return found->second;

    const RadioDriver *driver = driver_of(family);
    // Clears what another family left, so the image depends on this header and script alone.
    memset(radio_image, 0, sizeof radio_image);
    memcpy(radio_image, family.header, strlen(family.header));
    active_driver = driver;
    try {
        radio_parse_config(family.base_script);
        radio_verify_config();
    } catch (const Fatal &f) {
        give_up(std::string(family.base_script) + ": " + f.what());
    }
    FixedImage image;
    image.buffer.assign(radio_image, radio_image + sizeof radio_image);
    char *data = nullptr;
    size_t size = 0;
    FILE *file = open_memstream(&data, &size);
    driver->save_image(driver, file);
    // Closing the stream brings data and size up to date; they must not be read before.
    fclose(file);
    image.file.assign(data, data + size);
    free(data);
    return made.emplace(family.name, std::move(image)).first->second;
}

void restore(const Family &family) {
    // Fetched first, because building it changes the same globals that are set below.
    const FixedImage &image = fixed_image(family);
    memcpy(radio_image, image.buffer.data(), image.buffer.size());
    active_driver = driver_of(family);
}

InputFile::InputFile() {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/ww-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) give_up("cannot make a temporary directory");
    dir_ = dir;
    path_ = dir_ + "/input";
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0) give_up("cannot make " + path_);
}

InputFile::~InputFile() {
    close(fd_);
    unlink(path_.c_str());
    // rmdir removes only an empty directory, so the file goes first.
    rmdir(dir_.c_str());
}

void InputFile::write(const uint8_t *data, size_t size) {
    // Without this, a shorter input would keep the tail of a longer one before it.
    if (ftruncate(fd_, 0) != 0) give_up("cannot empty " + path_);
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) give_up("cannot write " + path_);
        done += static_cast<size_t>(n);
    }
}

// Opened once, shared by all callers and not theirs to close.
FILE *null_stream() {
    static FILE *null = fopen("/dev/null", "w");
    if (!null) give_up("cannot open /dev/null");
    return null;
}

}  // namespace ww_fuzz
