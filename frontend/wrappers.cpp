// Front-end wrappers around the active record's operations, with the labels and messages the
// user sees around each of them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frontend/atomic_file.h"
#include "frontend/driver.h"
#include "util/error.h"
#include "util/globals.h"
#include "util/input.h"
#include "util/interrupt.h"
#include "util/users.h"

void radio_list() {
    printf("Supported radios:\n");
    for (const RadioTableEntry *e = radio_table; e->ident; e++) printf("    %s\n", e->device->name);
}

void radio_download() {
    interrupt_check();
    progress_begin("Read device: ");
    active_driver->download(active_driver);
    progress_end(" done.\n");
}

void radio_upload(int cont, const uint8_t *baseline) {
    if (!active_driver->is_compatible(active_driver))
        fatal("Incompatible image - cannot upload.\n");
    interrupt_check();
    if (baseline && !active_driver->upload_changes) {
        warn("%s cannot write only the changes; writing the whole image.\n", active_driver->name);
        baseline = nullptr;
    }
    if (!baseline) {
        progress_begin("Write device: ");
        active_driver->upload(active_driver, cont);
        progress_end(" done.\n");
        return;
    }

    // Count first: when nothing changed, the radio is not written at all.
    if (active_driver->upload_changes(active_driver, baseline, 0).changed == 0) {
        fprintf(stderr, "Nothing changed: nothing written to the radio.\n");
        return;
    }
    progress_begin("Write device: ");
    ChangeCount sent = active_driver->upload_changes(active_driver, baseline, 1);
    progress_end(" done.\n");
    fprintf(stderr, "Wrote %d of %d %s (only the changes).\n", sent.changed, sent.total, sent.unit);
}

void radio_print_version(FILE *out) {
    active_driver->print_version(active_driver, out);
}

void radio_verify_config() {
    if (!active_driver->verify_config(active_driver)) throw Fatal("");
}

void radio_write_csv(const char *path, const UserSelection &selection) {
    // Refusals end the run with 255 (the front end still releases the radio), having written
    // nothing to it.
    if (!active_driver->write_csv)
        fatal("%s does not support CSV database.\n", active_driver->name);
    // The file may be a pipe, such as <(xzcat user.csv.xz).
    std::unique_ptr<FILE, int (*)(FILE *)> csv(open_text_input(path), fclose);
    if (!csv) fatal_errno(path);
    fprintf(stderr, "Read file '%s'.\n", path);
    user_selection = selection;
    active_driver->write_csv(active_driver, csv.get());
}

void radio_read_csv(const char *path) {
    if (!active_driver->read_csv) fatal("%s does not support CSV database.\n", active_driver->name);
    AtomicFile csv(path, "w");
    active_driver->read_csv(active_driver, csv.file());
    warn("Write file '%s'.\n", path);
    csv.commit();
}
