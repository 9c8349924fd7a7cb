// Radio transfers through the emulator, as a user sees them.
//
// D878UV codeplug read (-r) at the paced 115200-baud line, for a radio with only channel 1 in use
// and for a full radio: wire time (wall clock of the whole run) against the CPU time of the
// wavewright process alone. The emulator's own CPU is not the program's: each wavewright child
// is started by this program in its measuring mode (--measure), which waits for it with wait4
// and writes its resource usage to a file. A second run under strace -c (when strace is
// installed; --no-trace skips it) counts the program's system calls per read command.
//
// MD-UV380 codeplug read and write: the DFU exchanges counted from the emulator's request log,
// split into identification and transfer.
//
// MD-UV380 contacts database (-u) of the most rows the radio holds (122 197, a 14 MiB database):
// the peak resident memory of the wavewright process, against the same run with a file of no
// rows (the program's baseline); rows in ascending ID order, as published, and in descending
// order, which the program sorts.
//
// RD-5R and GD-77 codeplug read: the HID exchanges counted from the emulator's request log,
// against the least the protocol needs.
//
// D878UV configure (-c) of a full radio with one channel renamed, with and without
// --changes-only, at the paced line: exchanges, bytes of the upload on the line, line time.
//
//   ww_transfer_bench [--keep] [--no-trace] [sparse] [full] [uv380] [uv380-db] [hid] [changes]
//                                                                          (default: all six)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/radio.h"
#include "radios/d868uv/d868uv.h"
#include "radios/d868uv/layout.h"
#include "radios/d868uv/map.h"
#include "radios/d868uv/transfer.h"
#include "tests/radios/d868uv/fixture.h"
#include "util/text.h"

namespace {

std::string self_path;
bool keep_files = false;  // --keep: leave the working directories and say where they are
bool count_calls = true;  // --no-trace: no second run under strace

struct Child {
    int status = -1;
    double wall = 0;  // seconds
};

// Runs argv with standard output and error sent to `output`, in `cwd`.
Child run(const std::vector<std::string> &argv, const std::string &cwd, const std::string &output) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        exit(1);
    }
    if (pid == 0) {
        if (chdir(cwd.c_str()) < 0) _exit(126);
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    Child c;
    int status;
    if (waitpid(pid, &status, 0) < 0) perror("waitpid");
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    c.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return c;
}

// Measuring mode, run by the emulator as its child: runs the program, then writes
// "user system wall" seconds and the peak resident memory in KiB of that program alone to
// `out`; exits with its status.
int measure(const char *out, char **argv) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return 126;
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) return 126;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FILE *f = fopen(out, "w");
    if (f) {
        fprintf(f, "%.6f %.6f %.6f %ld\n", usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, wall, usage.ru_maxrss);
        fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string read_all(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string make_dir() {
    char path[] = "/tmp/ww-transfer-bench-XXXXXX";
    if (!mkdtemp(path)) {
        perror("mkdtemp");
        exit(1);
    }
    return path;
}

void remove_dir(const std::string &dir) {
    if (keep_files) {
        printf("  files kept in %s\n\n", dir.c_str());
        return;
    }
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
}

void make_sparse_radio() {
    d868uv_test::make_empty_image("D878UV");
    d868uv_setup_channel(&radio_d878uv, 0, d868uv_test::digital_channel("One", 439.0, 439.0));
    d868uv_setup_contact(0, "One", d868uv_contact::CALL_GROUP, 91, d868uv_contact::ALERT_NONE);
    d868uv_test::clear_unused_chunks();
}

// Every channel, zone, scan list and contact in use.
void make_full_radio() {
    d868uv_test::make_empty_image("D878UV");
    char name[32];
    for (int n = 0; n < D868UV_CHANNEL_COUNT; n++) {
        snprintf(name, sizeof name, "Ch %d", n + 1);
        double rx = 430.0 + (n % 800) * 0.0125;
        d868uv_setup_channel(&radio_d878uv, n, d868uv_test::digital_channel(name, rx, rx));
    }
    for (int z = 0; z < D868UV_ZONE_COUNT; z++) {
        d868uv_zone_bitmap_at()->set(z);
        snprintf(name, sizeof name, "Zone %d", z + 1);
        store_8bit_name(d868uv_zone_name_at(z)->name.b, name, 16, 0);
        for (int k = 0; k < 16; k++)
            d868uv_zone_add_channel(z, (z * 16 + k) % D868UV_CHANNEL_COUNT);
    }
    for (int s = 0; s < D868UV_SCANLIST_COUNT; s++) {
        snprintf(name, sizeof name, "Scan %d", s + 1);
        d868uv_setup_scanlist(s, name, D868UV_NONE_16, D868UV_NONE_16,
                              d868uv_scanlist::TXDESIG_SELECTED);
        for (int k = 1; k <= 8; k++)
            d868uv_scanlist_add_channel(s, (s * 8 + k) % D868UV_CHANNEL_COUNT + 1);
    }
    for (int c = 0; c < D868UV_CONTACT_COUNT; c++) {
        snprintf(name, sizeof name, "Contact %d", c + 1);
        d868uv_setup_contact(c, name, d868uv_contact::CALL_PRIVATE,
                             3100000 + static_cast<uint32_t>(c), d868uv_contact::ALERT_NONE);
    }
}

// --load options putting every region that holds anything at its radio address.
std::vector<std::string> load_regions(const std::string &path) {
    std::vector<std::string> args;
    for (const std::string &load : d868uv_test::region_loads(path))
        args.insert(args.end(), {"--load", load});
    return args;
}

std::map<std::string, int> count_kinds(const std::string &log, size_t from, size_t to) {
    std::map<std::string, int> kinds;
    std::istringstream in(log.substr(from, to - from));
    std::string line;
    while (std::getline(in, line)) {
        // "DFU UPLOAD block=..." counts as "DFU UPLOAD"; data blocks separately.
        std::istringstream words(line);
        std::string a, b, c;
        words >> a >> b >> c;
        std::string kind = a + " " + b;
        kinds[kind]++;
        if ((b == "UPLOAD" || b == "DNLOAD") && c.compare(0, 6, "block=") == 0 &&
            atoi(c.c_str() + 6) >= 2)
            kinds[kind + " (data)"]++;
    }
    return kinds;
}

// The path of a program found in PATH, or "".
std::string find_in_path(const char *name) {
    const char *path = getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The call counts of an `strace -c` summary, by system call.
std::map<std::string, long> strace_counts(const std::string &summary) {
    std::map<std::string, long> counts;
    std::istringstream in(summary);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "------") == 0) {
            table = true;
            continue;
        }
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        // % time, seconds, usecs/call, calls, [errors,] syscall
        if (!table || f.size() < 5 || f.back() == "total") continue;
        counts[f.back()] += atol(f[3].c_str());
    }
    return counts;
}

