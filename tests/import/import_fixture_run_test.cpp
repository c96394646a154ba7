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

// One run of the importer and all that is expected of it. The strings are bytes: input is in the
// encoding that options name, or else UTF-8, while list is in code page 437, so a small u umlaut
// is C3 BC in a UTF-8 input and 81 in the list. A literal is split after a hex escape where a hex
// digit follows, as between B0 and C, because the escape would take that digit in.
struct FixtureCase {
  const char* name;
  // Without --format the input itself decides: the cases with a % line are split there, those with
  // only empty lines between their texts are split at the empty lines.
  std::vector<std::string> options;  // before the file name
  std::string input;                 // the bytes of in.txt
  // Markers $2 to $6 stand before texts 2 to 6, also when a text is empty. A single row lands in
  // text 3, two rows in texts 3 and 4, and an attribution in text 6. Each entry ends in CR LF,
  // whatever line ends the input has.
  std::string list;                  // standard output
  // Findings come first, each with the file name and the line where its entry starts; the summary
  // is the last line.
  std::string report;                // standard error
  // 1 where an entry is skipped or its words are changed, otherwise 0. Re-flowing and characters
  // in another form count as the same words, so they keep 0.
  int status;
};

// With n of zero or less the loop never runs and the result is empty.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A text of exactly n bytes: words of four letters and a blank.
std::string words(int n) {
  // n must be at least 1, because the last byte is looked at after the loop. Blanks fall on the
  // indexes 4, 9, 14 and so on, so words(41) has its last blank at index 39 and ends in a letter.
  std::string out;
  while (static_cast<int>(out.size()) < n) out += out.size() % 5 == 4 ? ' ' : 'w';
  // words(40) would end in the blank at index 39. It is overwritten, not dropped, so the length
  // stays 40, the last word has five letters and no row ends in a blank.
  if (out.back() == ' ') out.back() = 'w';
  return out;
}

// The summary of a single entry written without any note. It must stay above kCases, which copies
// it: within one source file such objects are initialised in the order of their definitions.
const std::string kSummary1 = "quimbelo-import: 1 entry read, 1 written\n";

