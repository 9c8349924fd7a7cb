// Front-end wrappers around the active record's operations, with the labels and messages the
// user sees around each of them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "codeplug/family.h"
#include "codeplug/model.h"
#include "frontend/atomic_file.h"
#include "frontend/compare.h"
#include "frontend/driver/verify_report.h"
#include "frontend/radio.h"
#include "util/error.h"
#include "util/file.h"
#include "util/globals.h"
#include "util/input.h"
#include "util/interrupt.h"
#include "util/users.h"

// Calls the operations of active_driver and puts the user's messages around them. active_driver
// must be set before any function here except radio_list, which walks radio_table up to the entry
// with a null ident. The progress text goes to stderr and is left out when trace_flag is set.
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

namespace {

// Before an upload, and before the dry run of one.
void check_compatible() {
    if (!active_driver->is_compatible(active_driver))
        fatal("Incompatible image - cannot upload.\n");
}

void report_only_the_changes(const ChangeCount &sent) {
    fprintf(stderr, "Wrote %d of %d %s (only the changes).\n", sent.changed, sent.total, sent.unit);
}

// A byte the radio holds other than it was written: where it is, what it belongs to.
[[noreturn]] void write_check_failed(const WriteCheck &c, const std::string &hint_text) {
    std::string where;
    if (c.offset >= 0) {
        char offset[32];
        snprintf(offset, sizeof offset, "image offset 0x%lx", c.offset);
        std::string entry = radio_entry_at(c.offset, c.holds);
        where = std::string(offset) + ", " + (entry.empty() ? "no entry of the script" : entry);
    } else {
        where = c.area ? c.area : "outside the image";
    }
    fatal("Verify failed at address 0x%06x (%s): the radio holds 0x%02x, 0x%02x was written.\n%s",
          c.address, where.c_str(), c.holds, c.wrote, hint_text.c_str());
}

}  // namespace

void radio_upload(const uint8_t *baseline, bool check, const std::string &hint_text) {
    check_compatible();
    interrupt_check();
    if (baseline && !active_driver->upload_changes) {
        warn("%s cannot write only the changes; writing the whole image.\n", active_driver->name);
        baseline = nullptr;
    }
    if (check && !active_driver->upload_checked) {
        warn("%s cannot read back what it writes; the write is not verified.\n",
             active_driver->name);
        check = false;
    }

    // Count first: when nothing changed, the radio is not written at all (nor read back).
    ChangeCount changes{};
    if (baseline) {
        changes = active_driver->upload_changes(active_driver, baseline, 0);
        if (changes.changed == 0) {
            fprintf(stderr, "Nothing changed: nothing written to the radio.\n");
            return;
        }
    }
    progress_begin("Write device: ");
    if (check) {
        WriteCheck result = active_driver->upload_checked(active_driver, baseline, [&] {
            progress_end(" done.\n");
            if (baseline) report_only_the_changes(changes);
            progress_begin("Verify device: ");
        });
        progress_end(" done.\n");
        if (result.differs) write_check_failed(result, hint_text);
        return;
    }
    if (!baseline) {
        active_driver->upload(active_driver);
        progress_end(" done.\n");
        return;
    }
    ChangeCount sent = active_driver->upload_changes(active_driver, baseline, 1);
    progress_end(" done.\n");
    report_only_the_changes(sent);
}

void radio_upload_dry_run(const uint8_t *baseline) {
    check_compatible();
    if (!baseline || !active_driver->upload_changes) return;
    ChangeCount c = active_driver->upload_changes(active_driver, baseline, 0);
    fprintf(stderr, "With --changes-only %d of %d %s would be written.\n", c.changed, c.total,
            c.unit);
}

void radio_print_version(FILE *out) {
    active_driver->print_version(active_driver, out);
}

void radio_verify_config() {
    VerifyResult result = active_driver->verify_config(active_driver);
    if (!result.ok())
        throw Fatal(result.text() +
                    hint("every reference above names an entry that is not in use: give that "
                         "entry in the script, or change or remove the reference.\n"));
    fputs(result.totals.c_str(), stderr);
}

ImageCheck radio_check_image() {
    ImageCheck check;
    if (active_driver->check_image) active_driver->check_image(active_driver, check);
    return check;
}

std::vector<VerifyResult::Problem> radio_verify_problems() {
    if (!active_driver->verify_config) return {};
    return active_driver->verify_config(active_driver).problems;
}

namespace {

// The records whose printed line the check refuses already, by the verifier's names for them:
// its table ("Channel" for both channel tables, "Zone") and number.
std::set<std::pair<std::string, int>> refused_records(const ImageCheck &check) {
    std::set<std::pair<std::string, int>> refused;
    for (const ImageCheck::Finding &f : check.findings()) {
        size_t blank = f.entry.find(' ');
        if (!(f.kinds & FAULT_REFUSED) || blank == std::string::npos) continue;
        std::string table = f.entry.substr(0, blank);
        if (table == "Digital" || table == "Analog") table = "Channel";
        refused.insert({table, atoi(f.entry.c_str() + blank + 1)});
    }
    return refused;
}

}  // namespace

void radio_warn_printed_image() {
    ImageCheck check = radio_check_image();
    check.warn_script();
    // A reference the check refuses already is one the verifier does not find either: once is
    // enough.
    std::set<std::pair<std::string, int>> refused = refused_records(check);
    for (const VerifyResult::Problem &p : radio_verify_problems())
        if (p.owner.empty() || !refused.count({p.owner, p.number}))
            warn("Warning: this script is refused when it is applied back: %s\n", p.line().c_str());
}

bool radio_codeplug_empty() {
    if (!active_driver->codeplug) return false;
    codeplug model;
    active_driver->codeplug->fill(active_driver, model);
    return model.channels.empty() && model.zones.empty() && model.scanlists.empty() &&
           model.contacts.empty() && model.grouplists.empty() && model.messages.empty();
}

void radio_write_csv(const char *path, const UserSelection &selection) {
    // Refusals end the run with 255 (the front end still releases the radio), having written
    // nothing to it.
    if (!active_driver->write_csv)
        fatal("%s does not support CSV database.\n", active_driver->name);
    // The file may be a pipe, such as <(xzcat user.csv.xz).
    OwnedFile csv(open_text_input(path));
    if (!csv) fatal_errno(path);
    warn("Read file '%s'.\n", path);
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
