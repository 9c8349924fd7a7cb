#include "tests/transport/emulated.h"

std::vector<std::string> client(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {WW_TRANSPORT_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}
