// Signals while the handlers are installed: recorded, noticed where the run checks, and the old
// dispositions back afterwards.
#include "util/interrupt.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace {

sighandler_t disposition(int signal) {
    struct sigaction now;
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(Interrupt, FirstSignalIsRecordedAndEndsTheRunWhereItIsChecked) {
    {
        InterruptHandlers handlers;
        EXPECT_EQ(interrupt_signal(), 0);
        EXPECT_NO_THROW(interrupt_check());
        raise(SIGHUP);
        raise(SIGINT);
        raise(SIGPIPE);  // ignored: a write to a closed pipe is an output error instead
        EXPECT_EQ(interrupt_signal(), SIGHUP);
        try {
            interrupt_check();
            ADD_FAILURE() << "no Interrupted";
        } catch (const Interrupted &stop) {
            EXPECT_EQ(stop.signal(), SIGHUP);
            EXPECT_STREQ(stop.what(), "Interrupted by SIGHUP.\n");
        }
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) EXPECT_EQ(disposition(signal), SIG_DFL);
    // A new run starts with nothing recorded.
    InterruptHandlers again;
    EXPECT_EQ(interrupt_signal(), 0);
}

// A program started with a signal ignored (nohup, a background job) keeps ignoring it.
TEST(Interrupt, IgnoredSignalStaysIgnored) {
    signal(SIGTERM, SIG_IGN);
    {
        InterruptHandlers handlers;
        raise(SIGTERM);
        EXPECT_EQ(interrupt_signal(), 0);
    }
    EXPECT_EQ(disposition(SIGTERM), SIG_IGN);
    signal(SIGTERM, SIG_DFL);
}

// No SA_RESTART: a read blocked on a pipe returns when the signal comes, so the run gets to the
// point where it notices it.
TEST(Interrupt, BlockedReadReturns) {
    InterruptHandlers handlers;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pthread_t reader = pthread_self();
    std::thread signaller([reader] {
        usleep(100000);
        pthread_kill(reader, SIGINT);
    });
    char byte;
    ssize_t n = read(fds[0], &byte, 1);
    int error = errno;
    signaller.join();
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_EQ(interrupt_signal(), SIGINT);
}

}  // namespace
