// Captures what a printer writes to a stream, for comparison as a string.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

inline std::string printed(const std::function<void(FILE *)> &print) {
    char *data = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&data, &size);
    print(out);
    fclose(out);
    std::string text(data, size);
    free(data);
    return text;
}
