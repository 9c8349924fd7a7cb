// The MD-380 family's codeplug adapter: the MD-UV380 family's, with this family's parameters.
#include "radios/md380/codeplug.h"

const codeplug_family md380_codeplug = {
    .features = &md380_codeplug_features,
    .fill = uv380_codeplug_ops<md380_params>::fill,
    .store = uv380_codeplug_ops<md380_params>::store,
    .blank = uv380_codeplug_ops<md380_params>::blank,
};
