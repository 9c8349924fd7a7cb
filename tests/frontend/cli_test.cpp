// The command line: modes, argument counts, the usage text and the radio list.
#include <gtest/gtest.h>

#include "tests/frontend/capture.h"
#include "tests/util/printable.h"

namespace {

// The exact text that ends standard error after a refused command line and opens the --help output
// on standard output. Both are compared byte for byte, so a change to the program's usage text
// must be repeated here. The version in the first line is also spelled out in the --version test,
// so the two change together.
const char *const usage_text =
    "Wavewright, Version 1.1.217, Copyright (C) 2026 The wavewright developers\n"
    "Usage:\n"
    "    wavewright -r [-t]\n"
    "                         Read codeplug from the radio to a file 'device.img'.\n"
    "                         Save configuration to a text file 'device.conf'.\n"
    "    wavewright -w [-t] file.img\n"
    "                         Write codeplug to the radio.\n"
    "    wavewright -c [-t] file.conf\n"
    "                         Apply configuration script to the radio.\n"
    "    wavewright -c file.img file.conf\n"
    "                         Apply configuration script to the codeplug image.\n"
    "                         Store modified copy to a file 'device.img'.\n"
    "    wavewright file.img\n"
    "                         Display configuration from the codeplug image.\n"
    "    wavewright -u [-t] file.csv\n"
    "                         Update contacts database from CSV file.\n"
    "Options:\n"
    "    -r           Read codeplug from the radio.\n"
    "    -w           Write codeplug to the radio.\n"
    "    -c           Configure the radio from a text script.\n"
    "    -u           Update contacts database.\n"
    "    -l           List all supported radios.\n"
    "    -t           Trace USB protocol.\n";

// What -l must print, order and indentation included: the whole output is compared, so adding or
// moving a radio in the program's list needs the same change here.
const char *const radio_list_text =
    "Supported radios:\n"
    "    TYT MD-380\n"
    "    TYT MD-390\n"
    "    TYT MD-UV380\n"
    "    TYT MD-UV390\n"
    "    TYT MD-2017\n"
    "    TYT MD-9600\n"
    "    Baofeng RD-5R\n"
    "    Retevis RT84\n"
    "    Radioddity GD-77\n"
    "    Anytone AT-D868UV\n"
    "    Anytone AT-D878UV\n"
    "    BTECH DMR-6x2\n"
    "    Zastone D900\n"
    "    Zastone DP880\n"
    "    Radtel RT-27D\n";

struct UsageCase {
    std::vector<std::string> args;
    // A plain pointer is enough, as the cases hold string literals, which last for the whole run.
    // It is empty when the usage text stands alone, as after a wrong number of arguments.
    const char *before;  // what precedes the usage text on standard error
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of UsageCase.
// Without it a failing case would be shown as raw bytes instead of its command line.
void PrintTo(const UsageCase &c, std::ostream *out) {
    *out << "{";
    for (size_t i = 0; i < c.args.size(); i++) *out << (i ? ", " : "") << c_literal(c.args[i]);
    *out << "} -> " << c_literal(c.before);
}

class UsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, PrintsUsageAndFails) {
    CliResult r = run_cli(GetParam().args);
    // This is the value wavewright_main itself returns, with no process exit in between to cut it
    // to eight bits: a return of -1 would fail here, though a shell would show it as 255.
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    // Equality, not a search: a second message, or a hint after the usage text, fails the test.
    EXPECT_EQ(r.err, std::string(GetParam().before) + usage_text);
}

// Mode letters are counted, not collected: '-r -r' is refused like '-rw', although it names one
// mode.
const char *const only_one = "Only one of -r, -w, -c or -u options is allowed.\n";
// Also the answer to --convert given twice, and it does not depend on whether --convert comes
// before or after the other mode.
const char *const convert_alone = "Option --convert cannot be combined with -r, -w, -c or -u.\n";
const char *const strict_only = "Option --strict works only with --convert.\n";
// With -c the number of arguments decides: one is a script for the radio, two are an image and a
// script. So '--changes-only -c a.img b.conf' is refused, because no radio takes part.
const char *const changes_only =
    "Option --changes-only works only with -c and a radio (-c SCRIPT).\n";
// As with --changes-only, the arguments count as well as the mode: '-c a.img b.conf' works on
// files, and so does '--convert a.img b', which has a target image. Both are refused with
// --device, while one argument to either would mean the radio.
const char *const device_only =
    "Option --device works only where a radio is used (-r, -w, -c SCRIPT, -u, --convert SOURCE, "
    "--radios, --read-contacts).\n";
const char *const radios_alone =
    "Option --radios cannot be combined with -r, -w, -c, -u or --convert.\n";

const char *const merge_only = "Option --merge works only with -c.\n";
const char *const dry_run_only = "Option --dry-run works only with -c, --convert or -u.\n";
const char *const verify_only =
    "Option --verify works only with a write to the radio (-w, -c SCRIPT, --convert SOURCE), "
    "not with --dry-run.\n";
const char *const diff_alone =
    "Option --diff cannot be combined with -r, -w, -c, -u or --convert.\n";

const char *const read_contacts_alone =
    "Option --read-contacts cannot be combined with -r, -w, -c, -u or --convert.\n";
// Refused even with '-c a.conf', which does use a radio: the mode has to be -w itself.
const char *const force_only = "Option --force works only with -w.\n";

// No name generator is given, so gtest numbers the cases by position, starting at 0 with the empty
// command line. Inserting a case renumbers those after it, and the same command line may stand
// here twice without a name clash. The messages that begin with 'wavewright:' are worded by
// getopt_long, which takes the program name from the first argument run_cli puts in.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageTest,
    testing::Values(UsageCase{{}, ""},                     // no arguments at all
                    UsageCase{{"-t"}, ""},                 // trace without an image
                    UsageCase{{"-c", "a", "b", "c"}, ""},  // three arguments
                    UsageCase{{"-r", "x.img"}, ""},        // read takes none
                    UsageCase{{"-w"}, ""},                 // write needs the image
                    UsageCase{{"-u"}, ""},                 // update needs the CSV
                    UsageCase{{"a.img", "b.img"}, ""},     // display takes one
                    UsageCase{{"-x"}, "wavewright: invalid option -- 'x'\n"},
                    UsageCase{{"--bogus"}, "wavewright: unrecognized option '--bogus'\n"},
                    UsageCase{{"--help=x"},
                              "wavewright: option '--help' doesn't allow an argument\n"},
                    // Options that would do nothing: what the radio holds is known only when
                    // it was read in the same run.
                    UsageCase{{"--changes-only"}, changes_only},
                    UsageCase{{"--changes-only", "-w", "a.img"}, changes_only},
                    UsageCase{{"--changes-only", "-c", "a.img", "b.conf"}, changes_only},
                    UsageCase{{"--changes-only", "a.img"}, changes_only},
                    UsageCase{{"--changes-only", "--convert", "a.img"}, changes_only},
                    UsageCase{{"--changes-only=yes", "-r"},
                              "wavewright: option '--changes-only' doesn't allow an argument\n"},
                    UsageCase{{"-r", "-r"}, only_one},  // a repeated letter counts
                    UsageCase{{"-rw"}, only_one}, UsageCase{{"-c", "-u", "x"}, only_one},
                    UsageCase{{"--convert"}, ""},                 // needs a source
                    UsageCase{{"--convert", "a", "b", "c"}, ""},  // at most two
                    UsageCase{{"--convert", "-c", "a", "b"}, convert_alone},
                    UsageCase{{"-r", "--convert", "a"}, convert_alone},
                    UsageCase{{"--convert", "--convert", "a"}, convert_alone},
                    UsageCase{{"--strict"}, strict_only},
                    UsageCase{{"--strict", "-c", "a", "b"}, strict_only},
                    // --device chooses the radio of a mode that uses one.
                    UsageCase{{"--device", "usb:1-1"}, device_only},
                    UsageCase{{"--device", "usb:1-1", "a.img"}, device_only},
                    UsageCase{{"--device=usb:1-1", "-c", "a.img", "b.conf"}, device_only},
                    UsageCase{{"--device", "/dev/ttyACM0", "--convert", "a.img", "b"}, device_only},
                    UsageCase{{"--device"}, "wavewright: option '--device' requires an argument\n"},
                    UsageCase{{"--radios", "x"}, ""},  // takes no arguments
                    UsageCase{{"--radios", "-r"}, radios_alone},
                    UsageCase{{"-u", "--radios", "x.csv"}, radios_alone},
                    UsageCase{{"--radios", "--convert", "a"}, radios_alone},
                    UsageCase{{"--force"}, force_only}, UsageCase{{"--force", "a.img"}, force_only},
                    UsageCase{{"--force", "-c", "a.conf"}, force_only},
                    UsageCase{{"--force", "--convert", "a.img"}, force_only},
                    UsageCase{{"--bogus"}, "wavewright: unrecognized option '--bogus'\n"}));

