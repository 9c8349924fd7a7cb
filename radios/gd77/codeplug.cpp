// The GD-77's codeplug adapter: the RD-5R's, with this radio's parameters.
#include "radios/gd77/codeplug.h"

const codeplug_family gd77_codeplug = {
    .features = &gd77_codeplug_features,
    .fill = rd5r_codeplug_ops<gd77_params>::fill,
    .store = rd5r_codeplug_ops<gd77_params>::store,
    .blank = rd5r_codeplug_ops<gd77_params>::blank,
};
