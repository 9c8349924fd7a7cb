// The operations of the Anytone D868UV family, which its three records share.
#pragma once

#include <cstdint>
#include <cstdio>

#include "frontend/driver.h"

// Image files (image.cpp): radio_image written raw, exactly D868UV_IMAGE_SIZE bytes.
void d868uv_read_image(RadioDriver *radio, FILE *img);
void d868uv_save_image(RadioDriver *radio, FILE *img);
// True when the image starts with one of the family's model headers.
int d868uv_is_compatible(RadioDriver *radio);

// Printer (print.cpp).
void d868uv_print_version(RadioDriver *radio, FILE *out);
void d868uv_print_config(RadioDriver *radio, FILE *out, int verbose);
// A list of 0-based channel indices as 1-based numbers and ranges: "1-3,5,10".
void d868uv_print_channel_list(FILE *out, const uint16_t *list, int count);
// Tone columns of the analog channel table.
void d868uv_print_ctcss(FILE *out, unsigned index, unsigned custom);
void d868uv_print_dcs(FILE *out, unsigned code);

// Parser (parse.cpp).
void d868uv_parse_parameter(RadioDriver *radio, const char *param, const char *value);
int d868uv_parse_header(RadioDriver *radio, const char *line);
int d868uv_parse_row(RadioDriver *radio, int table, int first_row, const char *line);
// True when the whole-MHz part lies in 136-174 or 400-480.
bool d868uv_in_supported_band(double mhz);
// The signed tone value of a tone word ("-", "D023N", "d754i", "67.0"), or -1 for an error.
int d868uv_parse_tone(const char *text);

// Verifier (verify.cpp).
int d868uv_verify_config(RadioDriver *radio);

// Transfers and the contacts database (transfer.cpp).
void d868uv_download(RadioDriver *radio);
void d868uv_upload(RadioDriver *radio);
// Only the chunks in use that differ from the image as downloaded, then the contact lookup
// table when the contacts changed it.
ChangeCount d868uv_upload_changes(RadioDriver *radio, const uint8_t *baseline, int send);
void d868uv_update_timestamp(RadioDriver *radio);
void d868uv_write_csv(RadioDriver *radio, FILE *csv);
