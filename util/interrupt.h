// Stopping on SIGINT, SIGTERM and SIGHUP without leaving a radio in programming mode.
//
// A radio that is dropped in the middle of a transfer stays in programming mode until it is
// switched off, and an output file cut short must never replace a good one. So the handlers do
// nothing but record the signal. The run notices it at points where stopping is safe: before
// each block or region moved to or from the radio (never in the middle of a request and its
// reply), between the steps of a mode, between script lines and before a saved file replaces
// its target. It then ends through the normal failure path, which releases the radio.
#pragma once

#include "util/error.h"

// The run was stopped by a signal. Its text is the message for the user.
class Interrupted : public Fatal {
  public:
    explicit Interrupted(int signal);
    int signal() const { return signal_; }

  private:
    int signal_;
};

// While an object of this type lives, SIGINT, SIGTERM and SIGHUP are recorded instead of ending
// the program, and SIGPIPE is ignored (a write to a closed pipe is then an output error that the
// run reports). A signal that was ignored when the object was made stays ignored. The handlers
// are installed without SA_RESTART, so a read blocked on a pipe or a terminal returns at once.
// The previous dispositions come back when the object goes.
class InterruptHandlers {
  public:
    InterruptHandlers();
    ~InterruptHandlers();
    InterruptHandlers(const InterruptHandlers &) = delete;
    InterruptHandlers &operator=(const InterruptHandlers &) = delete;
};

// The first signal recorded since the handlers were last installed, or 0; it stays known after
// they are gone, for the way the program ends.
int interrupt_signal();

// Whether a signal was recorded while the handlers are in place (what interrupt_check() acts on).
bool interrupt_pending();

// Throws Interrupted when a signal was recorded while the handlers are in place.
void interrupt_check();
