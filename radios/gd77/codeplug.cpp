// The GD-77's codeplug adapter: the RD-5R's, with this radio's parameters.
#include "radios/gd77/codeplug.h"

const codeplug_family gd77_codeplug =
    codeplug_family_of<gd77_params, rd5r_fill_codeplug, rd5r_store_codeplug, rd5r_blank_image>(
        &gd77_codeplug_features);
