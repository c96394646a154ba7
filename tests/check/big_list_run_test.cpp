// The checker on lists with many faults: the summary counts the findings by kind, --summary
// prints that alone, every text with a control byte is named, a tab finding says where the
// text lands, Latin-1 is told from code page 437 symbols, and UTF-8 gets one hint per list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_runs.h"

namespace quimbelo::testing {
namespace {

// Builds lists in memory, runs the checker on them and compares its whole standard output, summary
// line included, with text written out in a table. The table test takes its cases one by one, with
// a directory for each; the other tests use a list of 1501 entries for --summary and no input
// files at all for a refused pair of options. This helper joins six texts by the markers $2 to $6
// and ends the line in CR LF, so the vector must hold at least six: {"a", ..., "f"} gives
// a$2b$3c$4d$5e$6f.
std::string entry(const std::vector<std::string>& texts) {
  std::string line = texts[0];
  for (std::size_t k = 1; k < 6; ++k) line += "$" + std::to_string(k + 1) + texts[k];
  return line + "\r\n";
}

// The 1 is the line of the list and, with one entry per line, the entry too; findings of later
// entries spell out their own prefix. It must stay above kCases, whose initialisers join it at
// startup in order of definition.
const std::string kW1 = "QUIMBELO.TX:1: warning: ";

struct ListCase {
  const char* name;
  std::string list;
  std::string output;  // every line, the summary included
};

// The columns expected here fit a start at 39 - n / 2 in whole numbers, with a tab counted as one
// byte: 18 bytes start in 30, 62 in 8, 5 in 37. Kinds stand in the summary with the larger count
// first, and a hint counts as a finding, so two UTF-8 texts, one long text and one hint make 4.
// Literals are split after some escapes because \x takes every hex digit that follows: "\xE1" "e"
// is two bytes, while "\xE1e" would be one escape too large for a char.
const ListCase kCases[] = {
    {"each text with control bytes is named, with all of its bytes",
     entry({"a\x01", "b", "c\x0C\x07\x0C", "d", "e\x7F", "f"}),
     kW1 + "text 1 holds the control byte 0x01, which a display acts on instead of showing it\n" +
         kW1 +
         "text 3 holds the control bytes 0x0C and 0x07, which a display acts on instead of "
         "showing them\n" +
         kW1 +
         "text 5 holds the control byte 0x7F, which a display acts on instead of showing it\n" +
         summary(1, 3, "3 texts with control bytes")},
    {"a tab that only moves the text off centre",
     entry({"Sprichwort:", "\tWer zuletzt lacht", "c", "d", "e", "f"}),
     // 18 bytes start in column 30; the tab there moves the rest to column 33.
     kW1 +
         "text 2 holds a tab in column 30, which moves what follows to the tab stop in column 33, "
         "so the text ends 2 columns right of where its centring puts it\n" +
         summary(1, 1, "1 tab off centre")},
    {"a tab that makes the text run past the frame",
     entry({"a", "b", std::string(40, 'x') + "\t\t" + std::string(20, 'y'), "d", "e", "f"}),
     // 62 bytes start in column 8: the tabs stand in columns 48 and 49 and move the y to 57.
     "QUIMBELO.TX:1: warning: text 3 holds a tab in column 48, which moves what follows to the "
     "tab stop in column 49, so the text runs past the frame up to column 76\n" +
         summary(1, 1, "1 tab runs past the frame")},
    {"a tab that lands where a blank would moves nothing",
     // 5 bytes start in column 37: the tab stands in column 40, before the stop in 41.
     entry({"a", "b", "abc\td", "d", "e", "f"}), summary(1, 0)},
    {"degrees, a no-break space and the Greek letters, \xE1 and \xE6 among them, are code page "
     "437 text",
     entry({"250\xF8"
            "C",
            "Preis:\xFF"
            "5 DM",
            "Gru\xE1"
            "e",
            "5\xE6m", "x\xE3y und \xE0\xE1\xE2", "f"}),
     summary(1, 0)},
    {"Latin-1 umlauts between letters", entry({"a", "b", "sch\xF6n", "d", "e", "f"}),
     kW1 +
         "\"sch\xC3\xB6n\" looks like Latin-1 and shows as \"sch\xC3\xB7n\"; the file must be code "
         "page 437 text\n" +
         summary(1, 1, "1 text in Latin-1")},
    {"box pieces, middle dots and superscript twos in a row are code page 437 text",
     entry({"\xC0\xC4\xC4\xC4\xC4\xD9", "Kapitel 1 \xFA\xFA\xFA\xFA 5", "kg\xFAm\xFD",
            "a\xC4\xC4\xC4"
            "b",
            "\xB3Text\xB3", "x\xFDy\xFAz"}),
     summary(1, 0)},
    {"two Latin-1 letters in a row between letters",
     entry({"a", "b", "c",
            "Gr\xF6\xDF"
            "e",
            "e", "f"}),
     kW1 +
         "\"Gr\xC3\xB6\xC3\x9F"
         "e\" looks like Latin-1 and shows as \"Gr\xC3\xB7\xE2\x96\x80"
         "e\"; the file must be code page 437 text\n" +
         summary(1, 1, "1 text in Latin-1")},
    {"an entry of question marks is counted by its kind",
     entry({"???? ???", "?? ?????", "???", "? ????", "????? ??", "-- ?. ??????"}) +
         entry({"a", "b", std::string(70, 'x'), "d", "e", "f"}) +
         entry({"????", "????", "????", "????", "????", "????"}),
     kW1 +
         "36 of the 45 bytes of its texts are \"?\", so the entry looks like a failed "
         "conversion: letters that have no form in code page 437 show as \"?\"\n"
         "QUIMBELO.TX:2: warning: text 3 is 70 bytes; a text of more than 67 bytes overwrites the "
         "frame on row 9\n"
         "QUIMBELO.TX:3: warning: 24 of the 24 bytes of its texts are \"?\", so the entry looks "
         "like a failed conversion: letters that have no form in code page 437 show as \"?\"\n" +
         summary(3, 3, "2 entries that look like a failed conversion, 1 text past the frame")},
    {"a symbol beside one letter only is no Latin-1",
     entry({"a", "b", "10 m\xFD", "\xF1x", "e", "f"}), summary(1, 0)},
    {"one UTF-8 hint for a whole list, the kinds by count",
     entry({"F\xC3\xBC"
            "r",
            "b", "c", "d", "e", "f"}) +
         entry({"a", "b",
                "Gr\xC3\xBC\xC3\x9F"
                "e",
                "d", "e", "f"}) +
         entry({"a", std::string(70, 'x'), "c", "d", "e", "f"}),
     kW1 +
         "\"F\xC3\xBCr\" looks like UTF-8 and shows as \"F\xE2\x94\x9C\xE2\x95\x9Dr\"; the file "
         "must be code page 437 text\n"
         "QUIMBELO.TX:2: warning: \"Gr\xC3\xBC\xC3\x9F"
         "e\" looks like UTF-8 and shows as \"Gr\xE2\x94\x9C\xE2\x95\x9D\xE2\x94\x9C\xC6\x92"
         "e\"; the file must be code page 437 text\n"
         "QUIMBELO.TX:3: warning: text 2 is 70 bytes; a text of more than 67 bytes overwrites the "
         "frame on row 8\n"
         "QUIMBELO.TX: note: 2 entries look like UTF-8; quimbelo-import converts such a list to "
         "code page 437 and fits its entries to the frame: quimbelo-import -o QUIMBELO.TX FILE\n" +
         summary(3, 4, "2 texts in UTF-8, 1 text past the frame, 1 hint to convert the list")},
};

TEST(CheckBigLists, FindingsNameWhatTheScreenShowsAndTheSummaryCountsThemByKind) {
  for (const ListCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop, so that a case starts without the files of the one before.
    TempDir dir;
    dir.write("QUIMBELO.CFG", kCleanSettings);
    dir.write("QUIMBELO.TX", c.list);
    RunResult result = run_checker(dir.path());
    EXPECT_EQ(result.standard_output, c.output);
    // The status is derived from the expected text, not stored in the case. This holds while every
    // case with findings has a warning among them; a case with notes alone would need 1 as well,
    // but this line would ask for 0.
    EXPECT_EQ(result.exit_status, c.output.find(": warning: ") == std::string::npos ? 0 : 1);
  }
}

TEST(CheckBigLists, SummaryAlonePrintsTheCountsWithCommasAndKeepsTheStatus) {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kCleanSettings);
  std::string list;
  // Two findings for each of the 1500 entries: the 68 bytes of text 4 are one over the frame's 67,
  // and the 3 bytes of text 2 start in column 38, so the tab in 39 moves the c to 41 instead of
  // 40. With the control byte of the last entry that makes 2 * 1500 + 1 = 3001.
  for (int i = 0; i < 1500; ++i) list += entry({"a", "b\tc", "c", std::string(68, 'x'), "e", "f"});
  list += entry({"a", "b", "c", "d", "e\x02", "f"});
  dir.write("QUIMBELO.TX", list);
  RunResult result = run_checker(dir.path(), {"--summary"});
  // The two kinds with equal counts have a fixed order too, since the whole line is compared.
  EXPECT_EQ(result.standard_output,
            summary(1501, 3001,
                    "1,500 texts past the frame, 1,500 tabs off centre, 1 text with "
                    "control bytes"));
  EXPECT_EQ(result.exit_status, 1);
  RunResult full = run_checker(dir.path());
  // Without the option the same summary must close the output, after the lines of the findings.
  EXPECT_TRUE(full.standard_output.ends_with(result.standard_output));
  EXPECT_EQ(full.exit_status, 1);

  // The settings stay as they are and only the list is replaced, so the status 0 below comes from
  // the list alone.
  dir.write("QUIMBELO.TX", entry({"a", "b", "c", "d", "e", "f"}));
  RunResult clean = run_checker(dir.path(), {"--summary"});
  EXPECT_EQ(clean.standard_output, summary(1, 0));
  EXPECT_EQ(clean.exit_status, 0);
}

TEST(CheckBigLists, SummaryDoesNotGoWithShow) {
  TempDir dir;
  // No input files are written: the pair of options is refused with status 2 and a message on the
  // console, not with a finding about a file.
  RunResult result = run_checker(dir.path(), {"--show", "1", "--summary"});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.console,
            "quimbelo-check: --summary: --summary does not go with --show N (see --help)\n");
}

}  // namespace
}  // namespace quimbelo::testing
