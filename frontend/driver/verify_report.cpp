// The verifier's report.
#include "frontend/driver/verify_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "util/error.h"

// Gathers what a verifier finds broken and turns it into text. broken() and problem() each format
// their lines and append them through report() to one shared result. finish() adds the record
// count and the totals line and must come last, since it returns a copy that later entries don't
// reach.
std::string VerifyResult::Problem::line() const {
    std::string line = text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    // Only newlines between lines are left by now: "a\nb\n" gives "a b".
    for (char &c : line)
        if (c == '\n') c = ' ';
    return line;
}

std::string VerifyResult::text() const {
    std::string all;
    for (const Problem &p : problems) all += p.text;
    return all + totals;
}

// The default empty owner leaves the table name empty, as for problem().
void VerifyReport::report(const std::string &lines, const char *owner, int number) {
    // The owner's table is the first word of its format ("Zone %da").
    result_.problems.push_back({lines, std::string(owner, strcspn(owner, " ")), number});
}

void VerifyReport::broken(const char *owner, int owner_number, NamePrinter print,
                          const uint8_t *name, int n, const char *item, long long number) {
    // `owner` is itself the printf format here, so it must take exactly one int.
    std::string text = printed_text([&](FILE *line) {
        fprintf(line, owner, owner_number);
        fputs(" '", line);
        print(line, name, n, 0);
        fprintf(line, "': %s %lld not found.\n", item, number);
    });
    report(text, owner, owner_number);
}

void VerifyReport::problem(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    char *text = nullptr;
    int len = vasprintf(&text, format, ap);
    va_end(ap);
    // On failure `text` is not usable, so the length is checked before it is read or freed.
    if (len < 0) throw std::bad_alloc();
    std::string lines(text, static_cast<size_t>(len));
    free(text);
    report(lines);
}

VerifyResult VerifyReport::finish(int channels, int zones, int scanlists, int contacts,
                                  int grouplists) {
    result_.records = channels + zones + scanlists + contacts + grouplists;
    // One entry counts as one error, however many lines it has.
    result_.totals =
        result_.ok()
            ? format_text(
                  "Total %d channels, %d zones, %d scanlists, %d contacts, %d grouplists.\n",
                  channels, zones, scanlists, contacts, grouplists)
            : format_text("Total %d errors.\n", errors());
    return result_;
}
