// Moving a codeplug to a radio of another family: the steps of the conversion mode.
#pragma once

#include "codeplug/model.h"

struct RadioDriver;
struct codeplug_family;

// The codeplug adapter of the radio's family; a family without one ends the run.
const codeplug_family &adapter_of(const RadioDriver *radio);

// What is being converted: the model of the source radio, and that radio's record.
struct ConvertSource {
    const RadioDriver *radio;
    codeplug model;
};

// Reads the source of a conversion. A file of an image's size is an image of any family
// (recognised as images are); any other file is a script of any family, which its "Radio:"
// line names: it is applied to an empty image of its own radio with that radio's parser and
// verifier, so that it is checked by its own rules. Leaves radio_image holding the source.
ConvertSource convert_read_source(const char *path);

// Fits the source to the active record's family and reports, on standard error, every value
// that changes and a summary. With `strict`, any change refuses the conversion. Touches no
// image.
codeplug convert_plan(const ConvertSource &source, bool strict);

// Writes the fitted codeplug into the active record's image in radio_image and stamps it, as
// applying a script does; the caller verifies it before saving or uploading.
void convert_store(const codeplug &plan);
