#include "util/globals.h"

int trace_flag = 0;
int progress_counter = 0;
