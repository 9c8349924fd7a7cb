#include "tests/support/contacts_files.h"

namespace ww_test {

namespace {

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

std::vector<RefusedFile> refused_contacts_files() {
    const std::string good_row = "2621234,DL1ABC,Jurgen,Muller,Munchen,Bayern,Germany,\r\n";
    return {
        {"UnrecognisedHeader", "Id,Call,Name,City\n1,A,,,,,\n",
         "unrecognised header: 'Id,Call,Name,City'\n"},
        {"EmptyFile", "", "unrecognised header: ''\n"},
        {"TooFewColumns",
         published_header + good_row + "2621235,DL2ABC,Anna,,Berlin,Berlin,Germany\r\n" + good_row,
         "CSV line 3: too few columns (7 of 8).\n"},
        {"IdNotDecimal", layout0_header + "1,A,,,,,\n" + "26212x4,DL1ABC,,,,,\n",
         "CSV line 3: the radio ID '26212x4' is not a decimal number.\n"},
        {"OpenQuote",
         published_header + good_row + "2621235,DL2ABC,Anna,,\"Frankfurt, Main,Hessen,Germany,\r\n",
         "CSV line 3: a quoted field is not closed.\n"},
        {"LineLongerThanOneMiB",
         published_header + good_row + "2621235,DL2ABC,Anna,,Berlin,Berlin,Germany," +
             std::string(1024 * 1024, 'x') + "\r\n",
         "CSV line 3: longer than 1 MiB.\n"},
        {"IdZero", layout0_header + "1,A,,,,,\n" + "0,X,,,,,\n", "Bad id: 0\nLine: '0,X,,,,,'\n"},
        {"IdTooLarge", layout0_header + "1,A,,,,,\n16777216,AB1CD,x,y,,,\n",
         "Bad id: 16777216\nLine: '16777216,AB1CD,x,y,,,'\n"},
        {"FileMissing", "", "nothere.csv: No such file or directory\n", "nothere.csv"},
        {"NoLineEndsAtAll", "", "CSV line 1: longer than 1 MiB.\n", "/dev/zero"},
    };
}

}  // namespace ww_test
