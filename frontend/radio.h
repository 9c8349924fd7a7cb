// The program's operations on the radio: the table of supported radios, the record in use, and
// the wrappers that call it with the messages around them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/driver/driver.h"

struct UserSelection;

struct RadioTableEntry {
    const char *ident;  // identifier the radio reports over USB
    const RadioDriver *device;
};

// The supported radios in their fixed order, ended by an entry with a null ident.
extern const RadioTableEntry radio_table[];

// The record in use; null until detection or image recognition chooses one.
extern const RadioDriver *active_driver;

// Front-end wrappers: they call the active record with the messages around them.
void radio_list();
void radio_download();
// With a baseline (the image as downloaded in this run, for --changes-only) only what differs
// from it is written, followed by a line saying how much that was. With `check` (--verify)
// what was written is then read back; a byte the radio holds otherwise ends the run, naming
// the address and the entry it belongs to, followed by `hint` (how to get back).
void radio_upload(const uint8_t *baseline = nullptr, bool check = false,
                  const std::string &hint = "");
// --dry-run: the checks of radio_upload, and with a baseline a line saying how many units an
// upload of only the changes would write; nothing goes to the radio.
void radio_upload_dry_run(const uint8_t *baseline);
void radio_print_version(FILE *out);
void radio_print_config(FILE *out, int verbose);
// radio_print_config to standard output in a few large writes, in its order against the lines
// that warn() puts on standard error; standard output stays line-buffered for everything else.
// Returns 0 when everything written arrived, else the errno of the failed write (-1: none known).
int radio_display_config(int verbose);
// The active record's verifier: its totals line on standard error, or the run ends with its
// report and a hint.
void radio_verify_config();
// The active record's image check of radio_image (no findings when the family has none).
ImageCheck radio_check_image();
// What the active record's verifier finds in radio_image (nothing when the family has none).
std::vector<VerifyResult::Problem> radio_verify_problems();
// After a script was printed from radio_image: a "Warning: " line for each entry whose line
// does not read back as stored (the image check), and for each problem for which the verifier
// would refuse the script when it is applied back.
void radio_warn_printed_image();
// True when the codeplug in radio_image holds no channel, zone, scan list, contact, group list
// or message (its family's adapter tells); false for a family without an adapter.
bool radio_codeplug_empty();
// Replaces the radio's contacts database with the users of the CSV file that `selection`
// keeps.
void radio_write_csv(const char *path, const UserSelection &selection);
// Saves the radio's contacts database as a CSV file (replaced only once complete; whether it can
// be created is known before the radio is read).
void radio_read_csv(const char *path);
void radio_read_image(const char *path);
// radio_read_image without its line, for a file that is read before the run shows it (the
// caller prints the line where it belongs).
void radio_load_image(const char *path);
// Whether a file looks like text (a script, a CSV file) rather than an image: no zero byte and
// few binary ones at its start. False when it cannot be read.
bool radio_text_file(const char *path);
// Whether a file is of the size of some family's images and holds no text.
bool radio_image_file(const char *path);
void radio_save_image(const char *path);
// Saves the image as radio_save_image does, first keeping an existing file of that name whose
// content differs under a dated name ("backup.img" -> "backup-20261224-181500.img", the time it
// was written), with a line saying so.
void radio_save_backup(const char *path);
// With `merge`, the rows of a table replace only the entries they number (ROW_MERGE).
void radio_parse_config(const char *path, bool merge = false);
// The same for a script already read from `path` (script_read_text).
void radio_parse_config_text(const char *path, const std::string &text, bool merge = false);
// Checks such a script against a blank image of the active record's family, saying nothing
// unless it is refused: every row's syntax and values, before the radio's memory is read. It
// leaves radio_image blank; references are checked later, against the radio's own codeplug.
void radio_check_config_text(const char *path, const std::string &text, bool merge = false);
void radio_connect();
void radio_disconnect();
// After a failure or a signal: lets the radio go as far as it still answers (a DFU radio is
// rebooted, a HID session ended, a serial session ended with "END"), within a few seconds, and
// closes every transport. Writes "Close device." when a radio had been announced, and a line for
// a radio that did not take its release. Never throws Fatal; nothing when no transport is open.
void radio_release();

// True when the two records are of one family (their tags are equal).
bool radio_same_family(const RadioDriver *a, const RadioDriver *b);

// 1 when some table entry is of the active record's family and its model name equals `name`
// ignoring case.
int radio_is_same_family(const char *name);

// The record whose model name equals `name` ignoring case, or null.
const RadioDriver *radio_by_name(const char *name);

// True when a file of this size can be a codeplug image of some family.
bool radio_image_file_size(long size);
