#include "tests/transport/emulated.h"

#include <cstdio>

std::vector<std::string> client(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {WW_TRANSPORT_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string ClientTest::load(unsigned addr, int n, unsigned value, const std::string &name) {
    ww_test::write_file(dir.file(name), std::string(n, static_cast<char>(value)));
    char spec[64];
    snprintf(spec, sizeof spec, "0x%x:", addr);
    return spec + dir.file(name);
}
