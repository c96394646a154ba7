// Small collections in each format and encoding, imported: the exact list, the exact findings
// and summary, the exit status, and the list read back by quimbelo-check without a finding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_runs.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// Imports each entry of a table of small inputs and compares list, report and exit status with the
// expected ones. The loop at the end writes a case's input to in.txt, passes its options and that
// name to run_importer, then hands the list it got to quimbelo-check as QUIMBELO.TX, so that
// importer and checker have to agree on what a good list is. The helpers before the table build
// its long texts and the parts of the reports that recur. A new rule of the importer needs only a
// new case here, not a new test.
struct FixtureCase {
  const char* name;
  // Without --format the importer has to find the format itself, and without --from it reads
  // UTF-8; cases with no options test that as well.
  std::vector<std::string> options;  // before the file name
  // Literals are split wherever a letter or digit after a hex escape would be read as part of it,
  // as in "250\xC2\xB0" "C". The strings are built from plain literals, so a NUL byte in one would
  // end the input there.
  std::string input;                 // the bytes of in.txt
  // In code page 437, with all five markers even around empty texts. Without an attribution, n
  // rows start at text (6 - n) / 2 + 1, rounded down: one row at text 3, four at 2, five at 1. An
  // attribution takes the last texts, and the rest is centred in those above it: with one row of
  // attribution a single row stays at 3, with two it moves up to 2. The case with a $ at its end
  // is the exception: its only row goes to text 6.
  std::string list;                  // standard output
  // The order counts: findings about entries, then what is said of the file as a whole, its
  // summary and the import's.
  std::string report;                // standard error
  // 0 also where only the form changed, such as re-flowed rows, other quotes or colours taken out,
  // and where empty entries were passed over; 1 once an entry is passed over or loses something,
  // such as a letter written as ?; 2 if no entry is left to write.
  int status;
};

// Nothing is put between the copies, so a line end has to be part of s; an n of 0 gives an empty
// string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A text of exactly n bytes: words of four letters and a blank.
std::string words(int n) {
  // The byte at offset p is a blank where p % 5 is 4. words(41) has blanks at 4, 9 and so on up to
  // 39, and ends in a word of one letter at 40.
  std::string out;
  while (static_cast<int>(out.size()) < n) out += out.size() % 5 == 4 ? ' ' : 'w';
  // The blank is replaced, not cut, so the length stays n: words(40) would end in the blank at 39
  // and ends in a word of five letters instead. back() needs a string that is not empty, so n has
  // to be at least 1.
  if (out.back() == ' ') out.back() = 'w';
  return out;
}

// What standard error holds for in.txt: the findings, the file's summary, the import's.
std::string told(const std::string& findings, const std::string& summary) {
  // With a single input the file's summary and the import's are the same text, so one argument
  // serves both lines. findings needs its own line end, or the summary would run on in the same
  // line; summary must not have one.
  return findings + "in.txt: " + summary + "\nquimbelo-import: " + summary + "\n";
}

// Comes after the two summaries when the list is empty, and goes with status 2. These strings are
// built at start-up in the order they stand here, so they are ready when kCases copies them.
const std::string kNothingWritten = "quimbelo-import: no entry could be written\n";
const std::string kSummary1 = told("", "1 entry read, 1 written");
// Entries are counted, not rows: a poem with one wrapped line counts as 1, just as prose that is
// broken anew throughout.
const std::string kReflowed1 =
    told("", "1 entry read, 1 written; the same words: 1 re-flowed to fit the rows");
// For characters replaced by others that read the same, such as the euro sign by EUR. A letter
// with a combining mark counts too, even where code page 437 has the composed letter.
const std::string kOtherForm1 =
    told("", "1 entry read, 1 written; the same words: 1 with characters in another form");

