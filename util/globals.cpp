#include "util/globals.h"

#include <cstdio>
#include <cstring>

int trace_flag = 0;
int progress_counter = 0;

namespace {

bool progress_line_open = false;

}  // namespace

void progress_step(int every) {
    ++progress_counter;
    if (progress_counter % every == 0) progress_mark();
}

void progress_mark() {
    fputc('#', stderr);
    fflush(stderr);
    progress_line_open = true;
}

void progress_text(const char *text) {
    fputs(text, stderr);
    fflush(stderr);
    size_t len = strlen(text);
    if (len > 0) progress_line_open = text[len - 1] != '\n';
}

void progress_line_end() {
    if (!progress_line_open) return;
    fputc('\n', stderr);
    progress_line_open = false;
}
