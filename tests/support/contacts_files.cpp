/*
 * Supplies CSV user files as strings: a small one paired with the rows expected after import, a
 * generated one of any size, and a table of broken ones paired with their exact error text. The
 * small file and its expected rows are matched by position, so a row added to one needs its
 * counterpart at the same place in the other. The generated rows come from two index functions,
 * which a test can call again to predict the ID and country of row i.
 */
#include "tests/support/contacts_files.h"

#include <cstdio>

namespace ww_test {

namespace {

// An empty element still gets its own line end, which is how the closing "" in the list below
// becomes an empty last line.
std::string crlf_lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += line + "\r\n";
    return text;
}

const std::string published_header =
    "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n";
const std::string layout0_header = "Radio ID,Callsign,Name,City,State,Country,Remarks\n";

}  // namespace

const std::string published_users_csv =
    "\xef\xbb\xbf" +
    crlf_lines({
        "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS",
        "2621234,DL1ABC,Jürgen,Müller,München,Bayern,Germany,",
        "2627001,DB0FFM,Relais,,\"Frankfurt, Main\",Hessen,Germany,439.375 MHz",
        "2601234,SP9ABC,Łukasz,Wójcik,Kraków,Małopolskie,Poland,",
        "7242001,PY2XYZ,João,Conceição,São Paulo,SP,Brazil,",
        "2351001,G4ABC,\"Robert \"\"Bob\"\"\",Smith,London,England,United Kingdom,"
        "\"Club \"\"A\"\" member\"",
        "2401001,SM0ABC,Björn,Åström,Göteborg,Västra Götaland,Sweden,",
        "2421001,LA1ABC,Søren,Ødegård,Tromsø,Troms,Norway,",
        "3021001,VE2ABC,François,Lefèvre,Montréal,Québec,Canada,",
        "2141001,EA1ABC,Iñaki,Muñoz,A Coruña,Galicia,Spain,",
        "2301001,OK1ABC,Tomáš,Dvořák,Plzeň,Plzeňský kraj,Czech Republic,",
        "2161001,HA5ABC,Ödön,Győri,Győr,Győr-Moson-Sopron,Hungary,",
        "4521001,3W1ABC,Nguyễn,Văn,Hà Nội,,Vietnam,",
        "2501001,R1ABC,Иван,Петров,Москва,,Russia,",
        "4401001,JA1ABC,太郎,山田,東京,,Japan,",
        "2041001,PA3ABC,Jan,,Amsterdam,Noord-Holland,Netherlands,",
        "2041002,PD1XYZ,,,Utrecht,,Netherlands,",
        "2281001,HB9ABC,Hans-Jörg,Weiß,Zürich,ZH,Switzerland,",
        "3101001,K1ABC,Mary Ann,O'Neil,Boston,Massachusetts,United States,DMR",
        "2681001,CT1ABC,Zoë,,Lisboa,,Portugal,",
        "3102001,W1AW,,Hiram Percy Maxim,Newington,Connecticut,United States,ARRL HQ",
        "2062001,ON4ABC,\"Jean-Luc\",\"Dubois\",Liège,Wallonie,Belgium,\"\"",
        "2861001,TA1ABC,İlkay,Şahin,İstanbul,,Türkiye,",
        "",
    });

