// The radio driver interface: what a family gives the program, and what the program gives the
// families (the image buffer, the script's table ids).
//
// Every supported model is one RadioDriver record. Records of one family share all operations
// and their RadioFamily, and differ only in the model name and the header text of their image
// files. Family knowledge lives only behind these records; the program talks to the radio
// through its wrappers (frontend/radio.h) and the record in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

#include "frontend/driver/image_check.h"
#include "frontend/driver/verify_report.h"

struct codeplug_family;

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
    // Cross-check the image after a script: every broken reference and rule, and the totals.
    VerifyResult (*verify_config)(const RadioDriver *radio);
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
    // (frontend/driver/image_check.h); null when the family has no such check.
    void (*check_image)(const RadioDriver *radio, ImageCheck &check) = nullptr;
};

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
