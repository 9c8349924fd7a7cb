// Implementation of read_number_list and read_list_column (templates, so each family's add()
// inlines).
#pragma once

#include <climits>
#include <cstdlib>

template <typename Add>
ListResult read_number_list(const char *text, int lo, int hi, Add add) {
    if (text[0] == '-' && text[1] == 0) return {ListResult::ok, 0, nullptr};
    int last = 0;
    bool range = false;
    const char *p = text;
    const char *item = text;  // where the number or range being read starts
    for (;;) {
        char *end;
        if (*p < '0' || *p > '9') return {ListResult::syntax, 0, p};
        long n = strtol(p, &end, 10);
        // A number too large for an int is reported as the largest one.
        if (n < lo || n > hi) return {ListResult::range, n > INT_MAX ? INT_MAX : int(n), p};
        if (range) {
            if (n < last) return {ListResult::syntax, 0, item};
            for (int c = last + 1; c <= n; c++)
                if (!add(c)) return {ListResult::full, c, p};
        } else {
            item = p;
            if (!add(static_cast<int>(n))) return {ListResult::full, static_cast<int>(n), p};
        }
        last = static_cast<int>(n);
        p = end;
        if (*p == 0) return {ListResult::ok, 0, nullptr};
        if (*p != ',' && *p != '-') return {ListResult::syntax, 0, p};
        range = (*p == '-');
        p++;
    }
}

// Refuses the row whose list column read as `r`: its message and hint (ScriptRefused).
[[noreturn]] void list_column_refuse(const ListResult &r, int owner, int hi,
                                     const ListMessages &messages, const ListColumn &where);

template <typename Add>
void read_list_column(const char *text, int owner, int hi, const ListMessages &messages,
                      const ListColumn &where, Add add) {
    ListResult r = read_number_list(text, 1, hi, add);
    if (r.kind != ListResult::ok) list_column_refuse(r, owner, hi, messages, where);
}
