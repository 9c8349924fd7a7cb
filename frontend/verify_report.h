// The verifier's report, as every family's verify_config gives it on standard error: one line
// per broken reference, then the totals. While a VerifyCapture lives, the problems go into it
// instead, and the totals line is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/text.h"

class VerifyReport {
  public:
    // One broken reference: "<owner> '<name>': <item> <number> not found.\n", where `owner` is
    // a format taking the owner's number ("Channel %d", "Zone %da") and the owner's name is
    // printed unpadded by `print` from its field of n characters.
    void broken(const char *owner, int owner_number, NamePrinter print, const uint8_t *name, int n,
                const char *item, long long number);
    // A broken rule that the family tells in lines of its own, each ending in a newline.
    void problem(const char *format, ...) __attribute__((format(printf, 2, 3)));
    int errors() const { return errors_; }

    // The last line: "Total %d errors.\n" and 0 when anything was broken, else the totals of
    // the records in use and 1.
    int finish(int channels, int zones, int scanlists, int contacts, int grouplists) const;

  private:
    void report(const std::string &lines, const char *owner = "", int number = 0);

    int errors_ = 0;
};

// Collects what the verifiers find while it lives (one at a time), for a caller that tells the
// problems as warnings rather than as a refusal.
class VerifyCapture {
  public:
    VerifyCapture();
    ~VerifyCapture();
    VerifyCapture(const VerifyCapture &) = delete;
    VerifyCapture &operator=(const VerifyCapture &) = delete;

    struct Problem {
        std::string line;   // without its newline; a problem of two lines joined by a blank
        std::string owner;  // the table of the record the problem is in ("Channel", "Zone"), or ""
        int number;         // that record's number
    };
    const std::vector<Problem> &problems() const { return problems_; }
    // The records in use the last report counted (finish()).
    int records() const { return records_; }

  private:
    friend class VerifyReport;
    std::vector<Problem> problems_;
    int records_ = 0;
};