// The same read again with the program under strace -c: its system calls per read command.
void count_system_calls(const std::vector<std::string> &emulator_args, const std::string &dir,
                        const std::string &program, int reads) {
    std::string strace = find_in_path("strace");
    if (strace.empty()) {
        printf("  system calls       not counted: strace is not installed\n\n");
        return;
    }
    std::vector<std::string> argv = emulator_args;
    argv.insert(argv.end(),
                {"--", strace, "-qq", "-f", "-c", "-o", dir + "/strace", program, "-r"});
    Child c = run(argv, dir, dir + "/output-traced");
    std::map<std::string, long> counts = strace_counts(read_all(dir + "/strace"));
    long all = 0;
    for (const auto &[call, n] : counts) all += n;
    printf("  system calls       per read command (strace -c, status %d): %.2f in all\n", c.status,
           reads ? double(all) / reads : 0.0);
    printf("                    ");
    for (const char *call :
         {"write", "pselect6", "select", "poll", "read", "ioctl", "fcntl", "rt_sigprocmask"})
        if (counts.count(call)) printf(" %s %.2f,", call, double(counts[call]) / reads);
    printf(
        "\n                     (rt_sigprocmask: umockdev's preload library around each read "
        "and write, test bed only)\n\n");
}

bool d878uv_read(const char *label, void (*make)(), const std::string &emulator,
                 const std::string &program) {
    make();
    std::string image(reinterpret_cast<const char *>(radio_image), D868UV_IMAGE_SIZE);
    std::string dir = make_dir();
    std::string image_path = dir + "/radio.img";
    {
        std::ofstream out(image_path, std::ios::binary);
        out << image;
    }
    std::vector<std::string> argv = {emulator,    "--pace", "115200", "--radio",   "D878UV",
                                     "--timeout", "1200",   "--log",  dir + "/log"};
    std::vector<std::string> loads = load_regions(image_path);
    argv.insert(argv.end(), loads.begin(), loads.end());
    const std::vector<std::string> emulator_args = argv;
    argv.insert(argv.end(), {"--", self_path, "--measure", dir + "/usage", program, "-r"});
    if (keep_files) {
        std::ofstream command(dir + "/command");
        for (const std::string &a : argv) command << a << "\n";
    }
    Child c = run(argv, dir, dir + "/output");
    std::string log = read_all(dir + "/log");
    std::map<std::string, int> kinds = count_kinds(log, 0, log.size());
    double user = 0, sys = 0, child_wall = 0;
    std::istringstream usage(read_all(dir + "/usage"));
    usage >> user >> sys >> child_wall;
    bool same = read_all(dir + "/device.img") == image;

    int reads = kinds["SER READ"];
    // A read: 6 command bytes and 72 reply bytes, 10 bits each.
    double line_seconds = reads * 78 * 10 / 115200.0;
    printf("D878UV -r, %s radio, 115200 baud (paced)\n", label);
    printf("  status %d, image %s\n", c.status, same ? "identical" : "DIFFERENT");
    printf("  read commands      %d (%d bytes of data), %.2f s of line time for them\n", reads,
           reads * 64, line_seconds);
    printf("  wire time          %.3f s (wall clock, emulator run), %.3f s (wavewright)\n", c.wall,
           child_wall);
    printf("  wavewright CPU     %.3f s user + %.3f s system = %.3f s\n", user, sys, user + sys);
    printf(
        "  CPU / wire time    %.3f %% of the wavewright wall clock, %.3f %% of the line time "
        "(target < 1 %%)\n",
        child_wall > 0 ? 100 * (user + sys) / child_wall : 0.0,
        line_seconds > 0 ? 100 * (user + sys) / line_seconds : 0.0);
    fflush(stdout);
    if (c.status != 0) fputs(read_all(dir + "/output").c_str(), stdout);
    std::vector<std::string> traced_args = emulator_args;
    for (std::string &a : traced_args)
        if (a == dir + "/log") a = dir + "/log-traced";
    if (count_calls)
        count_system_calls(traced_args, dir, program, reads);
    else
        printf("\n");
    fflush(stdout);
    remove_dir(dir);
    return c.status == 0 && same;
}

