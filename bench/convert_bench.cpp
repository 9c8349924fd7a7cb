// Conversion of a full image to another family: the source's model filled from its image,
// fitted to the target, written into the target's image and checked by its verifier, as
// --convert does between reading and saving the files. Full images: MD-UV380 (3000 channels,
// 10000 contacts), MD-380 (1000, 1000), D868UV (4000 channels, 10000 contacts), RD-5R (1024,
// 256), GD-77 (1024, 1024), every other table full as well.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/quiet_stderr.h"
#include "codeplug/convert.h"
#include "codeplug/family.h"
#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/map.h"
#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/md380/layout.h"
#include "radios/md380/md380.h"
#include "radios/rd5r/rd5r.h"
#include "radios/uv380/layout.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/radios/uv380/fixture.h"

namespace {

// Each case looks up its two families, then in a loop loads the source image into the shared
// radio_image buffer, fills a model from it, converts the model, loads the target's full image
// over the same buffer and stores the result there. The table keeps a copy of each family's image
// because radio_image holds only one at a time. The model must be filled before the target image
// replaces the source.
struct Family {
    const RadioDriver *radio;
    size_t size;
    void (*full_image)();
    std::vector<uint8_t> image;  // a full image
};

Family &family(const RadioDriver *radio) {
    // For the MD-UV380, 0xD0000 is 0x40000 + 0x90000, the two codeplug windows that
    // transfer_bench.cpp loads.
    static Family families[] = {
        {&radio_md_uv380, 0xD0000, [] { uv380_test::full_image(uv380_params); }, {}},
        {&radio_md380, 0x40000, [] { uv380_test::full_image(md380_params); }, {}},
        {&radio_d868uv,
         D868UV_IMAGE_SIZE,
         [] { d868uv_test::full_image(&radio_d868uv, "D868UVE", 1); },
         {}},
        {&radio_rd5r, RD5R_IMAGE_SIZE, [] { rd5r_test::full_image(rd5r_params); }, {}},
        {&radio_gd77, RD5R_IMAGE_SIZE, [] { rd5r_test::full_image(gd77_params); }, {}},
    };
    for (Family &f : families) {
        if (f.radio != radio) continue;
        // An empty vector marks an image not built yet. Building it overwrites radio_image, so
        // callers must work from f.image and not expect the buffer to survive a second lookup.
        if (f.image.empty()) {
            f.full_image();
            f.image.assign(radio_image, radio_image + f.size);
        }
        return f;
    }
    // A driver with no entry in the table ends the whole program, so a new case needs its family
    // added above first.
    abort();
}

void convert(benchmark::State &state, const RadioDriver *from, const RadioDriver *to) {
    // Both lookups stay ahead of the loop so that building the images is not timed. The references
    // remain valid because the table is static.
    Family &source = family(from), &target = family(to);
    QuietStderr quiet;
    size_t changes = 0;
    for (auto _ : state) {
        // The previous iteration left a converted target image in the buffer, so the source is
        // restored in full each time; this copy is part of the measured time.
        memcpy(radio_image, source.image.data(), source.size);
        codeplug model;
        from->codeplug->fill(from, model);
        codeplug_conversion c =
            convert_codeplug(model, *from->codeplug->features, *to->codeplug->features);
        memcpy(radio_image, target.image.data(), target.size);
        to->codeplug->store(to, c.result);
        if (!to->verify_config(to).ok()) state.SkipWithError("the result fails the verifier");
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
// With the same driver on both sides, source and target are one table entry, and the result is
// stored over the image it came from.
BENCHMARK_CAPTURE(convert, d868uv_to_d868uv, &radio_d868uv, &radio_d868uv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, uv380_to_uv380, &radio_md_uv380, &radio_md_uv380)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, uv380_to_rd5r, &radio_md_uv380, &radio_rd5r)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, d868uv_to_gd77, &radio_d868uv, &radio_gd77)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, rd5r_to_uv380, &radio_rd5r, &radio_md_uv380)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, gd77_to_d868uv, &radio_gd77, &radio_d868uv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, rd5r_to_gd77, &radio_rd5r, &radio_gd77)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, gd77_to_rd5r, &radio_gd77, &radio_rd5r)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, rd5r_to_rd5r, &radio_rd5r, &radio_rd5r)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, gd77_to_gd77, &radio_gd77, &radio_gd77)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
