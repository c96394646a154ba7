// The findings of the built checker for input files that each hold one thing a run shows
// wrongly, or not at all: the lines it prints, the summary, and the exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_runs.h"

namespace quimbelo::testing {
namespace {

// Feeds the checker pairs of settings and list from two tables and checks the exact finding lines,
// their order, the totals and the status. One table varies the list, the other the settings while
// its list stays a single clean entry, so that a finding can be traced to one file. Both go
// through expect_findings, which writes the two files, runs the checker and splits its output in
// front of the last line: what comes before must equal the joined findings, and the last line must
// open with the totals. The string helpers and prefixes stand above the tables because the tables
// use them while they are initialised at startup.
struct FindingCase {
  const char* name;
  // The bytes of QUIMBELO.CFG as they are written, line ends included, because some cases are
  // about LF or CR alone, a missing line or a Ctrl-Z.
  std::string settings;
  // The bytes of QUIMBELO.TX. Byte counts in the findings include line ends: after the Ctrl-Z that
  // follows the first entry come the 16 bytes of kCleanEntry and its CR LF, which makes the 18 of
  // the message; with the Ctrl-Z inside the line, $4d$5e$6f and CR LF make 11.
  std::string list;
  std::vector<std::string> findings;  // the lines before the summary, in order
  // The entries that the summary must report, which are those before the end of the list, not all
  // lines of the file. With an empty line after the first entry the count is 1, although two more
  // entries follow; the finding names those 2 and leaves out the line "a note", which has no
  // markers. An empty file has 0.
  int entries;
};

// Ends every string in CR LF, the last one too. An empty string thus becomes an empty line, which
// ends a list, and in the settings it serves to push the number further down: 14 of them after two
// lines put the next line at 17.
std::string lines(const std::vector<std::string>& entries) {
  std::string s;
  for (const std::string& e : entries) s += e + "\r\n";
  return s;
}

// Gives the line without a line end, so that a case can add bytes behind text 6 before lines()
// closes it.
std::string entry_with_texts(const std::string& t1, const std::string& t2, const std::string& t3,
                             const std::string& t4, const std::string& t5, const std::string& t6) {
  // The five markers add 10 bytes to the texts. In the case of a line over 255 bytes, five texts
  // of one byte and the markers take 15, and 60 letters and 240 blanks bring the line to 315. Cut
  // at 255 it leaves 240 bytes for text 6, and of these 80 stay, which is still over the 67 that
  // fit the frame: three findings from one line.
  return t1 + "$2" + t2 + "$3" + t3 + "$4" + t4 + "$5" + t5 + "$6" + t6;
}

// Cases where a later entry is at fault write the prefix out with its own line number.
const std::string kW = "QUIMBELO.TX:1: warning: ";  // the first entry's findings
// Stops at the colon, because the cases go on in two ways: "3: error: " for a finding on a line,
// and " note: " for one about the file as a whole, which has no line number.
const std::string kC = "QUIMBELO.CFG:";

// A missing marker makes its text start at the line's second byte. Texts 2 to 5 run from there to
// the next $, text 6 to the end of the line: "Preis: 5$" gives "reis: 5" and "reis: 5$", and
// a$2b$3c, cut by a Ctrl-Z, gives an empty text 4 since its second byte is the $. For the question
// marks the limit is a fifth: 3 of 14 bytes is over it (2.8), 3 of 15 is not, and 2 of 7 is over
// it but too few. The 239 bytes left of a long text 1 are the record's 255 less a prefix of 16.
const FindingCase kListCases[] = {
    {"a clean list and clean settings", kCleanSettings, lines({kCleanEntry, kCleanEntry}), {}, 2},
    {"CR CR LF makes every second line empty",
     kCleanSettings,
     kCleanEntry + "\r\r\n" + kCleanEntry + "\r\r\n" + kCleanEntry + "\r\r\n",
     {"QUIMBELO.TX:2: warning: line 1 ends in CR CR LF, whose second CR makes this line empty; "
      "the list ends here, so the run never shows the 2 entries after it"},
     1},
    {"an empty line hides the entries after it",
     kCleanSettings,
     lines({kCleanEntry, "", kCleanEntry, "a note", kCleanEntry}),
     {"QUIMBELO.TX:2: warning: an empty line ends the list here, so the run never shows the 2 "
      "entries after it"},
     1},
    {"notes after the empty line are no entries",
     kCleanSettings,
     lines({kCleanEntry, "", "Notes: one entry per line, text 1 $2 text 2 and so on"}),
     {},
     1},
    {"a Ctrl-Z before the end",
     kCleanSettings,
     lines({kCleanEntry}) + "\x1A" + lines({kCleanEntry}),
     {"QUIMBELO.TX:2: warning: a Ctrl-Z (0x1A) ends the data here; the 18 bytes after it are "
      "never read"},
     1},
    {"a Ctrl-Z inside a line",
     kCleanSettings,
     "a$2b$3c\x1A$4d$5e$6f\r\n",
     {kW + "marker $4 is missing, so text 4 stays empty",
      kW + "marker $5 is missing, so text 5 stays empty",
      kW + "marker $6 is missing, so text 6 shows \"$2b$3c\"",
      kW + "text 3 is the last on the line and no $ follows it, so it comes out empty",
      kW + "a Ctrl-Z (0x1A) ends the data here; the 11 bytes after it are never read"},
     1},
    {"a list with LF line ends reads line by line",
     kCleanSettings,
     kCleanEntry + "\n" + kCleanEntry + "\n",
     {},
     2},
    {"a Ctrl-Z as the last byte is harmless", kCleanSettings, lines({kCleanEntry}) + "\x1A", {}, 1},
    {"a bare LF inside a line of a CR LF file",
     kCleanSettings,
     lines({kCleanEntry, "a$2b\nc$3c$4d$5e$6f"}),
     {"QUIMBELO.TX:2: warning: text 2 holds a bare LF, which passes into the screen file and "
      "moves the cursor down a row"},
     2},
    {"a line over 255 bytes",
     kCleanSettings,
     lines(
         {entry_with_texts("a", "b", "c", "d", "e", std::string(60, 'f')) + std::string(240, ' ')}),
     {kW + "the line is 315 bytes; a line keeps its first 255, so its last 60 never show",
      kW + "text 6 is 240 bytes; a text 6 of more than 80 bytes loses the 160 bytes after its "
           "80th",
      kW + "text 6 is 80 bytes; a text of more than 67 bytes overwrites the frame on row 12"},
     1},
    {"a line without markers",
     kCleanSettings,
     lines({"Montag ist ein Tag wie jeder andere"}),
     {kW + "the line has no markers $2 to $6, so it loses its first byte and shows as text 6, on "
           "row 12 only"},
     1},
    {"a line with a $ but no markers",
     kCleanSettings,
     lines({"Preis: 5$"}),
     {kW + "the line has no markers $2 to $6, so texts 2 to 5 show \"reis: 5\" and text 6 "
           "\"reis: 5$\""},
     1},
    {"a missing marker takes its text from the line's second byte on",
     kCleanSettings,
     lines({"Hallo$2b$3c$5e$6f"}),
     {kW + "marker $4 is missing, so text 4 shows \"allo\""},
     1},
    {"a repeated marker ends the text it stands in",
     kCleanSettings,
     lines({"a$2b$3c$3d$4e$5f$6g"}),
     {kW + "marker $3 stands a second time, in text 3; only its first counts, and this one ends "
           "text 3, so \"$3d\" is dropped"},
     1},
    {"a repeated marker in text 6 shows as it is",
     kCleanSettings,
     lines({"a$2b$3c$4d$5e$6f$2g"}),
     {kW + "marker $2 stands again in text 6, which shows it as it is"},
     1},
    {"markers out of order, the last of them with no $ after it",
     kCleanSettings,
     lines({"a$3c$4d$5e$6f$2b"}),
     {kW + "marker $3 stands before $2; each text still shows on the row of its number",
      kW + "text 2 is the last on the line and no $ follows it, so it comes out empty",
      kW + "text 6 comes out as \"f$2b\", not as written, \"f\""},
     1},
    {"a $ inside text 1",
     kCleanSettings,
     lines({entry_with_texts("Preis 5$ Euro", "b", "c", "d", "e", "f")}),
     {kW + "text 1 holds a \"$\", which ends it, so \"$ Euro\" is dropped; texts 1 to 5 cannot "
           "hold a $"},
     1},
    {"a text 2 to 5 of more than 79 bytes",
     kCleanSettings,
     lines({entry_with_texts("a", "b", std::string(85, 'c'), "d", "e", "f")}),
     {kW + "text 3 is 85 bytes; a text 2 to 5 of more than 79 bytes comes out empty"},
     1},
    {"texts of 68 bytes overwrite the frame, of 67 fit",
     kCleanSettings,
     lines({entry_with_texts(std::string(67, 'a'), std::string(68, 'b'), "c", "d", "e", "f")}),
     {kW + "text 2 is 68 bytes; a text of more than 67 bytes overwrites the frame on row 8"},
     1},
    {"three coloured texts that fit the box but not record 18",
     "Anna\r\n1\r\n1\r\nBILD.ANS\r\n\r\n",
     lines({entry_with_texts("a", "b", "c", std::string(64, 'x'), std::string(64, 'y'),
                             std::string(64, 'z'))}),
     {kW + "text 6 shows only its first 62 of 64 bytes: record 18 of the screen file holds at "
           "most 255 bytes"},
     1},
    // Texts 4 and 5 find no "$" in bytes 2 to 81; text 1 with its blue prefix of 16 bytes
    // fills record 17.
    {"a long text 1 leaves out the texts after it",
     kCleanSettings,
     lines({std::string(250, 't') + "$2b$3"}),
     {kW + "marker $4 is missing, so text 4 stays empty",
      kW + "marker $5 is missing, so text 5 stays empty",
      kW + "marker $6 is missing, so text 6 shows \"" + std::string(48, 't') + "...\"",
      kW + "text 1 is 250 bytes; a text of more than 67 bytes overwrites the frame on row 7",
      kW + "text 6 is 80 bytes; a text of more than 67 bytes overwrites the frame on row 12",
      kW + "text 1 shows only its first 239 of 250 bytes: record 17 of the screen file holds at "
           "most 255 bytes",
      kW + "text 2 is left out: it no longer fits into record 17 of the screen file, which holds "
           "at most 255 bytes"},
     1},
    {"UTF-8 where code page 437 belongs",
     kCleanSettings,
     lines({entry_with_texts("Die H\xC3\xA4lfte", "b", "c", "d", "e", "f")}),
     {kW + "\"H\xC3\xA4lfte\" looks like UTF-8 and shows as \"H\xE2\x94\x9C\xC3\xB1lfte\"; the "
           "file must be code page 437 text",
      "QUIMBELO.TX: note: 1 entry looks like UTF-8; quimbelo-import converts such a list to code "
      "page 437 and fits its entries to the frame: quimbelo-import -o QUIMBELO.TX FILE"},
     1},
    {"Latin-1 where code page 437 belongs",
     kCleanSettings,
     lines({entry_with_texts("a", "b",
                             "Gr\xFC\xDF"
                             "e",
                             "d", "e", "f")}),
     {kW + "\"Gr\xC3\xBC\xC3\x9F"
           "e\" looks like Latin-1 and shows as \"Gr\xE2\x81\xBF\xE2\x96"
           "\x80"
           "e\"; the file must be code page 437 text"},
     1},
    // A Russian cookie converted into code page 437: every letter became a "?".
    {"texts more than a fifth \"?\"",
     kCleanSettings,
     lines({entry_with_texts("???? ???", "?? ?????", "???", "? ????", "????? ??", "-- ?. ??????"),
            entry_with_texts("Wer?", "Wie?", "Was?", "d", "e", "")}),
     {kW + "36 of the 45 bytes of its texts are \"?\", so the entry looks like a failed "
           "conversion: letters that have no form in code page 437 show as \"?\"",
      "QUIMBELO.TX:2: warning: 3 of the 14 bytes of its texts are \"?\", so the entry looks "
      "like a failed conversion: letters that have no form in code page 437 show as \"?\""},
     2},
    // Exactly a fifth is not more; two questions are no conversion however short the texts.
    {"questions in a short entry",
     kCleanSettings,
     lines({entry_with_texts("Wer?", "Wie?", "Was?", "d", "e", "f"),
            entry_with_texts("Wer?", "Du?", "", "", "", "")}),
     {},
     2},
    {"code page 437 umlauts are what the file should hold",
     kCleanSettings,
     lines({entry_with_texts("Gr\x81\xE1"
                             "e",
                             "Die H\x84lfte", "b\x94se", "d", "e", "f")}),
     {},
     1},
    // "\xC4\xBF" and "\xCD\xBB" are valid UTF-8 as well as the corners of a drawn box.
    {"a drawn box is no UTF-8",
     kCleanSettings,
     lines({entry_with_texts("\xDA\xC4\xC4\xC4\xBF", "\xB3 a \xB3", "\xC0\xC4\xC4\xC4\xD9",
                             "\xC9\xCD\xBB", "\xC8\xCD\xBC", "f")}),
     {},
     1},
    {"control bytes other than ESC",
     kCleanSettings,
     lines({entry_with_texts("\x1B[31mrot", "b", "c\td", "d\x07", "e", "f")}),
     {kW + "text 3 holds a tab in column 39, which moves what follows to the tab stop in column "
           "41, so the text ends 1 column right of where its centring puts it",
      kW + "text 4 holds the control byte 0x07, which a display acts on instead of showing it"},
     1},
    {"an empty list",
     kCleanSettings,
     "",
     {"QUIMBELO.TX:1: warning: the list has no entries, so every run shows an empty frame"},
     0},
};

const FindingCase kSettingsCases[] = {
    {"a name over 23 bytes",
     "Annemarie von Oberhausen\r\n2\r\n1\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "1: warning: the name is 24 bytes; a name of more than 23 bytes runs the title past "
           "the frame"},
     1},
    {"a name in UTF-8",
     "J\xC3\xBCrgen\r\n2\r\n1\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "1: warning: \"J\xC3\xBCrgen\" looks like UTF-8 and shows as \"J\xE2\x94\x9C\xE2\x95"
           "\x9Drgen\"; the file must be code page 437 text"},
     1},
    {"a colour code with a blank after it",
     "Anna\r\n1 \r\n1\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "2: warning: the colour code is \"1 \"; only exactly 1, 2, 3 or 4 selects a colour, so "
           "the texts show in the display's default colour"},
     1},
    {"line 3 is not a number",
     "Anna\r\n2\r\nja\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "3: error: \"ja\" is not a number, so the run stops with status 106 before it writes "
           "anything"},
     1},
    // The run stops at the number: the long line after it is never read, nor written back.
    {"line 3 is not a number, and a long line after it",
     "Anna\r\n2\r\nja\r\n" + std::string(300, 'B') + "\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "3: error: \"ja\" is not a number, so the run stops with status 106 before it writes "
           "anything"},
     1},
    {"an empty line 3 takes the file name as the number",
     "Anna\r\n2\r\n\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "3: error: line 3 is empty, so the number is read from line 4, and \"BILD.ANS\" there "
           "is not a number: the run stops with status 106 before it writes anything"},
     1},
    {"an empty line 3 shifts the lines after it",
     "Anna\r\n2\r\n\r\n1\r\nBILD.ANS\r\nout/\r\n",
     lines({kCleanEntry}),
     {kC + "3: warning: line 3 is empty, so the number comes from line 4, \"1\", and the lines "
           "after it shift: the file name is \"BILD.ANS\" and the directory \"out/\"",
      kC + "5: error: the screen file \"out/BILD.ANS\" cannot be created: No such file or "
           "directory, so the run stops with status 3 after its banner",
      kC + "3: note: the next run rewrites the line \"\" as \"1\"",
      kC + "4: note: the next run rewrites the line \"1\" as \"BILD.ANS\"",
      kC + "5: note: the next run rewrites the line \"BILD.ANS\" as \"out/\""},
     1},
    // The lines the number passes over are counted wherever they stand, however many.
    {"fourteen empty lines before a word",
     "N\r\n2\r\n" + lines(std::vector<std::string>(14, "")) + "x\r\n",
     lines({kCleanEntry}),
     {kC + "3: error: line 3 is empty, so the number is read from line 17, and \"x\" there is "
           "not a number: the run stops with status 106 before it writes anything"},
     1},
    {"twenty empty lines before the number",
     "Anna\r\n2\r\n" + lines(std::vector<std::string>(20, "")) + "7\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "3: warning: line 3 is empty, so the number comes from line 23, \"7\", and the lines "
           "after it shift: the file name is \"BILD.ANS\" and the directory \"\"",
      kC + "3: note: the next run rewrites the line \"\" as \"7\"",
      kC + "4: note: the next run rewrites the line \"\" as \"BILD.ANS\""},
     1},
    // The two lines after the number are read as text wherever the number stands.
    {"twenty empty lines before the number and a long file name",
     "Anna\r\n2\r\n" + lines(std::vector<std::string>(20, "")) + "7\r\n" + std::string(300, 'B') +
         "\r\n\r\n",
     lines({kCleanEntry}),
     {kC +
          "3: warning: line 3 is empty, so the number comes from line 23, \"7\", and the lines "
          "after it shift: the file name is \"" +
          std::string(48, 'B') + "...\" and the directory \"\"",
      kC + "24: warning: the line is 300 bytes; the run keeps its first 255, and the next run "
           "writes back only those",
      kC +
          "4: warning: the screen file's path is 255 bytes; only its first 79 name the file, "
          "\"..." +
          std::string(48, 'B') + "\"",
      kC + "3: note: the next run rewrites the line \"\" as \"7\"",
      kC + "4: note: the next run rewrites the line \"\" as \"" + std::string(48, 'B') + "...\""},
     1},
    // The run passes over the blanks, however many, and takes the 1 from line 3; the 255 bytes
    // that a line keeps play no part there.
    {"300 blanks before the number on line 3",
     "Anna\r\n2\r\n" + std::string(300, ' ') + "1\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "3: note: the next run rewrites the line \"" + std::string(48, ' ') + "...\" as \"1\""},
     1},
    // Lines 1 and 2, and the two after the number, are read as text and cut at 255 bytes.
    {"a name line over 255 bytes",
     std::string(300, 'A') + "\r\n2\r\n1\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "1: warning: the line is 300 bytes; the run keeps its first 255, and the next run "
           "writes back only those",
      kC + "1: warning: the name is 255 bytes; a name of more than 23 bytes runs the title past "
           "the frame"},
     1},
    {"settings with LF line ends",
     "Anna\n2\n1\nBILD.ANS\n\n",
     lines({kCleanEntry}),
     {kC + " note: the lines end in LF alone; the next run writes them back with CR LF"},
     1},
    {"a number that the write-back rewrites",
     "Anna\r\n2\r\n+01 Marker\r\nBILD.ANS\r\n\r\n",
     lines({kCleanEntry}),
     {kC + "3: note: the next run rewrites the line \"+01 Marker\" as \"1\""},
     1},
    {"lines after the fifth",
     kCleanSettings + "Notiz\r\nnoch eine\r\n",
     lines({kCleanEntry}),
     {kC + "6: warning: lines 6 to 7 are not read, and the next run drops them"},
     1},
    // The Ctrl-Z stands in the last line, which has no line end, however many lines there are.
    {"a Ctrl-Z inside line 21",
     kCleanSettings + lines(std::vector<std::string>(15, "Notiz")) + "Ende\x1A" + "Rest",
     lines({kCleanEntry}),
     {kC + "6: warning: lines 6 to 21 are not read, and the next run drops them",
      kC + "21: warning: a Ctrl-Z (0x1A) ends the data here; the 4 bytes after it are never "
           "read, and the next run drops them"},
     1},
    {"a file of three lines",
     "Anna\r\n2\r\n1\r\n",
     lines({kCleanEntry}),
     {kC + "4: warning: the file name, the directory and RA are all empty, so the screen file "
           "goes to standard output",
      kC + "4: note: the file has 3 of the five lines; the next run adds the others"},
     1},
    {"CR alone at the line ends",
     "Anna\r2\r1\rBILD.ANS\r\r",
     lines({kCleanEntry}),
     {kC + " note: the next run writes the file back in its usual form: five lines, each ending "
           "in CR LF, and nothing after them"},
     1},
    {"a path over 79 bytes",
     "Anna\r\n2\r\n1\r\n" + std::string(60, 'n') + ".ANS\r\n" + std::string(30, 'd') + "/\r\n",
     lines({kCleanEntry}),
     {kC +
          "4: warning: the screen file's path is 95 bytes; only its first 79 name the file, "
          "\"..." +
          std::string(48, 'n') + "\"",
      kC + "5: error: the screen file \"..." + std::string(48, 'n') +
          "\" cannot be created: No such file or directory, so the run stops with status 3 "
          "after its banner"},
     1},
};

