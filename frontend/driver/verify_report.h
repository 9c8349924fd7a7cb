// The verifier's report, as every family's verify_config gives it: one entry per broken
// reference or rule, then the totals line. The caller decides whether it is a refusal (the
// lines and the totals, on standard error through the run's one failure path) or a list of
// warnings (a printed script that would not be taken back).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/text.h"

// What a verifier found.
struct VerifyResult {
    struct Problem {
        std::string text;   // its lines, each ended by a newline, as the refusal prints them
        std::string owner;  // the table of the record the problem is in ("Channel", "Zone"), or ""
        int number = 0;     // that record's number
        // The problem as one line: its lines joined by blanks, without the newline.
        std::string line() const;
    };
    std::vector<Problem> problems;
    int records = 0;     // the records in use
    std::string totals;  // "Total %d errors.\n" when anything was broken, else the records' counts
    bool ok() const { return problems.empty(); }
    // The problems' lines, then the totals line.
    std::string text() const;
};

class VerifyReport {
  public:
    // One broken reference: "<owner> '<name>': <item> <number> not found.\n", where `owner` is
    // a format taking the owner's number ("Channel %d", "Zone %da") and the owner's name is
    // printed unpadded by `print` from its field of n characters.
    void broken(const char *owner, int owner_number, NamePrinter print, const uint8_t *name, int n,
                const char *item, long long number);
    // A broken rule that the family tells in lines of its own, each ending in a newline.
    void problem(const char *format, ...) __attribute__((format(printf, 2, 3)));
    int errors() const { return static_cast<int>(result_.problems.size()); }

    // The report, with its totals line: the error count when anything was broken, else the
    // counts of the records in use.
    VerifyResult finish(int channels, int zones, int scanlists, int contacts, int grouplists);

  private:
    void report(const std::string &lines, const char *owner = "", int number = 0);

    VerifyResult result_;
};
