// The operations of the families built on the MD-UV380 code (the MD-UV380 and MD-380
// families), each taking the family's parameters, and the record builder both families use.
#pragma once

#include <cstdio>
#include <span>

#include "codeplug/family.h"
#include "frontend/driver/driver.h"
#include "frontend/driver/script_columns.h"
#include "radios/uv380/layout.h"

// Image files (raw and container form).
int uv380_is_compatible(const RadioDriver *radio);
void uv380_read_image(const uv380_family &f, FILE *img);
void uv380_save_image(const uv380_family &f, FILE *img);

// Printer.
void uv380_print_version(FILE *out);
void uv380_print_config(const uv380_family &f, const RadioDriver *radio, FILE *out, int verbose);
// How a scan list's priority and designated channels are stored: none 0xFFFF, the selected
// channel 0, channel N as N.
inline constexpr ChannelRefCode uv380_channel_ref_code = {UV380_CH_NONE, UV380_CH_SELECTED, 0};

// The encoded columns of the channel and contact tables: the codes the records store, the words
// of the script and the values of the model, searched in order (codeplug/column_codes.h).
// Power in byte 30 (the MD-UV380 family), where 1 shows as Low too, or in bit 5 of byte 4 (the
// MD-380 family).
inline constexpr column_code<codeplug_power> uv380_power_codes[] = {
    {3, "High", codeplug_power::high},
    {2, "Mid", codeplug_power::mid},
    {0, "Low", codeplug_power::low},
    {1, "Low", codeplug_power::low, 0},
};
inline constexpr column_code<codeplug_power> uv380_power_bit_codes[] = {
    {1, "High", codeplug_power::high},
    {0, "Low", codeplug_power::low},
};
inline std::span<const column_code<codeplug_power>> uv380_power_table(const uv380_family &f) {
    if (f.power == uv380_power_field::byte30_low_mid_high) return uv380_power_codes;
    return uv380_power_bit_codes;
}
// The power code a channel holds, in the family's field.
inline unsigned uv380_power_code(const uv380_family &f, const uv380_channel &ch) {
    return f.power == uv380_power_field::byte30_low_mid_high ? ch.power() : ch.power_high();
}
// Every code prints alike in both channel tables; Tone reads only in analog rows, Color only in
// digital ones.
inline constexpr column_code<codeplug_admit> uv380_admit_codes[] = {
    {0, "-", codeplug_admit::always},
    {0, "Always", codeplug_admit::always},
    {1, "Free", codeplug_admit::channel_free},
    {2, "Tone", codeplug_admit::tone, CODE_ANALOG},
    {3, "Color", codeplug_admit::color_code, CODE_DIGITAL},
};
inline constexpr column_code<int> uv380_bandwidth_codes[] = {
    {0, "12.5", 12500},
    {1, "20", 20000},
    {2, "25", 25000},
    {3, "25", 25000, 0},
};
// A squelch level above 9 shows as 1, what the radio gives a new channel.
inline constexpr squelch_levels uv380_squelch_levels = {9, 1};
inline constexpr timeout_steps uv380_timeout = timeout_15s;
inline constexpr auto uv380_call_codes = call_type_codes(
    uv380_contact::TYPE_GROUP, uv380_contact::TYPE_PRIVATE, uv380_contact::TYPE_ALL, 0, "-");

// Parser and verifier.
void uv380_parse_parameter(const uv380_family &f, const RadioDriver *radio, const char *name,
                           const char *value);
int uv380_parse_header(const RadioDriver *radio, const char *line);
int uv380_parse_row(const uv380_family &f, const RadioDriver *radio, int table, int first_row,
                    const char *line);
VerifyResult uv380_verify_config(const uv380_family &f);
// Every value of the records in use (frontend/driver/image_check.h).
void uv380_check_image(const uv380_family &f, ImageCheck &check);

// The values of one channel row in the family's own encoding, as the parser has checked them.
struct uv380_channel_values {
    bool digital;
    uint32_t rx_freq, tx_freq;  // BCD words
    unsigned power;  // byte 30 (0 low, 2 mid, 3 high), or bit 5 of byte 4 (0 low, 1 high)
    int scan_list;   // 0 none
    int timeout;     // seconds, a multiple of 15
    unsigned rx_only;
    unsigned admit;  // admit_criteria
    // Digital rows.
    int color_code, time_slot, group_list, contact;
    // Analog rows.
    unsigned squelch;  // level 0-9, or 1 normal / 0 tight
    uint16_t rx_tone, tx_tone;
    unsigned width;  // bandwidth field
};
// Writes a channel row into its record as the script does (the name excepted); the bits and
// bytes a row does not set keep their value.
void uv380_write_channel(const uv380_family &f, uv380_channel &ch, const uv380_channel_values &v);

// Stamps the last-programmed date and the programming-software version (same offsets in both
// families).
void uv380_update_timestamp(const RadioDriver *radio);

// The RadioDriver operations of one family, bound to its parameters.
template <const uv380_family &F>
struct uv380_ops {
    static void read_image(const RadioDriver *, FILE *img) { uv380_read_image(F, img); }
    static void save_image(const RadioDriver *, FILE *img) { uv380_save_image(F, img); }
    static void print_version(const RadioDriver *, FILE *out) { uv380_print_version(out); }
    static void print_config(const RadioDriver *radio, FILE *out, int verbose) {
        uv380_print_config(F, radio, out, verbose);
    }
    static VerifyResult verify_config(const RadioDriver *) { return uv380_verify_config(F); }
    static void parse_parameter(const RadioDriver *radio, const char *name, const char *value) {
        uv380_parse_parameter(F, radio, name, value);
    }
    static int parse_row(const RadioDriver *radio, int table, int first_row, const char *line) {
        return uv380_parse_row(F, radio, table, first_row, line);
    }
    static void check_image(const RadioDriver *, ImageCheck &check) { uv380_check_image(F, check); }
};

// The sizes of a family's image files: the raw image and the makers' container.
template <const uv380_family &F>
inline constexpr long uv380_file_sizes[] = {static_cast<long>(F.image_size), F.container_size};

// One model's record: the family's operations with the model's name and transfer functions.
// The files of these families do not tell the model: a file is taken for the family's first
// record.
template <const uv380_family &F>
constexpr RadioDriver uv380_record(
    const char *name, const RadioFamily *family, void (*download)(const RadioDriver *),
    void (*upload)(const RadioDriver *),
    ChangeCount (*upload_changes)(const RadioDriver *, const uint8_t *, int),
    decltype(RadioDriver::upload_checked) upload_checked,
    void (*write_csv)(const RadioDriver *, FILE *), void (*read_csv)(const RadioDriver *, FILE *),
    const codeplug_family *codeplug) {
    return RadioDriver{
        .name = name,
        .family = family,
        .image_header = nullptr,
        .download = download,
        .upload = upload,
        .is_compatible = uv380_is_compatible,
        .read_image = uv380_ops<F>::read_image,
        .save_image = uv380_ops<F>::save_image,
        .print_version = uv380_ops<F>::print_version,
        .print_config = uv380_ops<F>::print_config,
        .verify_config = uv380_ops<F>::verify_config,
        .parse_parameter = uv380_ops<F>::parse_parameter,
        .parse_header = uv380_parse_header,
        .parse_row = uv380_ops<F>::parse_row,
        .update_timestamp = uv380_update_timestamp,
        .write_csv = write_csv,
        .codeplug = codeplug,
        .upload_changes = upload_changes,
        .upload_checked = upload_checked,
        .read_csv = read_csv,
        .check_image = uv380_ops<F>::check_image,
    };
}
