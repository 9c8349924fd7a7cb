// Display and apply of a full MD-UV380 image (3000 channels, 250 zones with A and B lists,
// 250 scan lists, 10000 contacts, 250 group lists, 50 messages).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "frontend/driver.h"
#include "radios/uv380/layout.h"
#include "radios/uv380/uv380.h"
#include "tests/radios/uv380/fixture.h"

namespace {

using namespace uv380_test;

// Standard error goes to /dev/null while it lives (the reader and verifier report there).
class QuietStderr {
  public:
    QuietStderr() : saved_(dup(2)) {
        fflush(stderr);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }

  private:
    int saved_;
};

void BM_Uv380Display(benchmark::State &state) {
    active_driver = &radio_md_uv380;
    full_image(uv380_params);
    FILE *null = fopen("/dev/null", "w");
    for (auto _ : state) {
        radio_print_config(null, 1);
        fflush(null);
    }
    fclose(null);
}
BENCHMARK(BM_Uv380Display)->Unit(benchmark::kMillisecond);

// Reading the script into the image, stamping it, and verifying the result.
void BM_Uv380Apply(benchmark::State &state) {
    active_driver = &radio_md_uv380;
    full_image(uv380_params);
    std::string script = print_to_string([](FILE *out) { radio_print_config(out, 1); });
    TempFile file(script);
    QuietStderr quiet;
    for (auto _ : state) {
        radio_parse_config(file.path().c_str());
        radio_verify_config();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_Uv380Apply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
