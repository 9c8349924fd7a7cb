#include "util/globals.h"

int trace_flag = 0;
int progress_counter = 0;
int script_line_number = 0;
