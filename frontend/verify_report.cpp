// The verifier's report.
#include "frontend/verify_report.h"

#include <cstdio>

void VerifyReport::broken(const char *owner, int owner_number, NamePrinter print,
                          const uint8_t *name, int n, const char *item, long long number) {
    fprintf(stderr, owner, owner_number);
    fputs(" '", stderr);
    print(stderr, name, n, 0);
    fprintf(stderr, "': %s %lld not found.\n", item, number);
    errors_++;
}

int VerifyReport::finish(int channels, int zones, int scanlists, int contacts,
                         int grouplists) const {
    if (errors_ > 0) {
        fprintf(stderr, "Total %d errors.\n", errors_);
        return 0;
    }
    fprintf(stderr, "Total %d channels, %d zones, %d scanlists, %d contacts, %d grouplists.\n",
            channels, zones, scanlists, contacts, grouplists);
    return 1;
}
