// Byte-array field types for radio memory records.
//
// Records are declared as structs made only of these types, so they have alignment 1, no
// padding, and can be laid over the image buffer at any offset. Multi-byte integers are stored
// least significant byte first unless the type says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct u8_field {
    uint8_t v;
    uint8_t get() const { return v; }
    void set(uint8_t x) { v = x; }
};

struct le16 {
    uint8_t b[2];
    uint16_t get() const { return static_cast<uint16_t>(b[0] | b[1] << 8); }
    void set(uint16_t x) {
        b[0] = static_cast<uint8_t>(x);
        b[1] = static_cast<uint8_t>(x >> 8);
    }
};

struct le24 {
    uint8_t b[3];
    uint32_t get() const { return b[0] | b[1] << 8 | static_cast<uint32_t>(b[2]) << 16; }
    void set(uint32_t x) {
        b[0] = static_cast<uint8_t>(x);
        b[1] = static_cast<uint8_t>(x >> 8);
        b[2] = static_cast<uint8_t>(x >> 16);
    }
};

struct le32 {
    uint8_t b[4];
    uint32_t get() const {
        return b[0] | b[1] << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
    void set(uint32_t x) {
        for (int i = 0; i < 4; i++) b[i] = static_cast<uint8_t>(x >> (8 * i));
    }
};

struct be32 {
    uint8_t b[4];
    uint32_t get() const {
        return static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    }
    void set(uint32_t x) {
        for (int i = 0; i < 4; i++) b[i] = static_cast<uint8_t>(x >> (24 - 8 * i));
    }
};

// An array of N little-endian 16-bit slots (channel or contact numbers, text units).
template <int N>
struct le16_array {
    le16 slot[N];
    static constexpr int size = N;
    uint16_t get(int i) const { return slot[i].get(); }
    void set(int i, uint16_t x) { slot[i].set(x); }
    const uint8_t *bytes() const { return slot[0].b; }
    uint8_t *bytes() { return slot[0].b; }
};

// A text field of N UTF-16LE code units.
template <int N>
using utf16_text = le16_array<N>;

// A text field of N 8-bit characters.
template <int N>
struct ascii_text {
    uint8_t b[N];
    static constexpr int size = N;
};

// A record type overlaid on the image at a byte offset (records have alignment 1).
template <typename T>
T *record_at(uint8_t *image, size_t offset) {
    static_assert(alignof(T) == 1, "records must be byte arrays");
    return reinterpret_cast<T *>(image + offset);
}
template <typename T>
const T *record_at(const uint8_t *image, size_t offset) {
    static_assert(alignof(T) == 1, "records must be byte arrays");
    return reinterpret_cast<const T *>(image + offset);
}

// Reads and writes of a bit field inside one byte: `lsb` is the lowest bit, `width` its size.
constexpr unsigned get_bits(uint8_t byte, unsigned lsb, unsigned width) {
    return (byte >> lsb) & ((1u << width) - 1);
}
constexpr uint8_t set_bits(uint8_t byte, unsigned lsb, unsigned width, unsigned value) {
    unsigned mask = ((1u << width) - 1) << lsb;
    return static_cast<uint8_t>((byte & ~mask) | ((value << lsb) & mask));
}
