// The Baofeng RD-5R: the one model of its family. It has no contacts database.
#include "radios/rd5r/codeplug.h"
#include "radios/rd5r/family.h"
#include "radios/rd5r/rd5r.h"

namespace {

constexpr RadioFamily family = rd5r_radio_family("rd5r", "Baofeng RD-5R");

}  // namespace

constinit const RadioDriver radio_rd5r =
    rd5r_record<rd5r_params>("Baofeng RD-5R", &family, &rd5r_codeplug);
