// The notation of the configuration script that every family shares.
#include "frontend/driver/script_notation.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frontend/driver/driver.h"
#include "util/error.h"

namespace {

// A DMR ID has 24 bits (and at most eight decimal digits where a radio keeps it in BCD).
constexpr unsigned long DMR_ID_MAX = 16777215;

struct TableKeyword {
    const char *word;
    int id;
};

// Header lines are told apart by their first word, tried in this order.
constexpr TableKeyword table_keywords[] = {
    {"Digital", TABLE_DIGITAL},   {"Analog", TABLE_ANALOG},   {"Zone", TABLE_ZONE},
    {"Scanlist", TABLE_SCANLIST}, {"Contact", TABLE_CONTACT}, {"Grouplist", TABLE_GROUPLIST},
    {"Message", TABLE_MESSAGE},
};

}  // namespace

const char *script_table_word(int table) {
    for (const TableKeyword &k : table_keywords)
        if (k.id == table) return k.word;
    return "?";
}

int script_table_of_header(const char *line) {
    for (const TableKeyword &k : table_keywords) {
        if (strncasecmp(line, k.word, strlen(k.word)) == 0) return k.id;
    }
    return 0;
}

uint32_t script_radio_id(const char *value, uint32_t current) {
    // strtoul alone would take a sign, leading blanks and trailing junk ("-1", "12ab").
    char *end = nullptr;
    errno = 0;
    unsigned long id = value[0] >= '0' && value[0] <= '9' ? strtoul(value, &end, 0) : 0;
    bool number = end && *end == 0 && errno != ERANGE;
    // The line as printed from this image (ID: 0 of a radio whose ID was never set) changes
    // nothing, so the printed script reads back.
    if (number && id == current) return current;
    if (!number || id < 1 || id > DMR_ID_MAX)
        fatal("Bad radio ID '%s': a DMR ID is a number from 1 to %lu.\n", value, DMR_ID_MAX);
    return static_cast<uint32_t>(id);
}

void warn_unless_radio_id(uint32_t id) {
    if (id < 1 || id > DMR_ID_MAX)
        warn(
            "Warning: ID: %u is no DMR ID (1 to %lu): the radio's own ID has not been set; the "
            "script keeps it only while this line is left as it is.\n",
            id, DMR_ID_MAX);
}

void print_text_parameter(FILE *out, const char *name, NamePrinter print, const uint8_t *field,
                          int n, bool in_use) {
    fprintf(out, "%s: ", name);
    unsigned loss = 0;
    if (in_use)
        loss = print(out, field, n, 0);
    else
        fputc('-', out);
    fputc('\n', out);
    warn_text_loss(loss, name, 0);
}
