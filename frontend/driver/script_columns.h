// The columns of a script's table rows as the families read and print them alike: the words of
// a row, numbers and "-" references, frequencies, the time-out, flags and keywords, the channel
// references of a scan list, the transmit column and list columns. What tells the families
// apart (counts, the codes they store, the characters that part words) is passed in; their
// words and messages stay with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "codeplug/column_codes.h"
#include "util/bytes.h"
#include "util/error.h"

// ---------------------------------------------------------------------------------------------
// Reading a row

// What parts the words of a row: blanks and tabs, or (the MD-UV380 family's parser) every
// white-space character of the C locale, as isspace() tells them.
inline constexpr char ROW_BLANKS[] = " \t";
inline constexpr char ROW_WHITE_SPACE[] = " \t\n\v\f\r";

// Refuses a row of `table` that has `have` words where the table has columns: the hint says how
// many it has, and names `extra`, the first word past the last column, when there is one.
[[noreturn]] void row_columns_refuse(int table, int have, const char *extra);

// The words of a row, at most MOST of them (the most columns a table of the family has).
template <int MOST>
class RowWords {
  public:
    explicit RowWords(const char *row, const char *separators = ROW_BLANKS) : copy_(row) {
        char *at = copy_.data();
        for (;;) {
            at += strspn(at, separators);
            if (*at == 0) break;
            if (total_ <= MOST) word_[total_] = at;
            total_++;
            at += strcspn(at, separators);
            if (*at) *at++ = 0;
        }
    }
    int count() const { return total_ < MOST ? total_ : MOST; }
    const char *operator[](int i) const { return word_[i]; }
    // A row of `table` has as many words as the table has columns: fewer or more refuse it.
    // Words past MOST count too, so a list written with blanks ("1 - 4") is no longer taken
    // for its first part.
    void expect_columns(int table) const;

  private:
    std::string copy_;
    const char *word_[MOST + 1] = {};  // one past the most, for the refusal of a row too long
    int total_ = 0;
};

// A script line that is refused. The message is the table's or the parameter's own (empty for a
// row with the wrong number of columns, which has none); the script reader adds "Invalid line"
// for a row and the hint lines, which name the line, the column (the word of the row, from 0;
// -1 when the row or the line as a whole is wrong) with its value, and `allowed`: what the radio
// takes there, or what to write instead.
class ScriptRefused : public Fatal {
  public:
    ScriptRefused(const std::string &message, int column, std::string allowed)
        : Fatal(message), column_(column), allowed_(std::move(allowed)) {}
    int column() const { return column_; }
    const std::string &allowed() const { return allowed_; }

  private:
    int column_;
    std::string allowed_;
};

// Refuses the row being read: throws ScriptRefused. Declared to return a value so that a row
// checker can `return row_refuse(...)`.
[[noreturn]] bool row_refuse(const char *message, int column = -1, const std::string &allowed = {});

// The names of a table's columns, as the printed header line gives them ("Number", "Name",
// "Receive", ...), the same in every family; null past the last. The number of columns of a row
// (every table's but the Message table's, whose text runs to the end of the row).
const char *script_column_name(int table, int column);
int script_column_count(int table);

// What the radios take, as the hints of a refusal name it.
inline constexpr char DMR_BANDS[] = "136-174 or 400-480 MHz";
inline constexpr char TRANSMIT_FREQUENCIES[] =
    "136-174 or 400-480 MHz, or an offset from the receive frequency (+5, -0.6, +0)";
inline constexpr char TIMEOUT_SECONDS[] = "seconds in steps of 15 from 0 to 555, or - for none";
inline constexpr char SCRIPT_PARAMETERS[] =
    "the parameters are Radio, Name, ID, Intro Line 1 and Intro Line 2";

template <int MOST>
void RowWords<MOST>::expect_columns(int table) const {
    int want = script_column_count(table);
    if (total_ != want) row_columns_refuse(table, total_, total_ > want ? word_[want] : nullptr);
}

// A keyword column or a parameter name, compared ignoring case.
bool is_keyword(const char *word, const char *keyword);

// A lone "-": no value, none, off.
inline bool row_none(const char *word) {
    return word[0] == '-' && word[1] == 0;
}

// A whole decimal number, with an optional "-" for a negative one: the whole word, digits only.
// False for anything else ("15x", "9.1", "91,92", "0x10", "1e3", "", "-") and for a number too
// large for a long.
bool row_whole_decimal(const char *word, long *value);

// A number lo..hi, written as the whole word.
bool row_read_number(const char *word, int lo, int hi, int *value);
// "-" for none (0), or a number 1..hi.
bool row_read_reference(const char *word, int hi, int *value);

// A frequency in MHz: digits with at most one decimal point, the whole word ("439.4125").
// Anything else is false: a decimal comma, a second point, a sign, an exponent or hex form.
bool row_read_mhz(const char *word, double *mhz);
// The transmit column: an absolute frequency in MHz, or an offset from the receive frequency
// when the word starts with "+" or "-" ("+5", "-0.6", "+0"); false when it holds no number.
bool row_read_transmit_mhz(const char *word, double rx_mhz, double *tx_mhz);
// What a refused frequency word should say: how to write it when it has a decimal comma
// ("write the decimal point as a point: 439.4125"), else `allowed`.
std::string row_mhz_allowed(const char *word, const char *allowed);
// After a frequency word was taken, `mhz` being the frequency it gives (for an offset, the
// transmit frequency): a warning line when the word has more decimals than the radio keeps (it
// stores steps of 10 Hz), naming the script line and what is stored.
void row_warn_mhz_cut(const char *word, double mhz);

