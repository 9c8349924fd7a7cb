// The operations of the families on the RD-5R code (the Baofeng RD-5R and the Radioddity
// GD-77), each taking the family's parameters, and the record builder both use.
#pragma once

#include <cstdio>

#include "frontend/driver/driver.h"
#include "frontend/driver/script_columns.h"
#include "radios/rd5r/layout.h"

// Image files.
int rd5r_is_compatible(const rd5r_family &f);
void rd5r_read_image(FILE *img);
void rd5r_save_image(FILE *img);

// Printer.
void rd5r_print_version(FILE *out);
void rd5r_print_config(const rd5r_family &f, const RadioDriver *radio, FILE *out, int verbose);
// How a scan list's priority and designated channels are stored: none 0, the selected channel
// 1, channel N as N + 1.
inline constexpr ChannelRefCode rd5r_channel_ref_code = {RD5R_REF_NONE, RD5R_REF_SELECTED, 1};

// The encoded columns of the channel and contact tables: the codes the records store, the words
// of the script and the values of the model, searched in order (codeplug/column_codes.h).
inline constexpr column_code<codeplug_power> rd5r_power_codes[] = {
    {1, "High", codeplug_power::high},
    {0, "Low", codeplug_power::low},
};
// Digital channels keep the criterion in the low two bits, where 3 shows as "???" and converts
// as Free, the politest criterion every radio has; analog channels show every code but 0 as
// Free.
inline constexpr column_code<codeplug_admit> rd5r_admit_codes[] = {
    {0, "-", codeplug_admit::always},
    {0, "Always", codeplug_admit::always},
    {1, "Free", codeplug_admit::channel_free},
    {2, "Color", codeplug_admit::color_code, CODE_DIGITAL, CODE_DIGITAL},
    {3, "???", codeplug_admit::channel_free, 0, CODE_DIGITAL},
    {CODE_OTHERS, "Free", codeplug_admit::channel_free, 0, CODE_ANALOG},
};
// The admit code of a channel as the table looks it up.
inline unsigned rd5r_admit_code(const rd5r_channel &ch, bool digital) {
    unsigned admit = ch.admit_criteria.get();
    return digital ? get_bits(admit, 0, 2) : admit;
}
inline constexpr column_code<int> rd5r_bandwidth_codes[] = {
    {0, "12.5", 12500},
    {1, "25", 25000},
};
// An RD-5R squelch level of 10 or more shows (and converts) as the radio's default, 5.
inline constexpr squelch_levels rd5r_squelch_levels = {9, 5};
inline constexpr timeout_steps rd5r_timeout = timeout_15s;
inline constexpr auto rd5r_call_codes = call_type_codes(
    rd5r_contact::TYPE_GROUP, rd5r_contact::TYPE_PRIVATE, rd5r_contact::TYPE_ALL, 3, "???");

// Parser and verifier.
void rd5r_parse_parameter(const char *name, const char *value);
int rd5r_parse_header(const RadioDriver *radio, const char *line);
int rd5r_parse_row(const rd5r_family &f, const RadioDriver *radio, int table, int first_row,
                   const char *line);
VerifyResult rd5r_verify_config(const rd5r_family &f);
// Every value of the records in use (frontend/driver/image_check.h).
void rd5r_check_image(const rd5r_family &f, ImageCheck &check);

// The values of one channel row in the family's own encoding, as the parser has checked them.
struct rd5r_channel_values {
    bool digital;
    uint32_t rx_freq, tx_freq;  // BCD words
    unsigned power_high;
    int scan_list;  // 0 none
    int tot_steps;  // time-out in steps of 15 seconds, 0 none
    unsigned rx_only;
    unsigned admit;  // admit_criteria
    // Digital rows.
    int color_code, time_slot, group_list, contact;
    // Analog rows.
    unsigned squelch;  // RD-5R level 0-9, GD-77 1 normal / 0 tight
    uint16_t rx_tone, tx_tone;
    unsigned bandwidth_25;
};
// Writes a channel row into the record of channel index 0-1023 as the script does (the name
// excepted) and marks the channel present; the bits a row does not set keep their value.
void rd5r_write_channel(const rd5r_family &f, int index, const rd5r_channel_values &v);

