// The Anytone D868UV family: AT-D868UV, AT-D878UV and BTECH DMR-6x2 share every operation.
#pragma once

#include <cstdint>
#include <cstdio>

#include "frontend/driver.h"

extern const RadioDriver radio_d868uv, radio_d878uv, radio_dmr6x2;

// Script printer and parser (print.cpp, parse.cpp).
void d868uv_print_version(const RadioDriver *radio, FILE *out);
void d868uv_print_config(const RadioDriver *radio, FILE *out, int verbose);
int d868uv_verify_config(const RadioDriver *radio);
// Every value of the records in use (check.cpp; frontend/image_check.h).
void d868uv_check_image(const RadioDriver *radio, ImageCheck &check);
void d868uv_parse_parameter(const RadioDriver *radio, const char *param, const char *value);
int d868uv_parse_header(const RadioDriver *radio, const char *line);
int d868uv_parse_row(const RadioDriver *radio, int table, int first_row, const char *line);

// A list of 0-based channel indices as 1-based numbers and ranges: "1-3,5,10".
void print_channel_list(FILE *out, const uint16_t *list, int count);
// Tone columns of the analog channel table.
void print_ctcss(FILE *out, unsigned index, unsigned custom);
void print_dcs(FILE *out, unsigned code);
// True when the whole-MHz part lies in 136-174 or 400-480.
bool in_supported_band(double mhz);
// The signed tone value of a tone word ("-", "D023N", "d754i", "67.0"), or -1 for an error.
int parse_tone(const char *text);

// Transfers and the contacts database (transfer.cpp).
void d868uv_download(const RadioDriver *radio);
void d868uv_upload(const RadioDriver *radio);
// Only the chunks in use that differ from the image as downloaded, then the contact lookup
// table when the contacts changed it.
ChangeCount d868uv_upload_changes(const RadioDriver *radio, const uint8_t *baseline, int send);
void d868uv_update_timestamp(const RadioDriver *radio);
void d868uv_write_csv(const RadioDriver *radio, FILE *csv);
