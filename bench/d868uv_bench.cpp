// Assembly of a real-size DMR user database (160 000 rows, the published column layout, names
// with non-ASCII letters) for the D868UV family.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "radios/d868uv/transfer.h"

namespace {

// The CSV text is generated once, outside the timed loop, and each iteration reads it through a
// fresh in-memory stream, assembles the database and builds its radio writes. Disk access
// therefore does not enter the time.
std::string user_file() {
    static const char *const names[] = {"José", "Zoë", "Łukasz", "Björn", "Ana", "Jürgen"};
    static const char *const cities[] = {"São Paulo", "Kraków", "Zürich", "Besançon", "Oslo"};
    std::string csv = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\n";
    // Room for the header and 160000 rows at 80 bytes each, 12800080 bytes, limits regrowth copies
    // that would raise the peak memory reported below.
    csv.reserve(160001 * 80);
    char line[256];
    for (int i = 0; i < 160000; i++) {
        snprintf(line, sizeof line, "%d,XX%dABC,%s,Müller,%s,Région %d,Österreich,\n",
                 1000000 + i * 97, i % 10, names[i % 6], cities[i % 5], i % 40);
        csv += line;
    }
    return csv;
}

void BM_D868uvContactsDatabase(benchmark::State &state) {
    std::string csv = user_file();
    for (auto _ : state) {
        FILE *f = fmemopen(csv.data(), csv.size(), "r");
        d868uv_contacts_db db;
        FILE *saved = stderr;
        stderr = fopen("/dev/null", "w");
        d868uv_db_result r = d868uv_assemble_contacts_db(f, db);
        fclose(stderr);
        // Restored before the check below, so that its failure message is visible.
        stderr = saved;
        fclose(f);
        if (r != d868uv_db_result::ok || db.count != 160000) {
            fprintf(stderr, "result %d, %d rows\n", static_cast<int>(r), db.count);
            state.SkipWithError("not assembled");
        }
        benchmark::DoNotOptimize(d868uv_contacts_db_writes(db));
    }
    // The peak covers the whole process so far, including the CSV text; Linux reports it in KiB,
    // hence the division by 1024.
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_D868uvContactsDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