// Several cases stand on either side of a limit, so a change to their texts has to keep the sums.
// Five rows of 41 bytes and one of 40 make 245, and 10 for the markers give the 255 that a line
// holds; six rows of 41 give 256 and are passed over. Three symbols among 20 characters are under
// a fifth and become ?, while three among 6 are over it and cost the entry.
const FixtureCase kCases[] = {
    {"a cookie with a tab-indented attribution",
     {},
     "Wer zuletzt lacht, lacht am besten.\n\t\t-- Sprichwort\n%\n",
     "$2$3Wer zuletzt lacht, lacht am besten.$4$5$6-- Sprichwort\r\n",
     kSummary1,
     0},
    {"prose of two lines under an em-dash attribution flows into one row",
     {},
     "Der Weg ist\ndas Ziel.\n    \xE2\x80\x94 Konfuzius\n%\n",
     "$2$3Der Weg ist das Ziel.$4$5$6- Konfuzius\r\n",
     told("",
          "1 entry read, 1 written; the same words: 1 re-flowed to fit the rows, 1 with "
          "characters in another form"),
     0},
    {"an attribution wrapped before its last word is broken evenly over the same rows",
     {"--format", "fortune"},
     "Ein Freund ist eine Seele in zwei K\xC3\xB6rpern.\n"
     "\t\t-- Mark Twain. (1835-1910) Schriftsteller und Humorist aus den\n\t\tUSA.\n"
     "%\nEin Buch.\n\t\t-- Mark Twain\n\t\tAutobiography\n",
     "$2Ein Freund ist eine Seele in zwei K\x94rpern.$3$4$5-- Mark Twain. (1835-1910)$6"
     "Schriftsteller und Humorist aus den USA.\r\n"
     "$2Ein Buch.$3$4$5-- Mark Twain$6Autobiography\r\n",
     told("", "2 entries read, 2 written; the same words: 1 re-flowed to fit the rows"),
     0},
    {"a poem whose lines fit keeps its lines, centred",
     {"--format", "paragraphs"},
     "Rosen sind rot,\nVeilchen sind blau,\nZucker ist s\xC3\xBC\xC3\x9F\nund du auch.\n",
     "$2Rosen sind rot,$3Veilchen sind blau,$4Zucker ist s\x81\xE1$5und du auch.$6\r\n",
     kSummary1,
     0},
    {"a poem with a line too long for a row wraps that line alone, never joining two",
     {"--format", "paragraphs"},
     "Roses are red,\nViolets are blue,\nthis line of the poem is far too long to stand in a "
     "single row of the frame,\nAnd so are you.\n",
     "Roses are red,$2Violets are blue,$3this line of the poem is far too long$4to stand in a "
     "single row of the frame,$5And so are you.$6\r\n",
     kReflowed1,
     0},
    {"a stanza break stays an empty text where the rows allow",
     {"--format", "fortune"},
     "Eins,\n\nZwei.\n",
     "$2Eins,$3$4Zwei.$5$6\r\n",
     kSummary1,
     0},
    {"a heading keeps a row of its own",
     {"--format", "fortune"},
     "Experience\n\nExperience is a riverbed, and we are the water that runs through it.\n",
     "$2Experience$3$4Experience is a riverbed, and we$5are the water that runs through it.$6\r\n",
     kReflowed1,
     0},
    {"prose is broken evenly: the greedy break would leave a lonely word",
     {"--format", "lines"},
     // Filled greedily, the first row takes 65 bytes and "wife." stands alone on the second.
     "It is a truth universally acknowledged, that a single man in possession of a good "
     "fortune, must be in want of a wife.\n",
     "$2$3It is a truth universally acknowledged, that a single man$4in possession of a good "
     "fortune, must be in want of a wife.$5$6\r\n",
     kReflowed1,
     0},
    {"a paragraph that must be re-flowed keeps a column of air inside the box",
     {"--format", "lines"},
     "Ein Satz, der viel zu lang ist f\xC3\xBCr eine Zeile des Rahmens, wird auf mehrere "
     "Zeilen verteilt, ohne ein Wort zu verlieren.\n",
     "$2$3Ein Satz, der viel zu lang ist f\x81r eine Zeile des Rahmens,$4wird auf mehrere "
     "Zeilen verteilt, ohne ein Wort zu verlieren.$5$6\r\n",
     kReflowed1,
     0},
    {"six rows and 255 bytes fit just so: prose takes more rows where fewer are too long",
     {},
     repeat(words(41) + "\n", 5) + words(40) + "\n",
     words(41) + "$2" + words(41) + "$3" + words(41) + "$4" + words(41) + "$5" + words(41) + "$6" +
         words(40) + "\r\n",
     kSummary1,
     0},
    {"one byte over 255 is passed over and says so",
     {},
     "kurz\n%\n" + repeat(words(41) + "\n", 6),
     "$2$3kurz$4$5$6\r\n",
     told("in.txt:3: passed over: its line is 1 byte longer than the 255 that a line of the list "
          "holds with its markers\n",
          "2 entries read, 1 written; 1 passed over: 1 too long for a line of the list"),
     1},
    {"a word longer than a row is never cut: the entry is passed over",
     {"--format", "lines"},
     "kurz\nSee https://example.org/a/very/long/path/that/goes/on/and/on/and/on/for/ever/and/"
     "ever.html now\n",
     "$2$3kurz$4$5$6\r\n",
     told("in.txt:2: passed over: a word in it is 19 bytes longer than a row of 67\n",
          "2 entries read, 1 written; 1 passed over: 1 with a word longer than a row"),
     1},
    {"seven short lines are verse, never joined: more rows than the frame, passed over",
     {},
     "a\nb\nc\nd\ne\nf\ng\n",
     "",
     told("in.txt:1: passed over: it needs 1 row more than the 6 of the frame, with at most 67 "
          "bytes a row\n",
          "1 entry read, 0 written; 1 passed over: 1 with more rows than the frame has") +
         kNothingWritten,
     2},
    {"ASCII art keeps its rows' alignment: one width, indentation they share taken off",
     {"--format", "paragraphs"},
     "  +--+\n  |  |\n  +--+\n   ||\n",
     "$2+--+$3|  |$4+--+$5 || $6\r\n",
     kSummary1,
     0},
    {"art whose rows begin with dashes is art, not an attribution",
     {"--format", "fortune"},
     "        o   _\n  ----- __o    /\\_\n  --   (_)/    (_)\n",
     "$2      o   _     $3----- __o    /\\_$4--   (_)/    (_)$5$6\r\n",
     kSummary1,
     0},
    {"three dashes before a name still open an attribution",
     {"--format", "fortune"},
     "Ich denke, also bin ich.\n\t\t--- Descartes\n",
     "$2$3Ich denke, also bin ich.$4$5$6--- Descartes\r\n",
     kSummary1,
     0},
    {"art is never re-flowed: seven rows are passed over",
     {"--format", "paragraphs"},
     "+\n|\n+\n|\n+\n|\n+\n",
     "",
     told("in.txt:1: passed over: art 1 row taller than the 6 of the frame\n",
          "1 entry read, 0 written; 1 passed over: 1 art larger than the frame") +
         kNothingWritten,
     2},
    {"a $ in a middle text is replaced, one at the end stays in the last text",
     {},
     "Das kostet $10,\nUnd mehr.\n%\nZahl nur in $\n",
     "$2$3Das kostet S10,$4Und mehr.$5$6\r\n$2$3$4$5$6Zahl nur in $\r\n",
     told("in.txt:1: written with a $ in text 3 as S: only the last text can hold a $\n",
          "2 entries read, 2 written; changed: 1 with a $ written as S"),
     1},
    {"a $ before a digit reads as a marker even in the last text",
     {"--format", "lines"},
     "Kosten: $5\n",
     "$2$3Kosten: S5$4$5$6\r\n",
     told("in.txt:1: written with a $ before a digit 2 to 6 in text 3 as S, where it reads as a "
          "marker\n",
          "1 entry read, 1 written; changed: 1 with a $ written as S"),
     1},
    {"characters code page 437 has",
     {"--format", "lines"},
     "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\x84\xC3\x96\xC3\x9C \xC3\x9F \xC3\xA9 \xC2\xBD \xC2\xA3 "
     "250\xC2\xB0"
     "C\n",
     "$2$3\x84\x94\x81 \x8E\x99\x9A \xE1 \x82 \xAB \x9C 250\xF8"
     "C$4$5$6\r\n",
     kSummary1,
     0},
    {"characters it lacks but a reader knows in another form",
     {"--format", "lines"},
     "\xE2\x80\x9E"
     "Ja\xE2\x80\x9C \xE2\x80\x93 \xE2\x80\x98nein\xE2\x80\x99\xE2\x80\xA6 5 \xE2\x82\xAC, "
     "\xEF\xAC\x81le, \xC5\x93uvre, \xC5\x81\xC3\xB3"
     "d\xC5\xBA, Dvo\xC5\x99\xC3\xA1k\n",
     "$2$3\"Ja\" - 'nein'... 5 EUR, file, oeuvre, L\xA2"
     "dz, Dvor\xA0k$4$5$6\r\n",
     kOtherForm1,
     0},
    {"a letter and a combining mark become the code page 437 letter",
     {"--format", "lines"},
     "Gru\xCC\x88\xC3\x9F"
     "e, n\xCC\x8A\n",
     "$2$3Gr\x81\xE1"
     "e, n$4$5$6\r\n",
     kOtherForm1,
     0},
    {"a symbol without a form becomes ?, in one finding for the entry",
     {"--format", "lines"},
     "Schnee \xE2\x98\x83 und \xE2\x98\x83 und \xE2\x9D\xA4\n",
     "$2$3Schnee ? und ? und ?$4$5$6\r\n",
     told("in.txt:1: written with 3 symbols as ? (U+2603, U+2764)\n",
          "1 entry read, 1 written; changed: 1 with symbols written as ?"),
     1},
    {"an entry that would be more than a fifth ? is passed over",
     {"--format", "lines"},
     "\xE2\x98\x83\xE2\x98\x83\xE2\x98\x83 ok\nSchnee \xE2\x98\x83 und mehr Schnee\n",
     "$2$3Schnee ? und mehr Schnee$4$5$6\r\n",
     told("in.txt:1: passed over: 3 of its characters are symbols without a form in code page "
          "437, more than a fifth of it\n"
          "in.txt:2: written with 1 symbol as ? (U+2603)\n",
          "2 entries read, 1 written; 1 passed over: 1 mostly symbols without a form; changed: 1 "
          "with symbols written as ?"),
     1},
    {"a Cyrillic cookie is passed over, with the verdict for the file",
     {},
     "\xD0\x9B\xD1\x8E\xD0\xB1\xD0\xBE\xD0\xB2\xD1\x8C \xD0\xB7\xD0\xBB\xD0\xB0.\n%\n",
     "",
     told("in.txt:1: passed over: 9 Cyrillic letters have no form in code page 437 (U+041B, "
          "U+044E, U+0431, U+043E, ...)\n"
          "in.txt: 1 of 1 entry passed over: Cyrillic letters have no form in code page 437\n",
          "1 entry read, 0 written; 1 passed over: 1 with letters that code page 437 has no form "
          "for") +
         kNothingWritten,
     2},
    {"a German cookie with one Cyrillic name is passed over, the next written",
     {},
     "Mein Freund \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD sagt: Prost!\n%\nZum Wohl!\n",
     "$2$3Zum Wohl!$4$5$6\r\n",
     told("in.txt:1: passed over: 4 Cyrillic letters have no form in code page 437 (U+0418, "
          "U+0432, U+0430, U+043D)\n",
          "2 entries read, 1 written; 1 passed over: 1 with letters that code page 437 has no "
          "form for"),
     1},
    {"--keep-unshowable writes such letters as ?",
     {"--keep-unshowable"},
     "Mein Freund \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD sagt: Prost!\n%\nZum Wohl!\n",
     "$2$3Mein Freund ???? sagt: Prost!$4$5$6\r\n$2$3Zum Wohl!$4$5$6\r\n",
     told("in.txt:1: written with 4 letters as ? (U+0418, U+0432, U+0430, U+043D)\n",
          "2 entries read, 2 written; changed: 1 with letters written as ?"),
     1},
    {"-q leaves out the lines about single entries",
     {"-q"},
     "Mein Freund \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD sagt: Prost!\n%\nZum Wohl!\n",
     "$2$3Zum Wohl!$4$5$6\r\n",
     told("",
          "2 entries read, 1 written; 1 passed over: 1 with letters that code page 437 has "
          "no form for"),
     1},
    {"an ISO-8859-3 file without --from: one line names the encoding to use",
     {},
     "La \xE6"
     "evalo \xF8ojas \xB6odia\xFDon.\n%\nSaluton!\n",
     "$2$3Saluton!$4$5$6\r\n",
     told("in.txt:1: passed over: 4 bytes are no UTF-8 text (0xE6, 0xF8, 0xB6, 0xFD)\n"
          "in.txt: 4 bytes are no UTF-8 text; it reads as ISO-8859-3: import it with --from "
          "ISO-8859-3\n",
          "2 entries read, 1 written; 1 passed over: 1 with bytes that are no text"),
     1},
    {"Spanish in Latin-1: the signs that open a sentence are no Latin-3 letters",
     {},
     "\xBFQu\xE9 pasa, se\xF1or? \xA1Hola, ni\xF1o!\n%\nHola.\n",
     "$2$3Hola.$4$5$6\r\n",
     told("in.txt:1: passed over: 5 bytes are no UTF-8 text (0xBF, 0xE9, 0xF1, 0xA1)\n"
          "in.txt: 5 bytes are no UTF-8 text; it reads as LATIN1: import it with --from "
          "LATIN1\n",
          "2 entries read, 1 written; 1 passed over: 1 with bytes that are no text"),
     1},
    {"the same file with --from ISO-8859-3",
     {"--from", "ISO-8859-3"},
     "La \xE6"
     "evalo \xF8ojas \xB6odia\xFDon.\n%\nSaluton!\n",
     "$2$3La cevalo gojas hodiauon.$4$5$6\r\n$2$3Saluton!$4$5$6\r\n",
     told("", "2 entries read, 2 written; the same words: 1 with characters in another form"),
     0},
    {"a control character is left out, with a finding",
     {"--format", "lines"},
     "ok\nklin\x07gelt\n",
     "$2$3ok$4$5$6\r\n$2$3klingelt$4$5$6\r\n",
     told("in.txt:2: written with 1 control character left out (U+0007)\n",
          "2 entries read, 2 written; changed: 1 with control characters left out"),
     1},
    {"colour sequences are taken out whole",
     {"--format", "lines"},
     "\x1B[33mGelb\x1B[m ist \x1B[37;1mwarm\x1B[0m.\x1B]0;Titel\x07\n",
     "$2$3Gelb ist warm.$4$5$6\r\n",
     told("",
          "1 entry read, 1 written; the same words: 1 with colour or control sequences taken "
          "out"),
     0},
    {"overstrike gives the plain letter",
     {"--format", "lines"},
     "_\bu_\bn_\bt_\be_\br und f\bfe\bet\btt\bt\n",
     "$2$3unter und fett$4$5$6\r\n",
     told("", "1 entry read, 1 written; the same words: 1 with struck-over letters made plain"),
     0},
    {"Latin-1",
     {"--from", "LATIN1", "--format", "lines"},
     "Gr\xFC\xDF"
     "e \xA9 \xD8\n",
     "$2$3Gr\x81\xE1"
     "e (C) O$4$5$6\r\n",
     kOtherForm1,
     0},
    {"Windows-1252 quotes and the euro sign",
     {"--from", "CP1252", "--format", "lines"},
     "\x84Preis\x93: 5 \x80\n",
     "$2$3\"Preis\": 5 EUR$4$5$6\r\n",
     kOtherForm1,
     0},
    {"code page 437 itself",
     {"--from", "CP437"},
     "Gr\x81\xE1"
     "e\r\n\r\nzwei\r\n",
     "$2$3Gr\x81\xE1"
     "e$4$5$6\r\n$2$3zwei$4$5$6\r\n",
     told("", "2 entries read, 2 written"),
     0},
    {"CR LF line ends",
     {},
     "Eins,\r\nzwei.\r\n%\r\nDrei\r\n",
     "$2$3Eins,$4zwei.$5$6\r\n$2$3Drei$4$5$6\r\n",
     told("", "2 entries read, 2 written"),
     0},
    {"LF line ends",
     {},
     "Eins,\nzwei.\n%\nDrei\n",
     "$2$3Eins,$4zwei.$5$6\r\n$2$3Drei$4$5$6\r\n",
     told("", "2 entries read, 2 written"),
     0},
    {"no line end after the last line",
     {},
     "Eins,\nzwei.\n%\nDrei",
     "$2$3Eins,$4zwei.$5$6\r\n$2$3Drei$4$5$6\r\n",
     told("", "2 entries read, 2 written"),
     0},
    {"paragraphs between empty lines, tabs and indentation as single blanks",
     {},
     "  eins\tund\t\tzwei  drei\n\n\n \t \nvier\n",
     "$2$3eins und zwei drei$4$5$6\r\n$2$3vier$4$5$6\r\n",
     told("", "2 entries read, 2 written"),
     0},
    {"empty entries are passed over",
     {},
     "%\n\n%\neins\n%\n%\n",
     "$2$3eins$4$5$6\r\n",
     told("", "1 entry read, 1 written; 1 empty passed over"),
     0},
    {"a byte order mark is no character of the text",
     {},
     "\xEF\xBB\xBF"
     "eins\n",
     "$2$3eins$4$5$6\r\n",
     kSummary1,
     0},
    {"an empty input writes nothing and says so",
     {},
     "",
     "",
     told("", "0 entries read, 0 written") + kNothingWritten,
     2},
};

