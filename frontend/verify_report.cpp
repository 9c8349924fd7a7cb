// The verifier's report.
#include "frontend/verify_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The capture now alive, or null when problems go to standard error. It is not owned here: the
// constructor and destructor of VerifyCapture set and clear it.
VerifyCapture *capture = nullptr;

}  // namespace

VerifyCapture::VerifyCapture() {
    capture = this;
}

VerifyCapture::~VerifyCapture() {
    capture = nullptr;
}

// The error is counted before the branch, so finish() gives the same verdict with or without a
// capture.
void VerifyReport::report(const std::string &lines, const char *owner, int number) {
    errors_++;
    if (!capture) {
        fputs(lines.c_str(), stderr);
        return;
    }
    std::string line = lines;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    // Only inner newlines are left by now: "a\nb\n" is kept as "a b".
    for (char &c : line)
        if (c == '\n') c = ' ';
    // The owner's table is the first word of its format ("Zone %da").
    std::string table(owner, strcspn(owner, " "));
    capture->problems_.push_back({line, table, number});
}

// The name printer writes to a stream, so the whole line is built through one and passed on as
// text.
void VerifyReport::broken(const char *owner, int owner_number, NamePrinter print,
                          const uint8_t *name, int n, const char *item, long long number) {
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
    // On failure text cannot be relied on, so this comes before its first use.
    if (len < 0) throw std::bad_alloc();
    std::string lines(text, static_cast<size_t>(len));
    free(text);
    report(lines);
}

int VerifyReport::finish(int channels, int zones, int scanlists, int contacts,
                         int grouplists) const {
    // The record total is stored even when there were errors, and nothing is printed.
    if (capture) {
        capture->records_ = channels + zones + scanlists + contacts + grouplists;
        return errors_ == 0;
    }
    if (errors_ > 0) {
        fprintf(stderr, "Total %d errors.\n", errors_);
        return 0;
    }
    fprintf(stderr, "Total %d channels, %d zones, %d scanlists, %d contacts, %d grouplists.\n",
            channels, zones, scanlists, contacts, grouplists);
    return 1;
}
