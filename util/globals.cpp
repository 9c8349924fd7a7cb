#include "util/globals.h"

#include <cstdio>

int trace_flag = 0;
int progress_counter = 0;
int script_line_number = 0;

void progress_step(int every) {
    ++progress_counter;
    if (progress_counter % every == 0) {
        fputc('#', stderr);
        fflush(stderr);
    }
}
