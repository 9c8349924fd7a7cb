// The verifier's report, as every family's verify_config gives it on standard error: one line
// per broken reference, then the totals.
#pragma once

#include <cstdint>

#include "util/text.h"

class VerifyReport {
  public:
    // One broken reference: "<owner> '<name>': <item> <number> not found.\n", where `owner` is
    // a format taking the owner's number ("Channel %d", "Zone %da") and the owner's name is
    // printed unpadded by `print` from its field of n characters.
    void broken(const char *owner, int owner_number, NamePrinter print, const uint8_t *name, int n,
                const char *item, long long number);
    // A broken rule that the family reports with lines of its own.
    void count_error() { errors_++; }
    int errors() const { return errors_; }

    // The last line: "Total %d errors.\n" and 0 when anything was broken, else the totals of
    // the records in use and 1.
    int finish(int channels, int zones, int scanlists, int contacts, int grouplists) const;

  private:
    int errors_ = 0;
};
