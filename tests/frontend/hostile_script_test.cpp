// Hostile scripts against the real families: mutated copies of good scripts, binary junk and
// very long lines either apply or end with a message, and never crash (the sanitizer build
// runs these too).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "frontend/radio.h"
#include "tests/frontend/capture.h"
#include "util/error.h"

namespace {

// Runs one good script per family and then damaged copies, junk and overlong lines through the
// same reading path. A case pairs an image size and header with a script that must apply
// unchanged. For every attempt apply_script writes a fresh blank image and the script to the
// current directory, loads the image, then the script, and drops what was printed. After the first
// assertion, acceptance and refusal both pass; only a crash or an exception other than Fatal
// fails.
const std::string anytone_script =
    "Radio: Anytone AT-D868UV\n"
    "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
    "TxContact\n"
    "    1   Local_DMR        439.5625  -7.6     High  1    -   -  Color  7     2    1    1\n"
    "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
    "TxTone Width\n"
    "    2   Simplex          146.520   +0       Low   -    -   +  Tone   Normal  67.0   "
    "D023N  25\n"
    "   10   Custom           145.600   -0.6     Turbo -    -   -  -      Normal  123.4  "
    "D754I  12.5\n"
    "Zone    Name             Channels\n"
    "    1   Zone_A           1-2,10\n"
    "Scanlist Name            PCh1 PCh2 TxCh Channels\n"
    "    1   Scan             Curr -    Last 1-2\n"
    "Contact Name             Type    ID       RxTone\n"
    "    1   Ham              Group   91       -\n"
    "Grouplist Name                              Contacts\n"
    "    1   TG                                  1\n"
    "Message Text\n"
    "    1   Hello world, 73\n"
    "ID: 1234567\n"
    "Name: My radio\n"
    "Intro Line 1: HELLO\n";

// The RD-5R's script; the GD-77's is the same with its squelch words.
const std::string rd5r_script =
    "Radio: Baofeng RD-5R\n"
    "Digital Name             Receive   Transmit Power Scan TOT RO Admit  Color Slot RxGL "
    "TxContact\n"
    "    1   Local_DMR        439.5625  -7.6     High  1    45  -  Color  7     2    1    1\n"
    "Analog  Name             Receive   Transmit Power Scan TOT RO Admit  Squelch RxTone "
    "TxTone Width\n"
    "    2   Simplex          146.520   +0       Low   -    -   +  Free   SQ      67.0   "
    "D023N  25\n"
    " 1024   Cross_\xc3\xa9        136.00000 446.00625 Low   1    -   -  -      SQ      -      "
    "D754I  12.5\n"
    "Zone    Name             Channels\n"
    "    1   Zone_A           1-2,1024\n"
    "Scanlist Name            PCh1 PCh2 TxCh Channels\n"
    "    1    Scan            Sel  1024 Last 1-2\n"
    "    2    Other           -    -    Sel  Sel\n"
    "Contact Name             Type    ID       RxTone\n"
    "    1   Ham              Group   91       -\n"
    "    2   All              All     16777215 +\n"
    "Grouplist Name             Contacts\n"
    "    1     TG               1-2\n"
    "Message Text\n"
    "    1   Hello world, 73\n"
    "ID: 1234567\n"
    "Name: My radio\n"
    "Intro Line 1: HELLO\n";

// The search starts over from the front after every replacement, so `to` must not contain `from`,
// or the loop would not end. "SQ    " and "Normal" are both six characters, which keeps the
// columns aligned.
std::string with(std::string text, const std::string &from, const std::string &to) {
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    return text;
}

struct Family {
    const char *name;
    size_t image_size;
    const char *header;
    std::string script;
};

void PrintTo(const Family &f, std::ostream *out) {
    *out << f.name;
}

// Applies `script` to a fresh image of the family; true when it was accepted.
bool apply_script(const Family &f, const std::string &script) {
    // The header overwrites as many bytes as it has, so the size stays exact: the 5 bytes of
    // "BF-5R" leave 131072.
    std::string image(f.image_size, '\0');
    image.replace(0, strlen(f.header), f.header);
    write_file("radio.img", image);
    write_file("s.conf", script);
    testing::internal::CaptureStderr();
    bool ok = true;
    try {
        // The image comes first because reading it sets active_driver, which the verification
        // below goes through.
        radio_read_image("radio.img");
        radio_parse_config("s.conf");
        ok = active_driver->verify_config(active_driver).ok();
    } catch (const Fatal &) {
        ok = false;
    }
    // Reached on both paths: GoogleTest allows one stderr capture at a time, so this one must end
    // before the next call.
    testing::internal::GetCapturedStderr();
    return ok;
}

std::string mutate(std::string text, std::mt19937 &rng) {
    const char alphabet[] = " \t\n-_,#:0123456789.+aAbBzZ\xc3\xa9\xff";
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits && !text.empty(); i++) {
        // The loop condition keeps an empty text away from here, where the remainder by size 0
        // would be undefined.
        size_t at = rng() % text.size();
        // The 1 taken off leaves out the literal's closing zero byte.
        char c = alphabet[rng() % (sizeof alphabet - 1)];
        switch (rng() % 4) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(at, 1, c);
                break;
            case 2:
                // Near the end of the text erase() takes only what is left.
                text.erase(at, 1 + rng() % 8);
                break;
            default:
                // A run of 1 to 400 equal digits can outgrow every integer type.
                text.insert(at, std::string(1 + rng() % 400, static_cast<char>('0' + rng() % 10)));
        }
    }
    return text;
}