// First and last name are joined by one space, with none left over when either is missing.
// Accented Latin letters fold to their base, ß becomes two letters (Weiß to Weiss), and a letter
// of another script becomes one question mark, not one per byte: Иван Петров is four marks, a
// space and six marks.
const std::vector<ContactRow> published_users = {
    {2621234, "DL1ABC", "Jurgen Muller", "Munchen", "Bayern", "Germany", ""},
    {2627001, "DB0FFM", "Relais", "Frankfurt, Main", "Hessen", "Germany", "439.375 MHz"},
    {2601234, "SP9ABC", "Lukasz Wojcik", "Krakow", "Malopolskie", "Poland", ""},
    {7242001, "PY2XYZ", "Joao Conceicao", "Sao Paulo", "SP", "Brazil", ""},
    {2351001, "G4ABC", "Robert \"Bob\" Smith", "London", "England", "United Kingdom",
     "Club \"A\" member"},
    {2401001, "SM0ABC", "Bjorn Astrom", "Goteborg", "Vastra Gotaland", "Sweden", ""},
    {2421001, "LA1ABC", "Soren Odegard", "Tromso", "Troms", "Norway", ""},
    {3021001, "VE2ABC", "Francois Lefevre", "Montreal", "Quebec", "Canada", ""},
    {2141001, "EA1ABC", "Inaki Munoz", "A Coruna", "Galicia", "Spain", ""},
    {2301001, "OK1ABC", "Tomas Dvorak", "Plzen", "Plzensky kraj", "Czech Republic", ""},
    {2161001, "HA5ABC", "Odon Gyori", "Gyor", "Gyor-Moson-Sopron", "Hungary", ""},
    {4521001, "3W1ABC", "Nguyen Van", "Ha Noi", "", "Vietnam", ""},
    {2501001, "R1ABC", "???? ??????", "??????", "", "Russia", ""},
    {4401001, "JA1ABC", "?? ??", "??", "", "Japan", ""},
    {2041001, "PA3ABC", "Jan", "Amsterdam", "Noord-Holland", "Netherlands", ""},
    {2041002, "PD1XYZ", "", "Utrecht", "", "Netherlands", ""},
    {2281001, "HB9ABC", "Hans-Jorg Weiss", "Zurich", "ZH", "Switzerland", ""},
    {3101001, "K1ABC", "Mary Ann O'Neil", "Boston", "Massachusetts", "United States", "DMR"},
    {2681001, "CT1ABC", "Zoe", "Lisboa", "", "Portugal", ""},
    {3102001, "W1AW", "Hiram Percy Maxim", "Newington", "Connecticut", "United States", "ARRL HQ"},
    {2062001, "ON4ABC", "Jean-Luc Dubois", "Liege", "Wallonie", "Belgium", ""},
    {2861001, "TA1ABC", "Ilkay Sahin", "Istanbul", "", "Turkiye", ""},
};

// Row 0 is 1000000 and row 3 is 1000069, ascending without duplicates. IDs stay within the limit
// of 16777215 up to i = 685965; a larger file would hold IDs outside the range.
uint32_t generated_user_id(int i) {
    return 1000000 + 23 * static_cast<uint32_t>(i);
}

// i must not be negative, as the remainder would then index before the array, and the modulus has
// to match the number of entries. Row 22 gives entry 2, Österreich.
const char *generated_country(int i) {
    static const char *const countries[] = {
        "Germany",     "United States",  "Österreich", "Brazil",  "Poland",
        "Italy",       "Spain",          "France",     "Canada",  "Australia",
        "Japan",       "Norway",         "Sweden",     "Czechia", "Netherlands",
        "Switzerland", "United Kingdom", "Portugal",   "Denmark", "Finland"};
    return countries[i % 20];
}

std::string generated_users_csv(int rows, bool texts) {
    static const char *const names[] = {"José", "Zoë", "Łukasz", "Björn", "Ana", "Jürgen"};
    std::string csv = "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n";
    csv.reserve(static_cast<size_t>(rows) * (texts ? 80 : 24) + csv.size());
    char line[256];
    for (int i = 0; i < rows; i++) {
        // With texts, row 3 becomes 1000069,DL3ABC,Björn,Müller,"Frankfurt, Main",Région
        // 3,Brazil,R3. Callsigns repeat every ten rows, so only the ID tells users apart. The
        // short form keeps all eight columns, five of them empty.
        uint32_t id = generated_user_id(i);
        if (texts)
            snprintf(line, sizeof line, "%u,DL%dABC,%s,Müller,%s,Région %d,%s,R%d\r\n", id, i % 10,
                     names[i % 6], i % 10 == 3 ? "\"Frankfurt, Main\"" : "Kraków", i % 40,
                     generated_country(i), i % 7);
        else
            snprintf(line, sizeof line, "%u,C,,,,,%s,\r\n", id, generated_country(i));
        csv += line;
    }
    return csv;
}

