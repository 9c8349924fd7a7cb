#include "util/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "util/globals.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bar is redrawn when its percentage changes, and otherwise this often (for the time left).
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(250);
// No estimate of the time left before this much of the step has passed.
constexpr auto FIRST_ESTIMATE = std::chrono::seconds(1);
constexpr int DEFAULT_COLUMNS = 80;
constexpr int BAR_MIN = 10, BAR_MAX = 40;
constexpr long KIB = 1024;

struct Step {
    bool bar = false;  // a self-updating line on a terminal
    std::string label;
    int marks = 0;  // the "#" of this step, shown again on the closing line
    long total = 0;
    long unit_bytes = 0;
    long moved = 0;
    const char *phase = nullptr;
    Clock::time_point start{};
    Clock::time_point drawn{};
    int drawn_percent = -1;
};

Step step;

int terminal_columns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return DEFAULT_COLUMNS;
}

// "1:05" or "2:03:07".
std::string clock_text(long seconds) {
    char text[32];
    if (seconds >= 3600)
        snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                 seconds % 60);
    else
        snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

int percent() {
    if (step.total <= 0) return 0;
    return static_cast<int>(std::min(step.moved, step.total) * 100 / step.total);
}

void draw(Clock::time_point now) {
    std::string head = step.label;
    if (step.phase) head += std::string(step.phase) + " ";

    char figures[128];
    if (step.total > 0) {
        std::string left = "--:--";
        auto elapsed = now - step.start;
        if (step.moved > 0 && elapsed >= FIRST_ESTIMATE) {
            double seconds = std::chrono::duration<double>(elapsed).count();
            double rest = seconds *
                          static_cast<double>(step.total - std::min(step.moved, step.total)) /
                          static_cast<double>(step.moved);
            left = clock_text(static_cast<long>(rest + 0.5));
        }
        // Fields of a steady width, so that the bar does not jitter.
        int digits = snprintf(nullptr, 0, "%ld", step.total / KIB);
        snprintf(figures, sizeof figures, " %3d%%  %*ld/%ld KiB  %5s left", percent(), digits,
                 step.moved / KIB, step.total / KIB, left.c_str());
    } else if (step.moved > 0) {
        snprintf(figures, sizeof figures, " %ld KiB", step.moved / KIB);
    } else {
        figures[0] = 0;  // no total announced (yet): the marks so far, as a file shows them
        head += std::string(step.marks, '#');
    }

    std::string line = head;
    if (step.total > 0) {
        // The bar takes what the terminal has left, so that the line never wraps.
        int room = terminal_columns() - 1 - static_cast<int>(head.size() + strlen(figures)) - 2;
        int width = std::min(room, BAR_MAX);
        if (width >= BAR_MIN) {
            int full = static_cast<int>(static_cast<long>(width) * percent() / 100);
            line += "[" + std::string(full, '#') + std::string(width - full, '-') + "]";
        }
    }
    line += figures;
    fprintf(stderr, "\r%s\033[K", line.c_str());
    fflush(stderr);
    step.drawn = now;
    step.drawn_percent = percent();
}

void redraw() {
    Clock::time_point now = Clock::now();
    if (percent() != step.drawn_percent || now - step.drawn >= REDRAW_INTERVAL) draw(now);
}

// Replaces the bar by the line a file would have got so far.
void plain_line(const char *tail) {
    fprintf(stderr, "\r\033[K%s%s%s", step.label.c_str(), std::string(step.marks, '#').c_str(),
            tail);
    fflush(stderr);
}

}  // namespace

void progress_begin(const char *label) {
    progress_counter = 0;
    step = Step{};
    step.label = label;
    step.bar = !trace_flag && isatty(STDERR_FILENO);
    step.start = Clock::now();
    if (step.bar) {
        draw(step.start);
    } else if (!trace_flag) {
        fputs(label, stderr);
        fflush(stderr);
    }
}

void progress_end(const char *tail) {
    if (step.bar)
        plain_line(tail);
    else if (!trace_flag)
        fputs(tail, stderr);
    step = Step{};
}

void progress_cancel() {
    if (step.bar)
        plain_line("\n");
    else if (!trace_flag && !step.label.empty())
        fputc('\n', stderr);  // the label and the marks so far
    step = Step{};
}

void progress_phase(const char *phase) {
    step.phase = phase;
}

void progress_expect(long units, long unit_bytes) {
    progress_counter = 0;
    step.total = units * unit_bytes;
    step.unit_bytes = unit_bytes;
    step.moved = 0;
    step.start = Clock::now();
    if (step.bar) draw(step.start);
}

void progress_more(long units) {
    step.total += units * step.unit_bytes;
    if (step.bar) redraw();
}

void progress_mark() {
    ++step.marks;
    if (step.bar) {
        redraw();
    } else {
        fputc('#', stderr);
        fflush(stderr);
    }
}

void progress_step(int every) {
    ++progress_counter;
    step.moved += step.unit_bytes;
    if (progress_counter % every == 0)
        progress_mark();
    else if (step.bar)
        redraw();
}

void progress_add(long bytes) {
    step.moved += bytes;
    if (step.bar) redraw();
}
