// A signal for the program in the middle of its exchanges with the radio (--signal SIG:N), as a
// user's Ctrl-C would come: sent once, when the radio receives request N (counted as for faults),
// before that request is answered.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace emu {

struct SignalPlan {
    int signal = 0;  // 0: none
    uint64_t request = 0;
};

// Parses SIG:N, SIG being INT, TERM, HUP or a signal number; none on error.
std::optional<SignalPlan> parse_signal_plan(const std::string &text);

// Arms the plan for the started program.
void child_signal_arm(const SignalPlan &plan, pid_t child);

// Called by every radio model for each request it receives, with the request's number. Safe
// from any thread.
void child_signal_request(uint64_t request);

}  // namespace emu
