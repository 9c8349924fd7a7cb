/*
 * Gives the shared run variables their storage and zero starting values.
 */
#include "util/globals.h"

int trace_flag = 0;
bool dry_run_flag = false;
int progress_counter = 0;
int script_line_number = 0;
