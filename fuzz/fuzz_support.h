// Shared by the fuzz targets: the families they run, their fixed images, and a file whose
// contents the targets replace for every input (the program reads scripts and images by path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct RadioDriver;

namespace ww_fuzz {

// One family as the fuzz targets know it (fuzz/CMakeLists.txt lists them).
struct Family {
    const char *name;         // short name: "uv380"
    const char *model;        // the record of radio_table used: "TYT MD-UV380"
    const char *header;       // the text its image files begin with; "" where the size tells
    const char *base_script;  // the script applied to an empty image to make the fixed image
};

// Every family, from the list in fuzz/CMakeLists.txt.
const std::vector<Family> &families();
const Family &family(const char *name);

// The record of a family's model.
const RadioDriver *driver_of(const Family &family);

// The family's fixed image: an all-zero image with the family's header, the base script
// applied. Returned as the whole image buffer (every byte a later run may touch) and as the
// image file a save writes.
struct FixedImage {
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> file;
};
const FixedImage &fixed_image(const Family &family);

// Puts a fixed image back into radio_image and makes its record active.
void restore(const Family &family);

// A file in a temporary directory whose contents are replaced for each input.
class InputFile {
  public:
    InputFile();
    ~InputFile();
    void write(const uint8_t *data, size_t size);
    const char *path() const { return path_.c_str(); }

  private:
    std::string dir_, path_;
    int fd_ = -1;
};

// /dev/null as a stream, for the printers.
FILE *null_stream();

}  // namespace ww_fuzz
