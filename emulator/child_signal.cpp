/*
 * Parses a plan, holds it with the child's process ID, and sends the signal when a radio model
 * reports the planned request. Until the plan is armed, requests have no effect.
 */
#include "emulator/child_signal.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>

namespace emu {

namespace {

SignalPlan plan;
std::atomic<pid_t> child_pid{0};
std::atomic<bool> sent{false};

}  // namespace

std::optional<SignalPlan> parse_signal_plan(const std::string &text) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string name = text.substr(0, colon), number = text.substr(colon + 1);
    SignalPlan result;
    if (name == "INT") {
        result.signal = SIGINT;
    } else if (name == "TERM") {
        result.signal = SIGTERM;
    } else if (name == "HUP") {
        result.signal = SIGHUP;
    } else {
        char *end = nullptr;
        long value = std::strtol(name.c_str(), &end, 10);
        if (name.empty() || *end || value <= 0 || value >= NSIG) return std::nullopt;
        result.signal = static_cast<int>(value);
    }
    char *end = nullptr;
    result.request = std::strtoull(number.c_str(), &end, 0);
    // strtoull would turn "-1" into a huge number instead of failing, hence the test for the sign.
    if (number.empty() || number[0] == '-' || *end || result.request == 0) return std::nullopt;
    return result;
}

void child_signal_arm(const SignalPlan &p, pid_t child) {
    plan = p;
    // Stored after the plan, so a thread that sees the ID also sees the plan.
    child_pid.store(child);
}

void child_signal_request(uint64_t request) {
    pid_t child = child_pid.load();
    if (plan.signal == 0 || child <= 0 || request != plan.request) return;
    // exchange returns the old value, so only the first caller sends.
    if (!sent.exchange(true)) kill(child, plan.signal);
}

}  // namespace emu