// Compares the output in pieces, so that a failure shows whether the findings, the totals or the
// status differ. It uses EXPECT checks throughout, which let the remaining checks and the cases
// after this one go on; the trace adds the name of the case to each failure.
void expect_findings(const FindingCase& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  dir.write("QUIMBELO.CFG", c.settings);
  dir.write("QUIMBELO.TX", c.list);
  RunResult result = run_checker(dir.path());
  std::string expected;
  // The order of the vector is part of the check, since the joined text is compared as one string.
  for (const std::string& f : c.findings) expected += f + "\n";
  // The counts by kind have tests of their own.
  const std::string& out = result.standard_output;
  // Looks for the line feed in front of the last line. The output itself ends in one, at size - 1,
  // so the search starts at size - 2 to pass over it: in "A\nS\n", of 4 bytes, it starts at 2 and
  // finds the one at 1. Empty output has no size - 2, as the unsigned subtraction would wrap, and
  // so searches from 0.
  std::size_t last = out.rfind('\n', out.empty() ? 0 : out.size() - 2);
  // No earlier line feed means that the summary is the only line, as for a clean list, and it
  // starts at 0. Otherwise it starts one past the line feed: at 2 in the example above.
  std::size_t summary_start = last == std::string::npos ? 0 : last + 1;
  // The part in front of the summary includes the line feed of the last finding, as expected does.
  // For a clean case both are empty, so an unexpected finding fails here.
  EXPECT_EQ(out.substr(0, summary_start), expected);
  // The head depends on the numbers alone, with "1 entry" and "1 finding" in the singular, so a
  // case needs to give only its entries.
  const std::string head = summary_head(c.entries, static_cast<int>(c.findings.size()));
  EXPECT_EQ(out.substr(summary_start, head.size()), head);
  // The two characters after the head tell whether counts by kind follow. In a clean case the
  // substring is cut short by the end of the output, so "\n" also shows that nothing comes after
  // the summary. The check is needed beside the one on the head as well: "1 finding" is also the
  // start of "1 findings", and only the next character tells them apart.
  EXPECT_EQ(out.substr(summary_start + head.size(), 2), c.findings.empty() ? "\n" : ": ");
  // A note alone is enough for status 1, as with settings that have LF line ends. A finding that
  // foretells a run's status 106 or 3 gives 1 too, since those numbers are the run's, not the
  // checker's.
  EXPECT_EQ(result.exit_status, c.findings.empty() ? 0 : 1);
  // Findings, errors among them, belong on standard output; the console stays empty in every case.
  EXPECT_EQ(result.console, "");
}

// The settings are clean in all cases but the one on record 18, which takes colour code 1 instead
// of 2, and there too the one finding expected is about the list.
TEST(CheckFindings, EachFaultOfTheListIsOneLine) {
  for (const FindingCase& c : kListCases) expect_findings(c);
}

// The list is one clean entry throughout, so every finding expected here carries the prefix of the
// settings file, and the summary counts 1 entry even where the finding says that the run would
// stop before it writes anything.
TEST(CheckFindings, EachFaultOfTheSettingsIsOneLine) {
  for (const FindingCase& c : kSettingsCases) expect_findings(c);
}

}  // namespace
}  // namespace quimbelo::testing