// The limits are met from both sides. Five rows of 41 bytes and one of 40 are 245, and the five
// two-byte markers make 255, which fits; six rows of 41 make 256, one too many. A row holds 67
// bytes: two words of 34 with a blank need 69, so seven of them stay seven rows and the entry is
// skipped, while seven single letters flow into one row. A $ survives only at the end of text 6,
// which is why the entry that ends in one is put there and not in text 3.
const FixtureCase kCases[] = {
    {"a cookie with a tab-indented attribution",
     {},
     "Wer zuletzt lacht, lacht am besten.\n\t\t-- Sprichwort\n%\n",
     "$2$3Wer zuletzt lacht, lacht am besten.$4$5$6-- Sprichwort\r\n",
     kSummary1,
     0},
    {"an attribution with an em dash under a two-line quote",
     {},
     "Der Weg ist\ndas Ziel.\n    \xE2\x80\x94 Konfuzius\n%\n",
     "$2Der Weg ist$3das Ziel.$4$5$6- Konfuzius\r\n",
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 with characters in another "
     "form\n",
     0},
    {"a poem whose lines fit keeps its lines, centred",
     {"--format", "paragraphs"},
     "Rosen sind rot,\nVeilchen sind blau,\nZucker ist s\xC3\xBC\xC3\x9F\nund du auch.\n",
     "$2Rosen sind rot,$3Veilchen sind blau,$4Zucker ist s\x81\xE1$5und du auch.$6\r\n",
     kSummary1,
     0},
    {"a stanza break stays an empty text where the rows allow",
     {"--format", "fortune"},
     "Eins\n\nZwei\n",
     "$2Eins$3$4Zwei$5$6\r\n",
     kSummary1,
     0},
    {"a paragraph that must be re-flowed",
     {"--format", "lines"},
     "Ein Satz, der viel zu lang ist f\xC3\xBCr eine Zeile des Rahmens, wird auf mehrere "
     "Zeilen verteilt, ohne ein Wort zu verlieren.\n",
     // The first row takes 67 bytes, as many as the inner box shows.
     "$2$3Ein Satz, der viel zu lang ist f\x81r eine Zeile des Rahmens, wird auf$4mehrere "
     "Zeilen verteilt, ohne ein Wort zu verlieren.$5$6\r\n",
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 re-flowed to fit the rows\n",
     0},
    {"a cookie wrapped wider than the box flows on into its next line, leaving no word alone",
     {},
     "Man wird zuletzt tolerant, denkt man, gegen die Menschen; aber man ist\n"
     "nur gleichg\xC3\xBCltig.\n\t\t-- Jean Paul\n%\n",
     "$2Man wird zuletzt tolerant, denkt man, gegen die Menschen; aber man$3ist nur "
     "gleichg\x81ltig.$4$5$6-- Jean Paul\r\n",
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 re-flowed to fit the rows\n",
     0},
    {"six rows and 255 bytes fit just so",
     {},
     repeat(words(41) + "\n", 5) + words(40) + "\n",
     words(41) + "$2" + words(41) + "$3" + words(41) + "$4" + words(41) + "$5" + words(41) + "$6" +
         words(40) + "\r\n",
     kSummary1,
     0},
    {"one byte over 255 is skipped and says so",
     {},
     "kurz\n%\n" + repeat(words(41) + "\n", 6),
     "$2$3kurz$4$5$6\r\n",
     "in.txt:3: entry skipped: its line is 1 byte longer than the 255 that a line of the list "
     "holds with its markers\n"
     "quimbelo-import: 2 entries read, 1 written; 1 skipped: 1 too long for a line of the list\n",
     1},
    {"seven short lines are more than six rows and flow into fewer",
     {},
     "a\nb\nc\nd\ne\nf\ng\n",
     "$2$3a b c d e f g$4$5$6\r\n",
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 re-flowed to fit the rows\n",
     0},
    {"seven long words are rows that nothing joins",
     {},
     repeat(std::string(34, 'x') + "\n", 7),
     "",
     "in.txt:1: entry skipped: it needs 1 row more than the 6 of the frame, with at most 67 "
     "bytes a row\n"
     "quimbelo-import: 1 entry read, 0 written; 1 skipped: 1 with more rows than the frame "
     "has\n",
     1},
    {"a $ in the middle is replaced, one at the end stays in the last text",
     {},
     "Das kostet $10\nund mehr.\n%\nZahl nur in $\n",
     "$2$3Das kostet S10$4und mehr.$5$6\r\n$2$3$4$5$6Zahl nur in $\r\n",
     "in.txt:1: a $ in text 3 is written as S: only the last text can hold a $\n"
     "quimbelo-import: 2 entries read, 2 written; changed: 1 with a $ written as S\n",
     1},
    {"a $ before a digit reads as a marker even in the last text",
     {"--format", "lines"},
     "Kosten: $5\n",
     "$2$3Kosten: S5$4$5$6\r\n",
     "in.txt:1: a $ before a digit 2 to 6 in text 3 is written as S: there it reads as a marker\n"
     "quimbelo-import: 1 entry read, 1 written; changed: 1 with a $ written as S\n",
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
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 with characters in another "
     "form\n",
     0},
    {"a letter and a combining mark become the code page 437 letter",
     {"--format", "lines"},
     "Gru\xCC\x88\xC3\x9F"
     "e, n\xCC\x8A\n",
     "$2$3Gr\x81\xE1"
     "e, n$4$5$6\r\n",
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 with characters in another "
     "form\n",
     0},
    {"characters it cannot show",
     {"--format", "lines"},
     "Schnee \xE2\x98\x83 und \xE6\xBC\xA2\n",
     "$2$3Schnee ? und ?$4$5$6\r\n",
     "in.txt:1: U+2603 has no form in code page 437 and is written as ?\n"
     "in.txt:1: U+6F22 has no form in code page 437 and is written as ?\n"
     "quimbelo-import: 1 entry read, 1 written; changed: 1 with characters written as ?\n",
     1},
    {"bytes that are no UTF-8 and a control character",
     {"--format", "lines"},
     "ok\nGr\xFC\xDF"
     "e\nklin\x07gelt\n",
     "$2$3ok$4$5$6\r\n$2$3Gr??e$4$5$6\r\n$2$3klingelt$4$5$6\r\n",
     "in.txt:2: the byte 0xFC is no UTF-8 text and is written as ?\n"
     "in.txt:2: the byte 0xDF is no UTF-8 text and is written as ?\n"
     "in.txt:3: the control character U+0007 is left out\n"
     "quimbelo-import: 3 entries read, 3 written; changed: 1 with bytes that are no text, "
     "written as ?, 1 with control characters left out\n",
     1},
    {"Latin-1",
     {"--from", "LATIN1", "--format", "lines"},
     "Gr\xFC\xDF"
     "e \xA9 \xD8\n",
     "$2$3Gr\x81\xE1"
     "e (C) O$4$5$6\r\n",
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 with characters in another "
     "form\n",
     0},
    {"Windows-1252 quotes and the euro sign",
     {"--from", "CP1252", "--format", "lines"},
     "\x84Preis\x93: 5 \x80\n",
     "$2$3\"Preis\": 5 EUR$4$5$6\r\n",
     "quimbelo-import: 1 entry read, 1 written; the same words: 1 with characters in another "
     "form\n",
     0},
    {"code page 437 itself",
     {"--from", "CP437"},
     "Gr\x81\xE1"
     "e\r\n\r\nzwei\r\n",
     "$2$3Gr\x81\xE1"
     "e$4$5$6\r\n$2$3zwei$4$5$6\r\n",
     "quimbelo-import: 2 entries read, 2 written\n",
     0},
    {"CR LF line ends",
     {},
     "Eins,\r\nzwei.\r\n%\r\nDrei\r\n",
     "$2$3Eins,$4zwei.$5$6\r\n$2$3Drei$4$5$6\r\n",
     "quimbelo-import: 2 entries read, 2 written\n",
     0},
    {"LF line ends",
     {},
     "Eins,\nzwei.\n%\nDrei\n",
     "$2$3Eins,$4zwei.$5$6\r\n$2$3Drei$4$5$6\r\n",
     "quimbelo-import: 2 entries read, 2 written\n",
     0},
    {"no line end after the last line",
     {},
     "Eins,\nzwei.\n%\nDrei",
     "$2$3Eins,$4zwei.$5$6\r\n$2$3Drei$4$5$6\r\n",
     "quimbelo-import: 2 entries read, 2 written\n",
     0},
    {"paragraphs between empty lines, tabs and indentation as blanks",
     {},
     "  eins\tund\t\tzwei  drei\n\n\n \t \nvier\n",
     "$2$3eins und zwei  drei$4$5$6\r\n$2$3vier$4$5$6\r\n",
     "quimbelo-import: 2 entries read, 2 written\n",
     0},
    {"empty entries are passed over",
     {},
     "%\n\n%\neins\n%\n%\n",
     "$2$3eins$4$5$6\r\n",
     "quimbelo-import: 1 entry read, 1 written; 1 empty passed over\n",
     0},
    {"a byte order mark is no character of the text",
     {},
     "\xEF\xBB\xBF"
     "eins\n",
     "$2$3eins$4$5$6\r\n",
     kSummary1,
     0},
    {"an empty input", {}, "", "", "quimbelo-import: 0 entries read, 0 written\n", 0},
};

