// The transport client under the emulator: the shared emulator helpers plus the client.
#pragma once

#include <string>
#include <vector>

#include "tests/support/emulated.h"

// The transport client, with its arguments.
std::vector<std::string> client(const std::vector<std::string> &args);
