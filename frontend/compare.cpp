/*
 * Compares codeplugs as models, entry by entry, instead of as raw image bytes. Each comparison
 * hands two models and the features of a radio's adapter to codeplug_differences. The models come
 * either from the shared radio_image, read through active_driver, or from two named sources.
 * Finding the entry behind a byte briefly changes that shared image, so nothing else may use it
 * meanwhile.
 */
#include "frontend/compare.h"

#include <cstdio>
#include <vector>

#include "codeplug/difference.h"
#include "codeplug/family.h"
#include "frontend/convert.h"
#include "frontend/radio.h"
#include "util/error.h"

codeplug radio_codeplug() {
    codeplug model;
    adapter_of(active_driver).fill(active_driver, model);
    return model;
}

size_t print_codeplug_differences(const codeplug &before, const codeplug &after,
                                  const RadioDriver *radio) {
    std::vector<codeplug_difference> differences =
        codeplug_differences(before, after, *adapter_of(radio ? radio : active_driver).features);
    for (const codeplug_difference &d : differences)
        fputs(codeplug_difference_line(d).c_str(), stdout);
    return differences.size();
}

std::string radio_entry_at(long offset, uint8_t value) {
    // The bounds test comes first because offset indexes radio_image below.
    if (offset < 0 || offset >= RADIO_IMAGE_SIZE || !active_driver->codeplug) return "";
    codeplug as_is = radio_codeplug();
    uint8_t &byte = radio_image[offset];
    // Puts the old byte back on every way out, including an exception; `kept` is copied before the
    // write below.
    struct Restore {
        uint8_t &byte, kept;
        ~Restore() { byte = kept; }
    } restore{byte, byte};
    byte = value;
    codeplug with_value = radio_codeplug();
    std::vector<codeplug_difference> differences =
        codeplug_differences(as_is, with_value, *adapter_of(active_driver).features);
    if (differences.empty()) return "";
    // Only the first difference is named, even if the byte affects several entries.
    const codeplug_difference &d = differences.front();
    if (d.table == codeplug_table::settings)
        return std::string("the parameter ") + field_word(d.columns.front().field);
    return std::string(table_word(d.table)) + " " + std::to_string(d.entry) + " " + quoted(d.name);
}

int radio_diff(const char *a, const char *b) {
    ConvertSource first = convert_read_source(a);
    ConvertSource second = convert_read_source(b);
    // Checked before comparing, since the first radio's features serve both models.
    if (!radio_same_family(first.radio, second.radio))
        fatal("%s and %s are codeplugs of different radios: %s and %s.\n%s", a, b,
              first.radio->name, second.radio->name,
              hint("--diff compares codeplugs of one family; move one onto an image of the other's "
                   "radio first: wavewright --convert TARGET.img SOURCE (it writes device.img), "
                   "then wavewright --diff TARGET.img device.img.\n")
                  .c_str());
    // Three differing entries still give 1, not 3.
    return print_codeplug_differences(first.model, second.model, first.radio) == 0 ? 0 : 1;
}
