// Front-end wrappers around the active record's operations, with the labels and messages the
// user sees around each of them.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/driver.h"
#include "util/error.h"
#include "util/globals.h"

void radio_list() {
    printf("Supported radios:\n");
    for (const RadioTableEntry *e = radio_table; e->ident; e++) printf("    %s\n", e->device->name);
}

void radio_download() {
    progress_begin("Read device: ");
    active_driver->download(active_driver);
    progress_end(" done.\n");
}

void radio_upload(int cont) {
    if (!active_driver->is_compatible(active_driver))
        fatal("Incompatible image - cannot upload.\n");
    progress_begin("Write device: ");
    active_driver->upload(active_driver, cont);
    progress_end(" done.\n");
}

void radio_print_version(FILE *out) {
    active_driver->print_version(active_driver, out);
}

void radio_verify_config() {
    if (!active_driver->verify_config(active_driver)) throw Fatal("");
}

void radio_write_csv(const char *path) {
    if (!active_driver->write_csv) {
        fprintf(stderr, "%s does not support CSV database.\n", active_driver->name);
        return;
    }
    FILE *csv = fopen(path, "r");
    if (!csv) {
        perror(path);
        return;
    }
    fprintf(stderr, "Read file '%s'.\n", path);
    try {
        active_driver->write_csv(active_driver, csv);
    } catch (...) {
        fclose(csv);
        throw;
    }
    fclose(csv);
}
