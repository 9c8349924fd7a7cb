// The MD-380 family's codeplug adapter: the MD-UV380 family's, with this family's parameters.
#include "radios/md380/codeplug.h"

const codeplug_family md380_codeplug =
    codeplug_family_of<md380_params, uv380_fill_codeplug, uv380_store_codeplug, uv380_blank_image>(
        &md380_codeplug_features);
