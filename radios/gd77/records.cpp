// The Radioddity GD-77: the RD-5R family's code with this radio's parameters. It has no
// contacts database.
#include "radios/gd77/codeplug.h"
#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/rd5r/family.h"

constinit RadioDriver radio_gd77 = rd5r_record<gd77_params>("Radioddity GD-77", &gd77_codeplug);