// A one-channel change on a full D878UV (-c at the paced line), with and without
// --changes-only: the exchanges of each run, the bytes the upload puts on the line, and the
// line time they take.
bool d878uv_changes(const std::string &emulator, const std::string &program) {
    make_full_radio();
    d868uv_number_to_bcd_be(d868uv_radio_id_at()->dmr_id, 2345001);
    // The radio as it is after its own script was applied, with the lookup table of its
    // contacts; the script with channel 2 renamed.
    d868uv_test::apply_script(&radio_d878uv, d868uv_test::print_script(&radio_d878uv, 0));
    d868uv_test::clear_unused_chunks();
    std::string script = d868uv_test::print_script(&radio_d878uv, 0);
    size_t at = script.find(" Ch_2 ");
    if (at == std::string::npos) {
        fprintf(stderr, "channel 2 not found in the script\n");
        return false;
    }
    script.replace(at, 6, " Ch_B ");
    std::vector<uint8_t> table = d868uv_build_contact_id_table();

    std::string dir = make_dir();
    std::string image_path = dir + "/radio.img";
    std::ofstream(image_path, std::ios::binary)
        << std::string(reinterpret_cast<const char *>(radio_image), D868UV_IMAGE_SIZE);
    std::ofstream(dir + "/table.bin", std::ios::binary) << std::string(table.begin(), table.end());
    std::ofstream(dir + "/club.conf") << script;

    struct Result {
        int status;
        double wall;
        int reads, writes;
        std::string memory;
    } results[2];
    const char *labels[2] = {"-c", "--changes-only -c"};
    for (int k = 0; k < 2; k++) {
        std::string run_dir = dir + "/run" + std::to_string(k);
        mkdir(run_dir.c_str(), 0755);
        std::vector<std::string> argv = {emulator,    "--pace", "115200", "--radio",       "D878UV",
                                         "--timeout", "1800",   "--log",  run_dir + "/log"};
        std::vector<std::string> loads = load_regions(image_path);
        argv.insert(argv.end(), loads.begin(), loads.end());
        argv.insert(argv.end(), {"--load", "0x4280000:" + dir + "/table.bin", "--save",
                                 "0x800000:0x21A0000:" + run_dir + "/span.bin", "--save",
                                 "0x4280000:0x14000:" + run_dir + "/table.bin", "--", program});
        if (k == 1) argv.push_back("--changes-only");
        argv.insert(argv.end(), {"-c", dir + "/club.conf"});
        Child c = run(argv, run_dir, run_dir + "/output");
        std::map<std::string, int> kinds = count_kinds(read_all(run_dir + "/log"), 0, SIZE_MAX);
        results[k] = {c.status, c.wall, kinds["SER READ"], kinds["SER WRITE"],
                      read_all(run_dir + "/span.bin") + read_all(run_dir + "/table.bin")};
        if (c.status != 0) fputs(read_all(run_dir + "/output").c_str(), stdout);
    }

    // A read is 6 command and 72 reply bytes, a write 24 and 1; 10 bits each at 115200 baud.
    printf("D878UV -c, full radio, one channel renamed, 115200 baud (paced)\n");
    double upload_bytes[2];
    for (int k = 0; k < 2; k++) {
        const Result &r = results[k];
        upload_bytes[k] = r.writes * 25.0;
        printf(
            "  %-18s status %d, %.1f s wall clock; %d reads (%.1f s of line), %d writes "
            "(%.0f bytes, %.2f s of line)\n",
            labels[k], r.status, r.wall, r.reads, r.reads * 78 * 10 / 115200.0, r.writes,
            upload_bytes[k], upload_bytes[k] * 10 / 115200.0);
    }
    bool same = results[0].memory == results[1].memory;
    printf("  radio memory afterwards %s; %.0fx fewer bytes on the line for the upload\n\n",
           same ? "identical" : "DIFFERENT",
           upload_bytes[1] > 0 ? upload_bytes[0] / upload_bytes[1] : 0.0);
    fflush(stdout);
    remove_dir(dir);
    return results[0].status == 0 && results[1].status == 0 && same;
}

