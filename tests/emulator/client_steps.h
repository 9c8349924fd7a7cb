// Shared helpers of the emulator's test clients: each client runs the steps named on its
// command line in order ("name=arg:arg") and exits 1 at the first one that fails.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace client {

[[noreturn]] inline void fail(const std::string &step, const std::string &why) {
    std::fprintf(stderr, "FAIL %s: %s\n", step.c_str(), why.c_str());
    std::exit(1);
}

inline std::vector<std::string> args_of(const std::string &step) {
    std::vector<std::string> args;
    size_t eq = step.find('=');
    if (eq == std::string::npos) return args;
    size_t start = eq + 1;
    for (;;) {
        size_t colon = step.find(':', start);
        args.push_back(step.substr(start, colon - start));
        if (colon == std::string::npos) return args;
        start = colon + 1;
    }
}

inline std::string name_of(const std::string &step) {
    return step.substr(0, step.find('='));
}

inline uint64_t number(const std::string &text) {
    return std::strtoull(text.c_str(), nullptr, 0);
}

inline std::vector<uint8_t> from_hex(const std::string &text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string to_hex(const uint8_t *bytes, size_t n) {
    std::string text;
    char piece[4];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(piece, sizeof piece, "%02x", bytes[i]);
        text += piece;
    }
    return text;
}

// n bytes of a file from offset, for comparing what the radio returns with what was loaded.
inline std::vector<uint8_t> file_bytes(const std::string &step, const std::string &path,
                                       uint64_t offset, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), {});
    if (offset + n > all.size()) fail(step, "file " + path + " too short");
    return {all.begin() + offset, all.begin() + offset + n};
}

inline void expect_bytes(const std::string &step, const uint8_t *got,
                         const std::vector<uint8_t> &want) {
    for (size_t i = 0; i < want.size(); i++)
        if (got[i] != want[i])
            fail(step, "byte " + std::to_string(i) + " is " + std::to_string(got[i]) +
                           ", expected " + std::to_string(want[i]));
}

}  // namespace client