// -l wins over errors that would otherwise be refused: '-r -w -c' alone gives the 'Only one of'
// message, and --changes-only without -c gives its own. The case '-tl' checks that it is also
// found inside a group of letters.
TEST(Cli, ListOnlyListsWhateverElseIsGiven) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"-l"}, {"-l", "-r", "-w", "-c", "one", "two"}, {"-tl"}, {"--changes-only", "-l"}}) {
        CliResult r = run_cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, radio_list_text);
        EXPECT_EQ(r.err, "");
    }
}

// Output that does not arrive is a failure, reported once: a script displayed into a full disk,
// and the list of radios.
TEST(Cli, OutputThatCannotBeWrittenFails) {
    ScratchDir dir;
    write_file("radio.img", std::string(262144, '\0'));
    for (const char *args : {"radio.img", "-l"}) {
        ww_test::RunOptions options;
        options.cwd = dir.path();
        // The shell is there for the redirection: /dev/full accepts the open and fails writes with
        // ENOSPC. The program path arrives as $0 and the argument as $1, and exec lets the program
        // replace the shell, so the status and standard error are its own.
        ww_test::RunResult r = ww_test::run_command(
            {"sh", "-c", "exec \"$0\" $1 > /dev/full", ww_test::program_path("wavewright"), args},
            options);
        EXPECT_EQ(r.status, 255) << args;
        // Counting the lines catches a failure reported both at a write and again at exit. The
        // next check looks only at the end, because displaying a file first announces on standard
        // error which file is read.
        EXPECT_EQ(ww_test::count_lines(r.err, "standard output"), 1) << r.err;
        EXPECT_TRUE(r.err.ends_with("Cannot write to standard output: No space left on device\n"))
            << r.err;
    }
}