const std::string kSettings = "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";

// Each case runs two programs: the importer makes the list, then the checker reads those same
// bytes. The expectations do not stop the loop, so one failing case does not hide the later ones.
TEST(ImportFixtures, EachGivesItsListAndFindingsAndChecksClean) {
  for (const FixtureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that no list or settings file of an earlier case can be
    // read.
    TempDir dir;
    // The name shows up in the findings, so it has to stay in step with the in.txt: prefixes in
    // the table.
    dir.write("in.txt", c.input);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("in.txt");
    // The defaults of run_importer apply: standard input is /dev/null and standard output goes to
    // a file, without which run.list would stay empty.
    ImportRun run = run_importer(dir.path(), arguments);
    EXPECT_EQ(run.list, c.list);
    EXPECT_EQ(run.report, c.report);
    EXPECT_EQ(run.exit_status, c.status);

    dir.write("QUIMBELO.CFG", kSettings);
    // The list is passed on as the importer wrote it, not as the table expects it, so the check
    // judges the real output.
    dir.write("QUIMBELO.TX", run.list);
    RunOptions check;
    check.program = Program::checker;
    RunResult checked = run_program_in(dir.path(), check);
    int entries = 0;
    // Every written entry ends in one LF and holds no other, so counting LF bytes counts entries:
    // the two entries of the CR LF case give 2. The count comes from the run's list and not from
    // its summary.
    for (char b : run.list) entries += b == '\n';
    // The checker's summary has a singular too: 1 entry, but 2 entries.
    const std::string expected_summary = "quimbelo-check: " + std::to_string(entries) +
                                         (entries == 1 ? " entry" : " entries") + ", 0 findings\n";
    // An empty list is the one thing the check always names.
    if (entries > 0) {
      // Two cases leave an empty list, the seven long words and the empty input; for them the
      // checker's output is not compared.
      EXPECT_EQ(checked.standard_output, expected_summary);
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
