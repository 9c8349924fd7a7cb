// Display and apply of test images of every family, at 10, 25, 50 and 100 % filled (100 % is
// the full image of the round-trip tests: every table and every list full), with Google
// Benchmark's complexity fit over the four. N is the size of the printed script in bytes, so
// a display or apply that is linear in its text reports O(N).
//
// A family is one entry of `families`: its driver and the maker of its test image.
// (ww_hid_family_bench times the RD-5R and GD-77 against their record counts as well.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

#include "bench/quiet_stderr.h"
#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/gd77/gd77.h"
#include "radios/gd77/layout.h"
#include "radios/md380/layout.h"
#include "radios/md380/md380.h"
#include "radios/rd5r/layout.h"
#include "radios/rd5r/rd5r.h"
#include "radios/uv380/layout.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/d868uv/fixture.h"
#include "tests/radios/rd5r/fixture.h"
#include "tests/radios/uv380/fixture.h"

namespace {

struct Family {
    const char *name;
    const RadioDriver *radio;
    void (*make_image)(int percent);  // the family's test image in radio_image
};

const Family families[] = {
    {"uv380", &radio_md_uv380,
     [](int percent) { uv380_test::full_image(uv380_params, 1, percent); }},
    {"md380", &radio_md380, [](int percent) { uv380_test::full_image(md380_params, 1, percent); }},
    {"rd5r", &radio_rd5r, [](int percent) { rd5r_test::full_image(rd5r_params, 1, percent); }},
    {"gd77", &radio_gd77, [](int percent) { rd5r_test::full_image(gd77_params, 1, percent); }},
    {"d868uv", &radio_d868uv,
     [](int percent) { d868uv_test::full_image(&radio_d868uv, "D868UVE", 868, percent); }},
};

const int fill_percents[] = {10, 25, 50, 100};

std::string script_of_image() {
    return uv380_test::print_to_string([](FILE *out) { radio_print_config(out, 1); });
}

// The verbose script of the image, printed to /dev/null through a large buffer, as the display
// mode writes it.
void display(benchmark::State &state, const Family *family) {
    active_driver = family->radio;
    family->make_image(static_cast<int>(state.range(0)));
    const int64_t bytes = static_cast<int64_t>(script_of_image().size());
    FILE *null = fopen("/dev/null", "w");
    static char buffer[1 << 20];
    setvbuf(null, buffer, _IOFBF, sizeof buffer);
    for (auto _ : state) {
        radio_print_config(null, 1);
        fflush(null);
    }
    fclose(null);
    state.SetComplexityN(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Reading the script into the image, stamping it, and verifying the result.
void apply(benchmark::State &state, const Family *family) {
    active_driver = family->radio;
    family->make_image(static_cast<int>(state.range(0)));
    std::string script = script_of_image();
    uv380_test::TempFile file(script);
    QuietStderr quiet;
    for (auto _ : state) {
        radio_parse_config(file.path().c_str());
        radio_verify_config();
    }
    const int64_t bytes = static_cast<int64_t>(script.size());
    state.SetComplexityN(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

int main(int argc, char **argv) {
    using Run = void (*)(benchmark::State &, const Family *);
    const std::pair<const char *, Run> runs[] = {{"display/", display}, {"apply/", apply}};
    for (const Family &family : families) {
        for (const auto &[what, run] : runs) {
            benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(
                (what + std::string(family.name)).c_str(), run, &family);
            for (int percent : fill_percents) b->Arg(percent);
            b->ArgName("percent")->Unit(benchmark::kMillisecond)->Complexity();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