// A script may come from a pipe, such as <(command) or standard input.
TEST(Cli, ScriptFromAPipe) {
    ScratchDir dir;
    write_file("radio.img", std::string(851968, '\0'));
    ww_test::RunOptions options;
    options.cwd = dir.path();
    // A table heading and one channel row, fed to the child's standard input. The program runs as
    // a child process here because run_cli redirects only the two output streams.
    options.input = "Analog\n 1 A 145.5 +0 High - - - - 1 - - 12.5\n";
    ww_test::RunResult r = ww_test::run_command(
        {ww_test::program_path("wavewright"), "-c", "radio.img", "/dev/stdin"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    // Status 0 alone would not show that the row arrived, so the saved copy must also differ from
    // the blank image. The relative names work because ScratchDir made the child's directory the
    // current one here too.
    EXPECT_NE(read_file("device.img"), read_file("radio.img"));
}

TEST(Cli, HelpPrintsTheUsageAndTheLongOptions) {
    // The second command line would be refused without --help, since -r takes no arguments. With
    // it the text goes to standard output with status 0, where a refusal prints to standard error
    // with 255.
    for (auto args : std::vector<std::vector<std::string>>{{"--help"}, {"-r", "--help", "x"}}) {
        CliResult r = run_cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, std::string(usage_text) +
                             "Long options:\n"
                             "    --help               Print this text and exit.\n"
                             "    --version            Print the version and licence and exit.\n"
                             "    --convert            [TARGET.img] SOURCE: move an image or "
                             "script of any radio into TARGET.img or onto the radio.\n"
                             "    --strict             With --convert: refuse, writing nothing, "
                             "when any value would change.\n"

                             "    --changes-only       With -c and a radio: write only what the "
                             "script changed.\n"
                             "    --radios             List the radios connected: address, model, "
                             "identifier.\n"
                             "    --device=ADDRESS     Use only the radio at ADDRESS (usb:1-4.2, "
                             "/dev/ttyACM0: see --radios).\n"
                             "    --merge              With -c: a table's rows replace only the "
                             "entries they number; no table is cleared.\n"
                             "    --dry-run            With -c, --convert or -u: all up to the "
                             "write, then what it would change; nothing written.\n"
                             "    --diff               A B: the entries two images or scripts of "
                             "one radio family hold differently.\n"
                             "    --verify             With -w, -c or --convert onto a radio: "
                             "read back what was written and compare.\n"
                             "    --countries=LIST     With -u: only the users of these countries "
                             "(germany,Osterreich).\n"
                             "    --ids=LIST           With -u: only the users whose ID starts "
                             "with these digits or lies in these ranges (262,3100000-3199999).\n"
                             "    --callsigns=LIST     With -u: only the users whose callsign "
                             "starts so (DL,DB0).\n"
                             "    --fill               With -u: keep the first users the radio "
                             "has room for instead of refusing a larger file.\n"
                             "    --read-contacts=CSV  Save the radio's contacts database as a "
                             "CSV file in the published layout.\n"
                             "    --force              With -w: write an image that is no "
                             "codeplug of the radio's model all the same.\n");
    }
}

// A bad list of users is refused before anything else: no radio is looked for.
TEST(Cli, BadUserListsAreRefusedWithAHint) {
    // The list is checked item by item: 262 is a good prefix, so the message must name 26x alone.
    // The valid --countries list must draw no complaint.
    CliResult r = run_cli({"-u", "--ids", "262,26x", "--countries", "germany", "users.csv"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    // No usage text follows, unlike the refusals in UsageTest. users.csv is never created by this
    // test, and the exact comparison shows that nothing is said about it either.
    EXPECT_EQ(r.err,
              "Option --ids: '26x' is no digit prefix of IDs.\n"
              "hint: --ids takes digit prefixes of DMR IDs and ranges FIRST-LAST of IDs from 1 "
              "to 16777215, separated by commas, such as 262,263,3100000-3199999.\n");
    // An option given with an empty value is not the same as an option left out: it is a list with
    // one empty item, and is refused. Only the start of the message is fixed, which leaves the
    // text after it free.
    CliResult empty = run_cli({"-u", "--countries=", "users.csv"});
    EXPECT_EQ(empty.status, 255);
    EXPECT_TRUE(empty.err.starts_with("Option --countries: an empty item in ''.\n")) << empty.err;
}

TEST(Cli, VersionNamesTheVersionAndTheLicence) {
    CliResult r = run_cli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "wavewright 1.1.217\n"
              "Copyright (C) 2026 The wavewright developers\n"
              "License: MIT\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
}

TEST(Cli, DisplayOfMissingFileReportsSystemError) {
    CliResult r = run_cli({"/nonexistent/x.img"});
    EXPECT_EQ(r.status, 255);
    // The file is announced before it is opened, so the first line appears even though the open
    // fails. The usage text must not follow, because the command line itself was right.
    EXPECT_EQ(r.err,
              "Read codeplug from file '/nonexistent/x.img'.\n"
              "/nonexistent/x.img: No such file or directory\n");
}

}  // namespace
