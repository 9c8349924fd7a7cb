// Radio transfer of the MD-380 family (not built yet).
#include "radios/md380/transfer.h"

#include "util/error.h"

void md380_download(RadioDriver *radio) {
    fatal("%s: reading the radio is not supported yet.\n", radio->name);
}

void md380_upload(RadioDriver *radio, int) {
    fatal("%s: writing the radio is not supported yet.\n", radio->name);
}