void print_kinds(const char *what, const std::map<std::string, int> &kinds) {
    printf("  %s:", what);
    for (const auto &[kind, n] : kinds) printf(" %s %d,", kind.c_str(), n);
    printf("\n");
}

// Splits the log after the identification (the UPLOAD of block 0 and its GETSTATUS).
size_t identification_end(const std::string &log) {
    size_t at = log.find("DFU UPLOAD block=0 ");
    if (at == std::string::npos) return 0;
    at = log.find('\n', at);
    size_t next = log.find('\n', at + 1);
    if (log.compare(at + 1, 13, "DFU GETSTATUS") == 0) at = next;
    return at == std::string::npos ? log.size() : at + 1;
}

bool uv380_counts(const std::string &emulator, const std::string &program) {
    std::string dir = make_dir();
    // A pattern in both codeplug windows.
    std::string low(0x40000, '\0'), high(0x90000, '\0');
    for (size_t i = 0; i < low.size(); i++) low[i] = static_cast<char>(i * 7 + (i >> 10));
    for (size_t i = 0; i < high.size(); i++) high[i] = static_cast<char>(i * 13 + (i >> 12));
    std::ofstream(dir + "/low.bin", std::ios::binary) << low;
    std::ofstream(dir + "/high.bin", std::ios::binary) << high;

    bool ok = true;
    for (const char *mode : {"-r", "-w"}) {
        std::vector<std::string> argv = {emulator,
                                         "--radio",
                                         "MD-UV380",
                                         "--log",
                                         dir + "/log",
                                         "--load",
                                         "0:" + dir + "/low.bin",
                                         "--load",
                                         "0x110000:" + dir + "/high.bin"};
        argv.insert(argv.end(), {"--", program, mode});
        if (strcmp(mode, "-w") == 0) argv.push_back("device.img");
        Child c = run(argv, dir, dir + "/output");
        std::string log = read_all(dir + "/log");
        size_t split = identification_end(log);
        printf("MD-UV380 %s: status %d, %.2f s, %d requests\n", mode, c.status, c.wall,
               static_cast<int>(std::count(log.begin(), log.end(), '\n')));
        print_kinds("identification", count_kinds(log, 0, split));
        print_kinds("transfer", count_kinds(log, split, log.size()));
        printf("\n");
        ok = ok && c.status == 0;
    }
    remove_dir(dir);
    return ok;
}

// The identification (three exchanges), four 32-byte reads per 128-byte block of the 957 and
// one switch to the upper bank: nothing more is needed for a whole read.
bool hid_counts(const std::string &emulator, const std::string &program) {
    const int least = 3 + 957 * 4 + 1;
    bool ok = true;
    for (const char *radio : {"BF-5R", "MD-760P"}) {
        std::string dir = make_dir();
        Child c = run({emulator, "--radio", radio, "--log", dir + "/log", "--", program, "-r"}, dir,
                      dir + "/output");
        std::string log = read_all(dir + "/log");
        int requests = static_cast<int>(std::count(log.begin(), log.end(), '\n'));
        printf("%s -r: status %d, %.2f s, %d requests (the least possible: %d)\n", radio, c.status,
               c.wall, requests, least);
        print_kinds("requests", count_kinds(log, 0, log.size()));
        printf("\n");
        ok = ok && c.status == 0 && requests == least;
        remove_dir(dir);
    }
    return ok;
}