// Reads the header strings above, so it must not be called from another file's static initialiser,
// which may run before they are built.
std::vector<RefusedFile> refused_contacts_files() {
    const std::string good_row = "2621234,DL1ABC,Jurgen,Muller,Munchen,Bayern,Germany,\r\n";
    const std::string header_hint =
        "hint: the first line names the columns: "
        "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS as the published user "
        "file does, or Radio ID,Callsign and five more columns, with or without one column "
        "before them.\n";
    const std::string too_long_hint =
        "hint: every user is one line of the file; is it a CSV file of users?\n";
    // The line number is fixed in this text, so a bad-ID case needs its bad row directly after the
    // header and one good row.
    const std::string id_hint = "hint: CSV line 3: a DMR ID is a number from 1 to 16777215.\n";
    // LineLongerThanOneMiB has 1048576 x's in its last field, so the text before them takes the
    // line past the limit. 16777216 is the first ID too large; 99999999999 does not fit 32 bits
    // yet must be printed in full, which a wrapped value would not be. The last two cases name
    // their own path: /dev/zero never ends and holds no line end, so the length limit has to stop
    // the reading.
    return {
        {"UnrecognisedHeader", "Id,Call,Name,City\n1,A,,,,,\n",
         "unrecognised header: 'Id,Call,Name,City'\n" + header_hint},
        {"EmptyFile", "", "unrecognised header: ''\n" + header_hint},
        {"TooFewColumns",
         published_header + good_row + "2621235,DL2ABC,Anna,,Berlin,Berlin,Germany\r\n" + good_row,
         "CSV line 3: too few columns (7 of 8).\n"
         "hint: CSV line 3: '2621235,DL2ABC,Anna,,Berlin,Berlin,Germany'\n"
         "hint: every row has the columns that the header names; an empty field is nothing "
         "between two commas.\n"},
        {"IdNotDecimal", layout0_header + "1,A,,,,,\n" + "26212x4,DL1ABC,,,,,\n",
         "CSV line 3: the radio ID '26212x4' is not a decimal number.\n"
         "hint: CSV line 3: '26212x4,DL1ABC,,,,,'\n"
         "hint: a radio ID is written in decimal digits only, such as 2621234.\n"},
        {"OpenQuote",
         published_header + good_row + "2621235,DL2ABC,Anna,,\"Frankfurt, Main,Hessen,Germany,\r\n",
         "CSV line 3: a quoted field is not closed.\n"
         "hint: CSV line 3: '2621235,DL2ABC,Anna,,\"Frankfurt, Main,Hessen,Germany,'\n"
         "hint: a quoted field ends with a double quote before the next comma; a double quote "
         "inside it is written twice.\n"},
        {"LineLongerThanOneMiB",
         published_header + good_row + "2621235,DL2ABC,Anna,,Berlin,Berlin,Germany," +
             std::string(1024 * 1024, 'x') + "\r\n",
         "CSV line 3: longer than 1 MiB.\n" + too_long_hint},
        {"IdZero", layout0_header + "1,A,,,,,\n" + "0,X,,,,,\n",
         "Bad id: 0\nLine: '0,X,,,,,'\n" + id_hint},
        {"IdTooLarge", layout0_header + "1,A,,,,,\n16777216,AB1CD,Jürgen,y,,,\n",
         "Bad id: 16777216\nLine: '16777216,AB1CD,Jürgen,y,,,'\n" + id_hint},
        {"IdPastThirtyOneBits", layout0_header + "1,A,,,,,\n99999999999,AB1CD,,,,,\n",
         "Bad id: 99999999999\nLine: '99999999999,AB1CD,,,,,'\n" + id_hint},
        {"FileMissing", "", "nothere.csv: No such file or directory\n", "nothere.csv"},
        {"NoLineEndsAtAll", "", "CSV line 1: longer than 1 MiB.\n" + too_long_hint, "/dev/zero"},
    };
}

}  // namespace ww_test
