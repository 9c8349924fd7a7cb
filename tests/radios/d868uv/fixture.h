// Shared helpers of the D868UV family tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct RadioDriver;

namespace d868uv_test {

// Everything `print` writes to a stream, as a string.
template <typename Print>
std::string capture_stream(Print print) {
    char *data = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&data, &size);
    print(out);
    fclose(out);
    std::string text(data, size);
    free(data);
    return text;
}

// An image of the given model with every table empty and the other bytes scrambled.
void make_empty_image(const char *header);

// The printed script of the image in radio_image.
std::string print_script(RadioDriver *radio, int verbose);

// Applies script text through the script reader (via a temporary file).
void apply_script(RadioDriver *radio, const std::string &script);

}  // namespace d868uv_test