// Settings that the check has nothing to say about, so that a finding can only come from the list.
const std::string kSettings = "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";

// The checks are EXPECT, not ASSERT, so a case that fails does not keep those after it from
// running; the trace gives its name.
TEST(ImportFixtures, EachGivesItsListAndFindingsAndChecksClean) {
  for (const FixtureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("in.txt", c.input);
    std::vector<std::string> arguments = c.options;
    // The name goes last, since --format and --from take the argument that follows them as their
    // value.
    arguments.push_back("in.txt");
    ImportRun run = run_importer(dir.path(), arguments);
    EXPECT_EQ(run.list, c.list);
    EXPECT_EQ(run.report, c.report);
    EXPECT_EQ(run.exit_status, c.status);

    dir.write("QUIMBELO.CFG", kSettings);
    // The list that the importer really gave, not the expected one: the checker judges its output
    // even if the comparison above has failed.
    dir.write("QUIMBELO.TX", run.list);
    RunOptions check;
    check.program = Program::checker;
    RunResult checked = run_program_in(dir.path(), check);
    int entries = 0;
    // Each entry ends in CR LF and holds no other LF, so the line feeds count the entries; the
    // comparison adds 1 or 0.
    for (char b : run.list) entries += b == '\n';
    // The check says "1 entry" but "2 entries". The number is written without a comma for
    // thousands, which is enough for lists of at most two entries.
    const std::string expected_summary = "quimbelo-check: " + std::to_string(entries) +
                                         (entries == 1 ? " entry" : " entries") + ", 0 findings\n";
    // An empty list is the one thing the check always names.
    if (entries > 0) {
      // Findings would stand on standard output before the summary, so equality with the summary
      // alone shows that there are none.
      EXPECT_EQ(checked.standard_output, expected_summary);
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
