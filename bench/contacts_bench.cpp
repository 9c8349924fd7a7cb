// The contacts database of both families assembled from a real-size DMR user file: the plain
// -u of the most rows each radio holds (the Anytone's 160 000 rows is the reference), side by
// side with a 300 000-row file (the published file's size) read, chosen and assembled with
// --fill and with --countries and --ids.
//
// Every case reads its file from disk as the program does. Time is Google Benchmark's; memory
// is the peak resident size of a process of its own that runs the case once (this program
// again, so that the files the benchmark writes do not count), as the counter peak_MiB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "bench/quiet_stderr.h"
#include "radios/d868uv/transfer.h"
#include "radios/uv380/transfer.h"
#include "util/users.h"

namespace {

// The published layout: names and cities with non-ASCII letters, quoted cities holding a
// comma, twenty countries (Germany on one row in ten), IDs ascending.
std::string user_file(int rows) {
    static const char *const names[] = {"José", "Zoë", "Łukasz", "Björn", "Ana", "Jürgen"};
    static const char *const cities[] = {"São Paulo", "Kraków", "Zürich", "\"Frankfurt, Main\"",
                                         "Oslo"};
    static const char *const countries[] = {
        "Germany", "United States",  "Österreich", "Brazil",   "Poland",  "Italy",  "Spain",
        "France",  "Canada",         "Australia",  "Japan",    "Norway",  "Sweden", "Netherlands",
        "Germany", "United Kingdom", "Czechia",    "Portugal", "Denmark", "Finland"};
    std::string csv = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n";
    csv.reserve(static_cast<size_t>(rows) * 80 + csv.size());
    char line[256];
    for (int i = 0; i < rows; i++) {
        snprintf(line, sizeof line, "%d,XX%dABC,%s,Müller,%s,Région %d,%s,\r\n", 1000000 + i * 23,
                 i % 10, names[i % 6], cities[i % 5], i % 40, countries[i % 20]);
        csv += line;
    }
    return csv;
}

// The file of `rows` rows on disk, written once.
const char *user_file_path(int rows) {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/ww-contacts-bench-XXXXXX";
        if (!mkdtemp(tmpl)) abort();
        dir = tmpl;
        atexit([] {
            std::string cmd = "rm -rf '" + dir + "'";
            if (system(cmd.c_str()) != 0) fprintf(stderr, "cannot remove %s\n", dir.c_str());
        });
    }
    static std::map<int, std::string> paths;
    std::string &path = paths[rows];
    if (path.empty()) {
        path = dir + "/user-" + std::to_string(rows) + ".csv";
        FILE *f = fopen(path.c_str(), "w");
        std::string text = user_file(rows);
        if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) abort();
    }
    return path.c_str();
}

struct Case {
    int rows;
    std::function<void(UserSelection &)> choose;
};

// One assembly of the file; the users kept.
using Assemble = int (*)(FILE *csv, const UserSelection &users);

int assemble_d868uv(FILE *csv, const UserSelection &users) {
    d868uv_contacts_db db;
    if (d868uv_assemble_contacts_db(csv, db, users) != d868uv_db_result::ok) return -1;
    benchmark::DoNotOptimize(d868uv_contacts_db_writes(db));
    return db.count;
}

int assemble_uv380(FILE *csv, const UserSelection &users) {
    uv380_database db = uv380_build_database(csv, stderr, users);
    benchmark::DoNotOptimize(db.bytes.data());
    return db.count;
}

int run_once(Assemble assemble, const Case &c) {
    UserSelection users;
    c.choose(users);
    FILE *f = fopen(user_file_path(c.rows), "r");
    if (!f) abort();
    int kept = assemble(f, users);
    fclose(f);
    return kept;
}

// The peak resident memory of a process of its own (this program again, --measure) that runs
// the case once, in MiB.
double peak_mib(const char *name, const Case &c) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n < 0) return -1;
    self[n] = '\0';
    std::string command =
        std::string("'") + self + "' --measure " + name + " '" + user_file_path(c.rows) + "'";
    FILE *child = popen(command.c_str(), "r");
    if (!child) return -1;
    long kib = -1;
    if (fscanf(child, "%ld", &kib) != 1) kib = -1;
    pclose(child);
    return kib / 1024.0;
}

struct Named {
    const char *name;
    Assemble assemble;
    Case c;
};

void plain(UserSelection &) {}
void fill(UserSelection &u) {
    u.fill = true;
}
void countries(UserSelection &u) {
    select_countries(u, "germany,Osterreich");
}
void ids(UserSelection &u) {
    select_ids(u, "262,263,3100000-3199999,1000-1999999");
}

// The Anytone radios hold 160 000 users (and 10 000 000 bytes of text), the MD-UV380 family
// 122 197.
const Named cases[] = {
    {"d868uv_plain_160000", assemble_d868uv, {160000, plain}},
    {"d868uv_fill_300000", assemble_d868uv, {300000, fill}},
    {"d868uv_countries_300000", assemble_d868uv, {300000, countries}},
    {"d868uv_ids_300000", assemble_d868uv, {300000, ids}},
    {"uv380_plain_122197", assemble_uv380, {122197, plain}},
    {"uv380_fill_300000", assemble_uv380, {300000, fill}},
    {"uv380_countries_300000", assemble_uv380, {300000, countries}},
};

void run(benchmark::State &state, const Named *n) {
    int kept = 0;
    {
        QuietStderr quiet;
        for (auto _ : state) kept = run_once(n->assemble, n->c);
    }
    state.counters["rows"] = n->c.rows;
    state.counters["kept"] = kept;
    state.counters["peak_MiB"] = peak_mib(n->name, n->c);
    if (kept < 0) state.SkipWithError("not assembled");
}

}  // namespace

int main(int argc, char **argv) {
    // --measure NAME FILE: one run of the case, then the peak resident memory in KiB.
    if (argc == 4 && strcmp(argv[1], "--measure") == 0) {
        for (const Named &n : cases) {
            if (strcmp(n.name, argv[2]) != 0) continue;
            UserSelection users;
            n.c.choose(users);
            FILE *f = fopen(argv[3], "r");
            if (!f) return 1;
            {
                QuietStderr quiet;
                n.assemble(f, users);
            }
            fclose(f);
            struct rusage usage;
            getrusage(RUSAGE_SELF, &usage);
            printf("%ld\n", usage.ru_maxrss);
            return 0;
        }
        return 1;
    }
    for (const Named &n : cases)
        benchmark::RegisterBenchmark(n.name, run, &n)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
