// Image-file recognition and loading, then the printer and the verifier on what was loaded.
//
// An input describes a file: its first byte chooses a family's fixed image file, of its own
// size or of a neighbouring one (the container forms of the TYT families are 565 bytes longer;
// one byte more or less must be refused), or, past those choices, the rest of the input is the
// whole file. After the first byte come patches: a 24-bit offset (little-endian, taken modulo
// the file size), a length byte and that many bytes written there.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/radio.h"
#include "fuzz/fuzz_support.h"
#include "util/error.h"

namespace {

constexpr long size_changes[] = {0, 565, -1, 1};
constexpr size_t choices_per_family = sizeof size_changes / sizeof size_changes[0];

std::vector<uint8_t> file_of(const uint8_t *data, size_t size) {
    const auto &families = ww_fuzz::families();
    size_t choice = data[0];
    if (choice >= families.size() * choices_per_family) return {data + 1, data + size};

    const ww_fuzz::FixedImage &image = ww_fuzz::fixed_image(families[choice / choices_per_family]);
    std::vector<uint8_t> file = image.file;
    file.resize(file.size() + size_changes[choice % choices_per_family], 0);
    for (size_t at = 1; at + 4 <= size;) {
        size_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % file.size();
        size_t length = data[at + 3];
        at += 4;
        for (size_t i = 0; i < length && at < size; i++, at++)
            file[(offset + i) % file.size()] = data[at];
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static ww_fuzz::InputFile image;
    if (size == 0) return 0;
    // Build every fixed image before the first input, so that each run starts the same.
    for (const ww_fuzz::Family &f : ww_fuzz::families()) ww_fuzz::fixed_image(f);

    std::vector<uint8_t> file = file_of(data, size);
    image.write(file.data(), file.size());
    memset(radio_image, 0, sizeof radio_image);  // as at the start of a run
    active_driver = nullptr;
    try {
        radio_read_image(image.path());
        radio_print_version(ww_fuzz::null_stream());
        radio_print_config(ww_fuzz::null_stream(), 1);
        active_driver->verify_config(active_driver);
    } catch (const Fatal &) {
    }
    return 0;
}