class HostileScript : public testing::TestWithParam<Family> {};

TEST_P(HostileScript, AppliesOrEndsWithAMessage) {
    ScratchDir dir;
    const Family &f = GetParam();
    // If the good script were refused, its mutated copies could all stop at the same early error
    // and test little.
    ASSERT_TRUE(apply_script(f, f.script)) << "the unmutated script must apply";
    std::mt19937 rng(20261222);
    // Each round edits the good script afresh, so damage does not pile up; the fixed seed starts
    // every family on the same generator state.
    for (int round = 0; round < 300; round++) apply_script(f, mutate(f.script, rng));

    std::string junk(1 << 20, '\0');
    for (char &c : junk) c = static_cast<char>(rng());
    apply_script(f, junk);
    apply_script(f, "Zone\n    1   A " + std::string(200000, '1') + "\n");
    apply_script(f, "Message\n    1   " + std::string(100000, 'x') + "\n");
    // The explicit length carries the zero byte after "A" into the script, where a plain literal
    // would end. The bytes \xe2\x82 begin a three-byte UTF-8 character that lacks its last byte.
    apply_script(f, std::string("Contact\n    1   A\0B Group 5 -\n", 28) + "Name: \xe2\x82\n");
}

// The md380 script has its own Radio line and takes the uv380 example from "Contact Name" on,
// without the tables before it. That heading must stay in the example: otherwise find() gives npos
// and substr() throws.
INSTANTIATE_TEST_SUITE_P(
    Families, HostileScript,
    testing::Values(
        Family{"uv380", 851968, "", read_file(EXAMPLE_DIR "/uv380/example.conf")},
        Family{"md380", 262144, "",
               "Radio: TYT MD-380\n" +
                   read_file(EXAMPLE_DIR "/uv380/example.conf")
                       .substr(read_file(EXAMPLE_DIR "/uv380/example.conf").find("Contact Name"))},
        Family{"d868uv", 1606528, "D868UVE", anytone_script},
        Family{"rd5r", 131072, "BF-5R", with(rd5r_script, "SQ    ", "3     ")},
        Family{"gd77", 131072, "MD-760P",
               with(with(rd5r_script, "SQ    ", "Normal"), "Baofeng RD-5R", "Radioddity GD-77")}),
    [](const testing::TestParamInfo<Family> &info) { return std::string(info.param.name); });

}  // namespace