// Transfer (transfer.cpp): the codeplug over HID, and the programming stamp.
void rd5r_download(const rd5r_family &f);
void rd5r_upload();
// Only the transferred blocks that differ from the image as downloaded, then the end of the
// write.
ChangeCount rd5r_upload_changes(const uint8_t *baseline, int send);
// The upload (with a baseline, of the changed blocks only), then every block written read back
// before the end of the write.
WriteCheck rd5r_upload_checked(const uint8_t *baseline, const std::function<void()> &written);
void rd5r_update_timestamp(const RadioDriver *radio);

// The RadioDriver operations of one family, bound to its parameters.
template <const rd5r_family &F>
struct rd5r_ops {
    static void download(const RadioDriver *) { rd5r_download(F); }
    static void upload(const RadioDriver *) { rd5r_upload(); }
    static ChangeCount upload_changes(const RadioDriver *, const uint8_t *baseline, int send) {
        return rd5r_upload_changes(baseline, send);
    }
    static WriteCheck upload_checked(const RadioDriver *, const uint8_t *baseline,
                                     const std::function<void()> &written) {
        return rd5r_upload_checked(baseline, written);
    }
    static int is_compatible(const RadioDriver *) { return rd5r_is_compatible(F); }
    static void read_image(const RadioDriver *, FILE *img) { rd5r_read_image(img); }
    static void save_image(const RadioDriver *, FILE *img) { rd5r_save_image(img); }
    static void print_version(const RadioDriver *, FILE *out) { rd5r_print_version(out); }
    static void print_config(const RadioDriver *radio, FILE *out, int verbose) {
        rd5r_print_config(F, radio, out, verbose);
    }
    static VerifyResult verify_config(const RadioDriver *) { return rd5r_verify_config(F); }
    static void parse_parameter(const RadioDriver *, const char *name, const char *value) {
        rd5r_parse_parameter(name, value);
    }
    static int parse_row(const RadioDriver *radio, int table, int first_row, const char *line) {
        return rd5r_parse_row(F, radio, table, first_row, line);
    }
    static void check_image(const RadioDriver *, ImageCheck &check) { rd5r_check_image(F, check); }
};

// The one size of the families' image files.
inline constexpr long rd5r_file_sizes[] = {static_cast<long>(RD5R_IMAGE_SIZE)};

// A family on this code: its tag and name, this size, and what it refuses of an older form of
// its files (null: nothing).
constexpr RadioFamily rd5r_radio_family(const char *tag, const char *name,
                                        void (*refuse_header)(const uint8_t *head) = nullptr) {
    return {
        .tag = tag, .name = name, .image_sizes = rd5r_file_sizes, .refuse_header = refuse_header};
}

// One model's record: the family's operations with the model's name and codeplug adapter. Its
// image files start with the identifier the radio reports. Neither radio has a contacts
// database.
template <const rd5r_family &F>
constexpr RadioDriver rd5r_record(const char *name, const RadioFamily *family,
                                  const codeplug_family *codeplug) {
    return RadioDriver{
        .name = name,
        .family = family,
        .image_header = F.header,
        .download = rd5r_ops<F>::download,
        .upload = rd5r_ops<F>::upload,
        .is_compatible = rd5r_ops<F>::is_compatible,
        .read_image = rd5r_ops<F>::read_image,
        .save_image = rd5r_ops<F>::save_image,
        .print_version = rd5r_ops<F>::print_version,
        .print_config = rd5r_ops<F>::print_config,
        .verify_config = rd5r_ops<F>::verify_config,
        .parse_parameter = rd5r_ops<F>::parse_parameter,
        .parse_header = rd5r_parse_header,
        .parse_row = rd5r_ops<F>::parse_row,
        .update_timestamp = rd5r_update_timestamp,
        .write_csv = nullptr,
        .codeplug = codeplug,
        .upload_changes = rd5r_ops<F>::upload_changes,
        .upload_checked = rd5r_ops<F>::upload_checked,
        .check_image = rd5r_ops<F>::check_image,
    };
}
