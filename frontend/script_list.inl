// Implementation of read_number_list and read_list_column (templates, so each family's add()
// inlines).
#pragma once

#include <climits>
#include <cstdio>
#include <cstdlib>

template <typename Add>
ListResult read_number_list(const char *text, int lo, int hi, Add add) {
    if (*text == '-') return {ListResult::ok, 0, nullptr};
    int last = 0;
    bool range = false;
    const char *p = text;
    for (;;) {
        char *end;
        if (*p < '0' || *p > '9') return {ListResult::syntax, 0, p};
        long n = strtol(p, &end, 10);
        // A number too large for an int is reported as the largest one.
        if (n < lo || n > hi) return {ListResult::range, n > INT_MAX ? INT_MAX : int(n), p};
        if (range) {
            for (int c = last + 1; c <= n; c++)
                if (!add(c)) return {ListResult::full, c, p};
        } else if (!add(static_cast<int>(n))) {
            return {ListResult::full, static_cast<int>(n), p};
        }
        last = static_cast<int>(n);
        p = end;
        if (*p == 0) return {ListResult::ok, 0, nullptr};
        if (*p != ',' && *p != '-') return {ListResult::syntax, 0, p};
        range = (*p == '-');
        p++;
    }
}

template <typename Add>
bool read_list_column(const char *text, int owner, int hi, const ListMessages &messages, Add add) {
    ListResult r = read_number_list(text, 1, hi, add);
    switch (r.kind) {
        case ListResult::ok:
            return true;
        case ListResult::syntax:
            fprintf(stderr, messages.wrong_list, owner, r.rest);
            return false;
        case ListResult::range:
            fprintf(stderr, messages.wrong_number, owner, r.number);
            return false;
        case ListResult::full:
            if (messages.too_many) fprintf(stderr, messages.too_many, owner);
            return false;
    }
    return false;
}