// The transmit time-out in seconds: a multiple of 15 up to 555 ("-" reads as 0, none).
// Negative times are refused: they would store a huge time-out.
bool row_read_timeout(const char *word, int *seconds);

// An analog channel's squelch: a level 0-9, or for a radio that keeps squelch as one bit
// (`level` false) "Normal" (1) or "Tight" (0).
bool row_read_squelch(const char *word, bool level, unsigned *squelch);
// A tone column (encode_tone), the whole word: "-" for none, a CTCSS tone ("88.5", "67") or a
// DCS code ("D023N"). A tone of more decimals than the radio keeps (67.04) is taken as the tone
// it rounds to, with a warning line.
bool row_read_tone(const char *word, uint16_t *tone);
// Whether a word has the form of a tone, the whole word: "-", D with digits and one polarity
// letter, or a decimal number of Hz; `decimals` gets the digits after its point. And, after a
// tone was taken, a warning line when its word has more decimals than the radio keeps (tenths of
// Hz), with the tone stored (in tenths of Hz).
bool row_tone_word(const char *word, int *decimals);
void row_warn_tone_cut(const char *word, int decimals, int tenths);
// What a refused tone word should say: how to write it when it has a decimal comma, else the
// forms a tone takes.
std::string row_tone_allowed(const char *word);

// A "-" (0) or "+" (1) column, such as receive only.
bool row_read_flag(const char *word, unsigned *on);

// The call type, call ID and receive tone (alert) columns of a Contact row (its columns 3 to 5):
// the codes of the family's call type and tone words, and an ID 1..16777215; a wrong one refuses
// the row with its message.
struct ContactColumns {
    unsigned type;
    uint32_t id;
    unsigned tone;
};
bool row_read_contact_columns(const char *type, const char *id, const char *tone,
                              std::span<const column_code<codeplug_call>> types,
                              std::span<const column_code<codeplug_alert>> tones,
                              ContactColumns *columns);

// A message row: its number 1..count as the row's first word, then the text to the end of the
// row (blanks and tabs after the number skipped). The text, or null when the row starts with no
// such number.
const char *row_message_text(const char *row, int count, int *number);

// ---------------------------------------------------------------------------------------------
// The channel references of a scan list (priority channels, designated transmit channel)

// How a family stores a reference: its codes for none and for the selected channel, what it
// adds to a channel number, and the word of the selected channel.
struct ChannelRefCode {
    uint16_t none;
    uint16_t selected;
    int offset;
    const char *selected_word = "Sel";
};

// "-" (when dash_is_none, else "Last") for none, the selected word ("Sel") for the selected
// channel, or a channel number 1..channels.
bool row_read_channel_ref(const char *word, bool dash_is_none, const ChannelRefCode &code,
                          int channels, uint16_t *ref);
// The reference as a value of the model, where `none` is what the family's code for none means
// there (no channel, or for a designated transmit channel the last active one); and back.
codeplug_channel_ref channel_ref_value(uint16_t ref, const ChannelRefCode &code,
                                       codeplug_channel_ref::kind_t none);
uint16_t channel_ref_code(const codeplug_channel_ref &value, const ChannelRefCode &code);
// The reference as its column prints it: the words for none and the selected channel, or the
// channel number with `number_format` (" %-4d ").
void print_channel_ref(FILE *out, uint16_t ref, const ChannelRefCode &code, const char *none,
                       const char *selected, const char *number_format);

// ---------------------------------------------------------------------------------------------
// Printing

// The comment above a TYT or Baofeng channel table in a verbose script, one line per column:
// the channel numbers 1..channels, the power words ("High, Low"), and for the analog table
// whether squelch is a level 0-9 or Normal/Tight.
void print_digital_channels_comment(FILE *out, int channels, const char *powers);
void print_analog_channels_comment(FILE *out, int channels, const char *powers, bool squelch_level);

// A comment block of a verbose script, one printf format per line, ending in a null; "%d" takes
// the table's record count.
void print_comment_lines(FILE *out, const char *const *lines, int count);
// The comment blocks above the zone table (every family's), and above the scan list, contact and
// group list tables of a TYT or Baofeng script.
extern const char *const zone_table_comment[];
extern const char *const scanlist_table_comment[];
extern const char *const contact_table_comment[];
extern const char *const grouplist_table_comment[];
// The block above a TYT or Baofeng message table: the message numbers and the longest text.
void print_messages_comment(FILE *out, int messages, int characters);

// The transmit column of a channel row: an offset ("+5", "-0.6") or an absolute frequency, at
// least 9 characters and always ending in a blank. An offset of 10 MHz or more with five
// decimals ("+12.25251"), or an absolute frequency with five ("446.00625"), fills the column:
// a blank then keeps the power column a word of its own, or the row would not read back.
void transmit_column_text(char (&text)[32], uint32_t rx_bcd, uint32_t tx_bcd);
void print_transmit_column(FILE *out, uint32_t rx_bcd, uint32_t tx_bcd);

// A list column of 16-bit slots holding numbers from 1, 0 for an empty slot: the non-empty
// slots sorted, consecutive numbers as ranges ("1-3,5"), each less one when minus_one is set
// (a list stored one higher); nothing when none is filled.
void print_number_list(FILE *out, const le16 *slots, int count, bool minus_one = false);
// The same, or "-" when the first slot is empty.
void print_number_list_or_dash(FILE *out, const le16 *slots, int count);
