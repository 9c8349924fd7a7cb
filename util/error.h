// Failures that end the run.
//
// Every failure of the program is one or two lines on standard error followed by exit status
// 255. Code deep inside a driver or a transport does not call exit(): it throws Fatal with the
// exact text, and main() prints it and returns 255. Tests catch Fatal and compare the text.
#pragma once

#include <stdexcept>
#include <string>

class Fatal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Formats the message exactly as given (it carries its own newline) and throws Fatal.
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The text of a printf format and its arguments, as it is.
std::string format_text(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Text as it may reach a terminal: every control character but the line end and the tab (C0,
// DEL, and C1 whether written as UTF-8 or as a byte of its own) shown as "?". Every message goes
// through it, since messages echo what the user gave (a script line, a CSV field, a file name).
std::string terminal_safe(const std::string &text);

// While one lives, warn() writes nothing: a check made early (a script read against a blank image
// before the radio is read) says nothing until it fails.
class QuietWarnings {
  public:
    QuietWarnings();
    ~QuietWarnings();
    QuietWarnings(const QuietWarnings &) = delete;
    QuietWarnings &operator=(const QuietWarnings &) = delete;

  private:
    bool was_;
};

// A line on standard error that does not end the run (a warning). Standard output is flushed
// first, so that the two streams keep their order when both go to one file.
void warn(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The text fatal() would throw for this format and its arguments, for a message that is put
// together before it is thrown (a failure's line with its hint lines after it).
std::string message_line(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A line that explains a refusal, for after the failure's own lines: "hint: " and the text,
// which ends in its own newline. The same filter as every message: no control character
// reaches the terminal.
std::string hint(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Throws Fatal with "what: <system error text>\n", as perror(what) would print it, using the
// current errno.
[[noreturn]] void fatal_errno(const char *what);

// The text perror(what) would print, with the current errno, newline included.
std::string errno_text(const char *what);

// A request to the radio that failed: no answer, a reply the protocol does not allow, the
// device gone. The transports end the run with it, so that the front end can say what to check
// (the cable, the radio's mode, another program on the port) after the message.
class TransportFault : public Fatal {
  public:
    using Fatal::Fatal;
};

// As fatal(), throwing TransportFault.
[[noreturn]] void transport_fault(const char *format, ...) __attribute__((format(printf, 1, 2)));
