// Display and apply of RD-5R and GD-77 images with every table filled to 25, 50 and 100 %
// (full: 1024 channels, 250 zones of 16, every scan list with 31 channels, every contact,
// every group list the radio keeps, 32 messages), and how the time grows with the records.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "frontend/radio.h"
#include "radios/gd77/layout.h"
#include "radios/rd5r/layout.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/support/run.h"
#include "tests/util/memstream.h"

namespace {

// The records an image filled to `percent` holds, for the growth fit.
int64_t records(const rd5r_family &f, int percent) {
    int all = RD5R_CHANNEL_COUNT + RD5R_ZONE_COUNT + f.scanlist_count + f.contact_count +
              f.kept_grouplists() + RD5R_MESSAGE_COUNT;
    return int64_t{all} * percent / 100;
}

void display(benchmark::State &state, const rd5r_family &f) {
    int percent = static_cast<int>(state.range(0));
    active_driver = rd5r_test::record_of(f);
    rd5r_test::full_image(f, 1, percent);
    FILE *null = fopen("/dev/null", "w");
    for (auto _ : state) {
        radio_print_config(null, 1);
        fflush(null);
    }
    fclose(null);
    state.SetComplexityN(records(f, percent));
}

// Reading the printed script into the image, stamping it, and verifying the result; the
// reader's and the verifier's lines go to /dev/null.
void apply(benchmark::State &state, const rd5r_family &f) {
    int percent = static_cast<int>(state.range(0));
    active_driver = rd5r_test::record_of(f);
    rd5r_test::full_image(f, 1, percent);
    std::string script = printed([](FILE *out) { radio_print_config(out, 1); });
    ww_test::TempDir dir;
    std::string path = dir.file("script.conf");
    ww_test::write_file(path, script);
    fflush(stderr);
    int saved_stderr = dup(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
    for (auto _ : state) {
        radio_parse_config(path.c_str());
        radio_verify_config();
    }
    fflush(stderr);
    dup2(saved_stderr, 2);
    close(saved_stderr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
    state.SetComplexityN(records(f, percent));
}

BENCHMARK_CAPTURE(display, rd5r, rd5r_params)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, rd5r, rd5r_params)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(display, gd77, gd77_params)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply, gd77, gd77_params)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
