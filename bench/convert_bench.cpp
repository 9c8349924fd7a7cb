// Conversion of a full image to another family: the source's model filled from its image,
// fitted to the target, written into the target's image and checked by its verifier, as
// --convert does between reading and saving the files. Full images: MD-UV380 (3000 channels,
// 10000 contacts), MD-380 (1000, 1000), D868UV (4000 channels, 10000 contacts), every other
// table full as well.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/quiet_stderr.h"
#include "codeplug/convert.h"
#include "codeplug/family.h"
#include "frontend/registry.h"
#include "radios/d868uv/d868uv-map.h"
#include "radios/md380/layout.h"
#include "radios/uv380/layout.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/radios/uv380/fixture.h"

namespace {

struct Family {
    RadioDriver *radio;
    size_t size;
    std::vector<uint8_t> image;  // a full image
};

Family &family(RadioDriver *radio) {
    static Family uv380{&radio_md_uv380, 0xD0000, {}}, md380{&radio_md380, 0x40000, {}},
        d868uv{&radio_d868uv, MEMSZ, {}};
    Family &f = radio == &radio_md_uv380 ? uv380 : radio == &radio_md380 ? md380 : d868uv;
    if (f.image.empty()) {
        if (radio == &radio_md_uv380)
            uv380_test::full_image(uv380_params);
        else if (radio == &radio_md380)
            uv380_test::full_image(md380_params);
        else
            d868uv_test::full_image(radio, "D868UVE", 1);
        f.image.assign(radio_image, radio_image + f.size);
    }
    return f;
}

void convert(benchmark::State &state, RadioDriver *from, RadioDriver *to) {
    Family &source = family(from), &target = family(to);
    QuietStderr quiet;
    size_t changes = 0;
    for (auto _ : state) {
        memcpy(radio_image, source.image.data(), source.size);
        codeplug model;
        from->codeplug->fill(from, model);
        codeplug_conversion c =
            convert_codeplug(model, *from->codeplug->features, *to->codeplug->features);
        memcpy(radio_image, target.image.data(), target.size);
        to->codeplug->store(to, c.result);
        if (!to->verify_config(to)) state.SkipWithError("the result fails the verifier");
        changes = c.changes.size();
    }
    state.counters["changes"] = static_cast<double>(changes);
}

BENCHMARK_CAPTURE(convert, uv380_to_d868uv, &radio_md_uv380, &radio_d868uv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, d868uv_to_uv380, &radio_d868uv, &radio_md_uv380)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, uv380_to_md380, &radio_md_uv380, &radio_md380)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, md380_to_d868uv, &radio_md380, &radio_d868uv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, d868uv_to_d868uv, &radio_d868uv, &radio_d868uv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, uv380_to_uv380, &radio_md_uv380, &radio_md_uv380)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
