// The Baofeng RD-5R: the one model of its family. It has no contacts database.
#include "radios/rd5r/codeplug.h"
#include "radios/rd5r/family.h"
#include "radios/rd5r/rd5r.h"

constinit RadioDriver radio_rd5r = rd5r_record<rd5r_params>("Baofeng RD-5R", &rd5r_codeplug);
