// The conversion mode's steps between the front end and the families' codeplug adapters.
#include "frontend/convert.h"

#include <sys/stat.h>

#include <string>

#include "codeplug/convert.h"
#include "codeplug/family.h"
#include "frontend/radio.h"
#include "frontend/script.h"
#include "util/error.h"

const codeplug_family &adapter_of(const RadioDriver *radio) {
    if (!radio->codeplug)
        fatal("%s: conversion is not supported for this model yet.\n", radio->name);
    return *radio->codeplug;
}

ConvertSource convert_read_source(const char *path) {
    struct stat st;
    if (stat(path, &st) < 0) fatal_errno(path);
    // Size alone decides, so a pipe, whose size stat gives as 0 on Linux, goes to the script
    // branch.
    if (radio_image_file_size(st.st_size)) {
        radio_read_image(path);
    } else {
        // Read once: a script from a pipe cannot be read again after its Radio line.
        std::string text = script_read_text(path);
        std::string model;
        if (!script_radio_model(path, text, &model))
            fatal("%s: no 'Radio:' line tells which radio the script is for.\n", path);
        const RadioDriver *radio = radio_by_name(model.c_str());
        if (!radio) fatal("%s: unknown radio '%s'.\n", path, model.c_str());
        // The image is blanked before parsing so that script rows land on an empty codeplug. A
        // family without an adapter ends the run here, before active_driver changes.
        adapter_of(radio).blank(radio);
        // The two calls below work through active_driver, so it must name the script's radio
        // first.
        active_driver = radio;
        radio_parse_config_text(path, text);
        radio_verify_config();
    }
    // On both paths active_driver is now the source's record. The caller must point it at the
    // target before convert_plan, which takes it as the destination.
    ConvertSource source{active_driver, {}};
    adapter_of(source.radio).fill(source.radio, source.model);
    return source;
}

codeplug convert_plan(const ConvertSource &source, bool strict) {
    const codeplug_features &from = *adapter_of(source.radio).features;
    const codeplug_features &to = *adapter_of(active_driver).features;
    warn("Convert %s codeplug to %s.\n", source.radio->name, active_driver->name);
    codeplug_conversion conversion = convert_codeplug(source.model, from, to);
    report_codeplug_conversion(conversion);
    // Checked after the report, so a refused run has still shown what would change.
    if (strict && !conversion.changes.empty())
        fatal("Conversion refused with --strict: %zu changes.\n", conversion.changes.size());
    // A member of a local is not moved implicitly on return; without std::move the codeplug would
    // be copied.
    return std::move(conversion.result);
}

void convert_store(const codeplug &plan) {
    adapter_of(active_driver).store(active_driver, plan);
    active_driver->update_timestamp(active_driver);
}
