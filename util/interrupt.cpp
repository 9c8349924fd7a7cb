#include "util/interrupt.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// Written by the handler, which may run in any thread of the process (libusb has threads of
// its own): a lock-free atomic is safe to use there.
std::atomic<int> recorded_signal{0};
// Whether the handlers are in place: a signal recorded by an earlier run (in the same process)
// does not stop code that runs without them.
bool handlers_installed = false;
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP};

void record_signal(int signal) {
    int none = 0;
    recorded_signal.compare_exchange_strong(none, signal);
}

struct SavedAction {
    int signal;
    struct sigaction action;
};
SavedAction saved[4];

std::string signal_message(int signal) {
    const char *name = signal == SIGINT    ? "SIGINT"
                       : signal == SIGTERM ? "SIGTERM"
                       : signal == SIGHUP  ? "SIGHUP"
                                           : nullptr;
    char text[64];
    if (name)
        snprintf(text, sizeof text, "Interrupted by %s.\n", name);
    else
        snprintf(text, sizeof text, "Interrupted by signal %d.\n", signal);
    return text;
}

}  // namespace

Interrupted::Interrupted(int signal) : Fatal(signal_message(signal)), signal_(signal) {}

InterruptHandlers::InterruptHandlers() {
    recorded_signal.store(0);
    handlers_installed = true;
    struct sigaction record = {};
    record.sa_handler = record_signal;
    sigemptyset(&record.sa_mask);
    record.sa_flags = 0;  // no SA_RESTART: blocking reads return with EINTR
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);

    int n = 0;
    for (int signal : handled_signals) {
        saved[n].signal = signal;
        sigaction(signal, nullptr, &saved[n].action);
        // Started with the signal ignored (nohup, a background job): keep it so.
        if (saved[n].action.sa_handler != SIG_IGN) sigaction(signal, &record, nullptr);
        n++;
    }
    saved[n].signal = SIGPIPE;
    sigaction(SIGPIPE, &ignore, &saved[n].action);
}

InterruptHandlers::~InterruptHandlers() {
    for (const SavedAction &s : saved) sigaction(s.signal, &s.action, nullptr);
    handlers_installed = false;
}

int interrupt_signal() {
    return recorded_signal.load();
}

bool interrupt_pending() {
    return handlers_installed && recorded_signal.load() != 0;
}

void interrupt_check() {
    if (!handlers_installed) return;
    if (int signal = recorded_signal.load()) throw Interrupted(signal);
}
