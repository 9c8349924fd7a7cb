// The radio driver interface, the table of supported radios and the front-end wrappers.
//
// Every supported model is one RadioDriver record. Records of one family share all operations
// and differ only in the model name. Family knowledge lives only behind these operations; the
// front end talks to the radio through the wrappers below and the global active_driver.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct codeplug_family;
struct UserSelection;

// What an upload of only the changes sends, counted in the family's own units of transfer.
struct ChangeCount {
    int changed;       // units that differ from the image as downloaded: the ones sent
    int total;         // units the whole upload sends
    const char *unit;  // their name in the closing line: "sectors of 64 KiB", ...
};

struct RadioDriver {
    // Model display name, e.g. "TYT MD-UV380".
    const char *name;
    // Read the radio's whole memory into radio_image over the transport detection opened.
    void (*download)(RadioDriver *radio);
    // Write radio_image to the radio; cont is 1 when the image was downloaded in this run.
    void (*upload)(RadioDriver *radio, int cont);
    // Non-zero when radio_image holds an image of this family.
    int (*is_compatible)(RadioDriver *radio);
    // Fill radio_image from an image file opened "rb" at offset 0; checks the size itself.
    void (*read_image)(RadioDriver *radio, FILE *img);
    // Write the image in the family's file form to a file opened "wb".
    void (*save_image)(RadioDriver *radio, FILE *img);
    // Print the firmware and programming stamp held in the image.
    void (*print_version)(RadioDriver *radio, FILE *out);
    // Print the configuration script; verbose adds the explanatory comments.
    void (*print_config)(RadioDriver *radio, FILE *out, int verbose);
    // Cross-check the image after a script: prints each problem, 0 when there was any.
    int (*verify_config)(RadioDriver *radio);
    // Apply one "Name: value" line; a bad one ends the run.
    void (*parse_parameter)(RadioDriver *radio, const char *param, const char *value);
    // Table id of a header line, or 0 when it is no header of this family.
    int (*parse_header)(RadioDriver *radio, const char *line);
    // Apply one table row; non-zero when accepted.
    int (*parse_row)(RadioDriver *radio, int table, int first_row, const char *line);
    // Stamp the last-programmed date into radio_image.
    void (*update_timestamp)(RadioDriver *radio);
    // Replace the radio's contacts database from a CSV file; null when the model has none.
    void (*write_csv)(RadioDriver *radio, FILE *csv);
    // Channel rows applied from the current script (the first one clears the channels).
    int channel_count;
    // The family's codeplug adapter, for moving a codeplug to another family (--convert);
    // null while the family has none.
    const codeplug_family *codeplug = nullptr;
    // Optional (null: the family always writes everything): write only what differs from
    // `baseline`, the image as downloaded from this radio earlier in the same run, in the order
    // of the whole upload. With `send` 0 nothing goes to the radio; the units are only counted.
    ChangeCount (*upload_changes)(RadioDriver *radio, const uint8_t *baseline, int send) = nullptr;
    // Read the radio's contacts database and write it to the file as CSV in the published
    // layout; null when the model has none (as write_csv).
    void (*read_csv)(RadioDriver *radio, FILE *csv) = nullptr;
};

struct RadioTableEntry {
    const char *ident;  // identifier the radio reports over USB
    RadioDriver *device;
};

// The supported radios in their fixed order, ended by an entry with a null ident.
extern const RadioTableEntry radio_table[];

// The record in use; null until detection or image recognition chooses one.
extern RadioDriver *active_driver;

// The one image buffer: every family's image starts at byte 0.
constexpr int RADIO_IMAGE_SIZE = 2 * 1024 * 1024;
extern uint8_t radio_image[RADIO_IMAGE_SIZE];

// Table ids of the script's tables, the same in every family.
enum ScriptTable : int {
    TABLE_DIGITAL = 'D',
    TABLE_ANALOG = 'A',
    TABLE_ZONE = 'Z',
    TABLE_SCANLIST = 'S',
    TABLE_CONTACT = 'C',
    TABLE_GROUPLIST = 'G',
    TABLE_MESSAGE = 'M',
};

// Front-end wrappers: they call the active record with the messages around them.
void radio_list();
void radio_download();
// With a baseline (the image as downloaded in this run, for --changes-only) only what differs
// from it is written, followed by a line saying how much that was.
void radio_upload(int cont, const uint8_t *baseline = nullptr);
void radio_print_version(FILE *out);
void radio_print_config(FILE *out, int verbose);
// radio_print_config to standard output in a few large writes, in its order against the lines
// that warn() puts on standard error; standard output stays line-buffered for everything else.
// Returns 0 when everything written arrived, else the errno of the failed write (-1: none known).
int radio_display_config(int verbose);
void radio_verify_config();
// Replaces the radio's contacts database with the users of the CSV file that `selection`
// keeps.
void radio_write_csv(const char *path, const UserSelection &selection);
// Saves the radio's contacts database as a CSV file (replaced only once complete; whether it can
// be created is known before the radio is read).
void radio_read_csv(const char *path);
void radio_read_image(const char *path);
void radio_save_image(const char *path);
// Saves the image as radio_save_image does, first keeping an existing file of that name whose
// content differs under a dated name ("backup.img" -> "backup-20261224-181500.img", the time it
// was written), with a line saying so.
void radio_save_backup(const char *path);
void radio_parse_config(const char *path);
// The same for a script already read from `path` (script_read_text).
void radio_parse_config_text(const char *path, const std::string &text);
void radio_connect();
void radio_disconnect();
// After a failure or a signal: lets the radio go as far as it still answers (a DFU radio is
// rebooted, a HID session ended, a serial session ended with "END"), within a few seconds, and
// closes every transport. Writes "Close device." when a radio had been announced, and a line for
// a radio that did not take its release. Never throws Fatal; nothing when no transport is open.
void radio_release();

// 1 when some table entry shares the active record's parse_parameter and its model name equals
// `name` ignoring case.
int radio_is_same_family(const char *name);

// The record whose model name equals `name` ignoring case, or null.
RadioDriver *radio_by_name(const char *name);

// True when a file of this size can be a codeplug image of some family.
bool radio_image_file_size(long size);
