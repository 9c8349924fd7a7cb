// The operations of the Anytone D868UV family, which its three records share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "codeplug/column_codes.h"
#include "frontend/driver/driver.h"
#include "frontend/driver/script_columns.h"
#include "radios/d868uv/layout.h"

// The encoded columns: the codes the records store, the words of the script and the values of
// the model, in the order they are searched (column_codes.h).
inline constexpr column_code<codeplug_power> d868uv_power_codes[] = {
    {d868uv_channel::POWER_LOW, "Low", codeplug_power::low},
    {d868uv_channel::POWER_MID, "Mid", codeplug_power::mid},
    {d868uv_channel::POWER_HIGH, "High", codeplug_power::high},
    {d868uv_channel::POWER_TURBO, "Turbo", codeplug_power::turbo},
};
// Digital and analog channels read and print codes 2 and 3 differently. The radio's own software
// may leave 2 in an analog channel, which is Tone as well.
inline constexpr column_code<codeplug_admit> d868uv_admit_codes[] = {
    {d868uv_channel::ADMIT_ALWAYS, "-", codeplug_admit::always},
    {d868uv_channel::ADMIT_ALWAYS, "Always", codeplug_admit::always},
    {d868uv_channel::ADMIT_FREE, "Free", codeplug_admit::channel_free},
    {d868uv_channel::ADMIT_NCOLOR, "NColor", codeplug_admit::other_color_code, CODE_DIGITAL,
     CODE_DIGITAL},
    {d868uv_channel::ADMIT_COLOR, "Color", codeplug_admit::color_code, CODE_DIGITAL, CODE_DIGITAL},
    {d868uv_channel::ADMIT_TONE, "Tone", codeplug_admit::tone, CODE_ANALOG, CODE_ANALOG},
    {2, "Tone", codeplug_admit::tone, 0, CODE_ANALOG},
};
inline constexpr column_code<int> d868uv_bandwidth_codes[] = {
    {0, "12.5", 12500},
    {1, "25", 25000},
};
inline constexpr auto d868uv_call_codes =
    call_type_codes(d868uv_contact::CALL_GROUP, d868uv_contact::CALL_PRIVATE,
                    d868uv_contact::CALL_ALL, 3, "Unknown");
// The incoming call alert: what the TYT and Baofeng scripts take for their receive tone flag,
// and "Online".
inline constexpr column_code<codeplug_alert> d868uv_alert_codes[] = {
    {d868uv_contact::ALERT_NONE, "-", codeplug_alert::none},
    {d868uv_contact::ALERT_NONE, "No", codeplug_alert::none},
    {d868uv_contact::ALERT_RING, "+", codeplug_alert::ring},
    {d868uv_contact::ALERT_RING, "Yes", codeplug_alert::ring},
    {d868uv_contact::ALERT_ONLINE, "Online", codeplug_alert::online},
    {3, "Unknown", codeplug_alert::unknown, 0},
};
// A scan list's designated transmit channel: "-" reads as Sel only when it is the whole word;
// every code but Last prints as Sel.
inline constexpr column_code<codeplug_channel_ref::kind_t> d868uv_tx_channel_codes[] = {
    {d868uv_scanlist::TXDESIG_LAST, "Last", codeplug_channel_ref::last},
    {d868uv_scanlist::TXDESIG_SELECTED, "Sel", codeplug_channel_ref::selected},
    {d868uv_scanlist::TXDESIG_SELECTED, "-", codeplug_channel_ref::selected, CODE_ANY_ROW, 0},
    {CODE_OTHERS, "Sel", codeplug_channel_ref::selected, 0},
};
// A scan list's priority channels: none 0xFFFF, the current channel 0 ("Curr"), channel N as N.
inline constexpr ChannelRefCode d868uv_priority_code = {
    D868UV_NONE_16, d868uv_scanlist::PRIORITY_CURRENT, 0, "Curr"};

// Image files (image.cpp): radio_image written raw, exactly D868UV_IMAGE_SIZE bytes.
void d868uv_read_image(const RadioDriver *radio, FILE *img);
void d868uv_save_image(const RadioDriver *radio, FILE *img);
// True when the image starts with one of the family's model headers.
int d868uv_is_compatible(const RadioDriver *radio);

// Printer (print.cpp).
void d868uv_print_version(const RadioDriver *radio, FILE *out);
void d868uv_print_config(const RadioDriver *radio, FILE *out, int verbose);
// A list of 0-based channel indices as 1-based numbers and ranges: "1-3,5,10".
void d868uv_print_channel_list(FILE *out, const uint16_t *list, int count);
// Tone columns of the analog channel table.
void d868uv_print_ctcss(FILE *out, unsigned index, unsigned custom);
void d868uv_print_dcs(FILE *out, unsigned code);

// Parser (parse.cpp).
void d868uv_parse_parameter(const RadioDriver *radio, const char *param, const char *value);
int d868uv_parse_header(const RadioDriver *radio, const char *line);
int d868uv_parse_row(const RadioDriver *radio, int table, int first_row, const char *line);
// True when the whole-MHz part lies in 136-174 or 400-480.
bool d868uv_in_supported_band(double mhz);
// The signed tone value of a tone word ("-", "D023N", "d754i", "67.0"), or -1 for an error.
int d868uv_parse_tone(const char *text);

// Verifier (verify.cpp).
VerifyResult d868uv_verify_config(const RadioDriver *radio);
// Every value of the records in use (check.cpp; frontend/driver/image_check.h).
void d868uv_check_image(const RadioDriver *radio, ImageCheck &check);

// Transfers and the contacts database (transfer.cpp).
void d868uv_download(const RadioDriver *radio);
void d868uv_upload(const RadioDriver *radio);
// Only the chunks in use that differ from the image as downloaded, then the contact lookup
// table when the contacts changed it.
ChangeCount d868uv_upload_changes(const RadioDriver *radio, const uint8_t *baseline, int send);
// The whole upload, or with a baseline only the changes, then every unit sent read back.
WriteCheck d868uv_upload_checked(const RadioDriver *radio, const uint8_t *baseline,
                                 const std::function<void()> &written);
void d868uv_update_timestamp(const RadioDriver *radio);
void d868uv_write_csv(const RadioDriver *radio, FILE *csv);
// The radio's contacts database as a CSV file (contacts_db.cpp).
void d868uv_read_csv(const RadioDriver *radio, FILE *csv);
