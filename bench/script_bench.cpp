// Display and apply of full images: MD-UV380 (3000 channels, 250 zones with A and B lists,
// 250 scan lists, 10000 contacts, 250 group lists, 50 messages) and MD-380 (1000 channels,
// 250 zones of 16, 250 scan lists, 1000 contacts, 250 group lists, 50 messages).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/quiet_stderr.h"
#include "frontend/driver.h"
#include "radios/md380/layout.h"
#include "radios/md380/md380.h"
#include "radios/uv380/layout.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"

namespace {

using namespace uv380_test;

void display(benchmark::State &state, RadioDriver *radio, const uv380_family &f) {
    active_driver = radio;
    full_image(f);
    FILE *null = fopen("/dev/null", "w");
    for (auto _ : state) {
        radio_print_config(null, 1);
        fflush(null);
    }
    fclose(null);
}

// Reading the script into the image, stamping it, and verifying the result.
void apply(benchmark::State &state, RadioDriver *radio, const uv380_family &f) {
    active_driver = radio;
    full_image(f);
    std::string script = print_to_string([](FILE *out) { radio_print_config(out, 1); });
    TempFile file(script);
    QuietStderr quiet;
    for (auto _ : state) {
        radio_parse_config(file.path().c_str());
        radio_verify_config();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}

BENCHMARK_CAPTURE(display, uv380, &radio_md_uv380, uv380_params)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, uv380, &radio_md_uv380, uv380_params)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(display, md380, &radio_md380, md380_params)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, md380, &radio_md380, md380_params)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