// The MD-UV380 -u run of `csv` under the emulator: its status and the program's peak RSS (KiB).
struct DbRun {
    int status;
    long peak_kib;
};
DbRun uv380_update(const std::string &csv, const std::string &emulator,
                   const std::string &program) {
    std::string dir = make_dir();
    std::ofstream(dir + "/users.csv", std::ios::binary) << csv;
    std::vector<std::string> argv = {emulator,       "--radio", "MD-UV380", "--timeout",
                                     "600",          "--",      self_path,  "--measure",
                                     dir + "/usage", program,   "-u",       "users.csv"};
    Child c = run(argv, dir, dir + "/output");
    double user = 0, sys = 0, wall = 0;
    long peak = 0;
    std::istringstream usage(read_all(dir + "/usage"));
    usage >> user >> sys >> wall >> peak;
    if (c.status != 0) fputs(read_all(dir + "/output").c_str(), stdout);
    remove_dir(dir);
    return {c.status, peak};
}

// The published layout, `rows` rows with non-ASCII names, IDs ascending or descending.
std::string uv380_user_file(int rows, bool descending) {
    static const char *const names[] = {"José", "Zoë", "Łukasz", "Björn", "Ana", "Jürgen"};
    static const char *const cities[] = {"São Paulo", "Kraków", "Zürich", "Besançon", "Oslo"};
    std::string csv = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n";
    csv.reserve(static_cast<size_t>(rows) * 80 + csv.size());
    char line[256];
    for (int i = 0; i < rows; i++) {
        int n = descending ? rows - 1 - i : i;
        snprintf(line, sizeof line, "%d,XX%dABC,%s,Müller,%s,Région %d,Österreich,\r\n",
                 1000000 + n * 97, n % 10, names[n % 6], cities[n % 5], n % 40);
        csv += line;
    }
    return csv;
}

bool uv380_database_memory(const std::string &emulator, const std::string &program) {
    constexpr int ROWS = 122197;
    constexpr double DB_BYTES = 0xE00000;  // 0x4003 + 120 x 122197, rounded up to 1 KiB
    DbRun baseline = uv380_update(uv380_user_file(0, false), emulator, program);
    printf("MD-UV380 -u, %d rows (database %.0f bytes = %.1f MiB)\n", ROWS, DB_BYTES,
           DB_BYTES / 1048576);
    printf("  baseline (no rows)   status %d, peak RSS %.1f MiB\n", baseline.status,
           baseline.peak_kib / 1024.0);
    bool ok = baseline.status == 0;
    for (bool descending : {false, true}) {
        DbRun r = uv380_update(uv380_user_file(ROWS, descending), emulator, program);
        double above = (r.peak_kib - baseline.peak_kib) * 1024.0;
        printf(
            "  %-20s status %d, peak RSS %.1f MiB = baseline + %.2f x the database "
            "(target <= 1.3)\n",
            descending ? "descending IDs" : "ascending IDs", r.status, r.peak_kib / 1024.0,
            above / DB_BYTES);
        ok = ok && r.status == 0;
    }
    printf("\n");
    fflush(stdout);
    return ok;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && strcmp(argv[1], "--measure") == 0) return measure(argv[2], argv + 3);

    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0) {
        perror("/proc/self/exe");
        return 1;
    }
    path[n] = '\0';
    self_path = path;
    const std::string emulator = WW_EMULATOR_PATH, program = WW_WAVEWRIGHT_PATH;

    std::vector<std::string> cases;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--keep") == 0)
            keep_files = true;
        else if (strcmp(argv[i], "--no-trace") == 0)
            count_calls = false;
        else
            cases.push_back(argv[i]);
    }
    if (cases.empty()) cases = {"sparse", "full", "uv380", "uv380-db", "hid", "changes"};
    bool ok = true;
    for (const std::string &c : cases) {
        if (c == "sparse")
            ok = d878uv_read("sparse (channel 1 only)", make_sparse_radio, emulator, program) && ok;
        else if (c == "full")
            ok = d878uv_read("full", make_full_radio, emulator, program) && ok;
        else if (c == "uv380")
            ok = uv380_counts(emulator, program) && ok;
        else if (c == "uv380-db")
            ok = uv380_database_memory(emulator, program) && ok;
        else if (c == "hid")
            ok = hid_counts(emulator, program) && ok;
        else if (c == "changes")
            ok = d878uv_changes(emulator, program) && ok;
        else {
            fprintf(stderr,
                    "usage: %s [--keep] [--no-trace] [sparse] [full] [uv380] [uv380-db] [hid] "
                    "[changes]\n",
                    argv[0]);
            return 2;
        }
    }
    return ok ? 0 : 1;
}
