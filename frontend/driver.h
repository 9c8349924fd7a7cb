// The radio driver interface, the table of supported radios and the front-end wrappers.
//
// Every supported model is one RadioDriver record. Records of one family share all operations
// and their RadioFamily, and differ only in the model name and the header text of their image
// files. Family knowledge lives only behind these records; the front end talks to the radio
// through the wrappers below and the global active_driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "frontend/image_check.h"
#include "frontend/verify_report.h"

struct codeplug_family;
struct UserSelection;

// What the records of one family share besides their operations: who they are, and the forms
// their image files come in.
struct RadioFamily {
    // The family's folder: radios/<tag> holds its code, examples/<tag> its example script. Two
    // records are of one family when their tags are equal.
    const char *tag;
    // The family as the user is told of it: "TYT MD-UV380", "Anytone D868UV".
    const char *name;
    // Every size its image files come in (the raw image, a maker's container form).
    std::span<const long> image_sizes;
    // Optional: called for a file of one of those sizes whose first bytes (IMAGE_HEADER_BYTES of
    // them) no model's header matches; refuses a form of the family's files that it does not
    // take by throwing Fatal with its message, else returns.
    void (*refuse_header)(const uint8_t *head);
};

// How many first bytes of an image file the header tests look at.
constexpr size_t IMAGE_HEADER_BYTES = 8;

// What an upload of only the changes sends, counted in the family's own units of transfer.
struct ChangeCount {
    int changed;       // units that differ from the image as downloaded: the ones sent
    int total;         // units the whole upload sends
    const char *unit;  // their name in the closing line: "sectors of 64 KiB", ...
};

// What reading back an upload found: the first byte the radio holds other than it was sent.
struct WriteCheck {
    ChangeCount sent;  // the units written, as upload_changes counts them
    bool differs = false;
    uint32_t address = 0;        // of that byte in the radio's memory
    long offset = -1;            // of that byte in the image; -1 when it lies outside the image
    const char *area = nullptr;  // what lies there when outside the image
    uint8_t wrote = 0, holds = 0;

    // Compares one unit read back (`held`) with what was written, keeping the first difference.
    void compare(const uint8_t *written, const uint8_t *held, size_t n, uint32_t unit_address,
                 long unit_offset, const char *unit_area = nullptr) {
        if (differs) return;
        for (size_t i = 0; i < n; i++) {
            if (written[i] == held[i]) continue;
            differs = true;
            address = unit_address + static_cast<uint32_t>(i);
            offset = unit_offset < 0 ? -1 : unit_offset + static_cast<long>(i);
            area = unit_area;
            wrote = written[i];
            holds = held[i];
            return;
        }
    }
};

struct RadioDriver {
    // Model display name, e.g. "TYT MD-UV380".
    const char *name;
    // The family of the model.
    const RadioFamily *family = nullptr;
    // The text an image file of this model starts with (at most IMAGE_HEADER_BYTES, compared
    // byte for byte), or null when the family's files do not tell the model: a file of the
    // family's size is then taken for the family's first record in radio_table.
    const char *image_header = nullptr;
    // Read the radio's whole memory into radio_image over the transport detection opened.
    void (*download)(const RadioDriver *radio);
    // Write radio_image to the radio.
    void (*upload)(const RadioDriver *radio);
    // Non-zero when radio_image holds an image of this family.
    int (*is_compatible)(const RadioDriver *radio);
    // Fill radio_image from an image file opened "rb" at offset 0; checks the size itself.
    void (*read_image)(const RadioDriver *radio, FILE *img);
    // Write the image in the family's file form to a file opened "wb".
    void (*save_image)(const RadioDriver *radio, FILE *img);
    // Print the firmware and programming stamp held in the image.
    void (*print_version)(const RadioDriver *radio, FILE *out);
    // Print the configuration script; verbose adds the explanatory comments.
    void (*print_config)(const RadioDriver *radio, FILE *out, int verbose);
    // Cross-check the image after a script: prints each problem, 0 when there was any.
    int (*verify_config)(const RadioDriver *radio);
    // Apply one "Name: value" line; a bad one ends the run.
    void (*parse_parameter)(const RadioDriver *radio, const char *param, const char *value);
    // Table id of a header line, or 0 when it is no header of this family.
    int (*parse_header)(const RadioDriver *radio, const char *line);
    // Apply one table row; non-zero when accepted. first_row is set for the first row of a table
    // in the script, which first clears that table of the image; for the channel tables it is
    // set only for the first channel row of the whole script (the Digital and Analog tables
    // together replace the channels).
    int (*parse_row)(const RadioDriver *radio, int table, int first_row, const char *line);
    // Stamp the last-programmed date into radio_image.
    void (*update_timestamp)(const RadioDriver *radio);
    // Replace the radio's contacts database from a CSV file; null when the model has none.
    void (*write_csv)(const RadioDriver *radio, FILE *csv);
    // The family's codeplug adapter, for moving a codeplug to another family (--convert);
    // null while the family has none.
    const codeplug_family *codeplug = nullptr;
    // Optional (null: the family always writes everything): write only what differs from
    // `baseline`, the image as downloaded from this radio earlier in the same run, in the order
    // of the whole upload. With `send` 0 nothing goes to the radio; the units are only counted.
    ChangeCount (*upload_changes)(const RadioDriver *radio, const uint8_t *baseline,
                                  int send) = nullptr;
    // Optional (null: the family cannot check what it wrote): the upload (with `baseline`, only
    // what upload_changes sends), then every unit written read back from the radio and compared,
    // before the radio's write is ended (the RD-5R and GD-77 take their memory at the end of the
    // write). `written` is called between the two, when the writing is done.
    WriteCheck (*upload_checked)(const RadioDriver *radio, const uint8_t *baseline,
                                 const std::function<void()> &written) = nullptr;
    // Read the radio's contacts database and write it to the file as CSV in the published
    // layout; null when the model has none (as write_csv).
    void (*read_csv)(const RadioDriver *radio, FILE *csv) = nullptr;
    // Looks at every value in the records in use of the image in radio_image and reports what
    // no radio of the family stores and what its printed script does not carry back
    // (frontend/image_check.h); null when the family has no such check.
    void (*check_image)(const RadioDriver *radio, ImageCheck &check) = nullptr;
};

struct RadioTableEntry {
    const char *ident;  // identifier the radio reports over USB
    const RadioDriver *device;
};

// The supported radios in their fixed order, ended by an entry with a null ident.
extern const RadioTableEntry radio_table[];

// The record in use; null until detection or image recognition chooses one.
extern const RadioDriver *active_driver;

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

// The first_row argument of parse_row: 1 for the first row after a header (the row's table is
// replaced), 0 for the rows after it, and ROW_MERGE for every row of a script applied with
// --merge: no table is cleared, and each row replaces only the entry it numbers.
constexpr int ROW_MERGE = 2;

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
void radio_verify_config();
// The active record's image check of radio_image (no findings when the family has none).
ImageCheck radio_check_image();
// What the active record's verifier finds in radio_image, instead of on standard error.
std::vector<VerifyCapture::Problem> radio_verify_problems();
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
