// End to end: a collection imported, the list shown by a run of quimbelo, and the screen file
// the same bytes as the checker's --show of that entry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_runs.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// A run of quimbelo on the list in dir: the screen file it wrote, which must be the bytes that
// the checker's --show of the one entry gives.
std::string run_and_compare_with_check(const TempDir& dir) {
  dir.write("QUIMBELO.CFG", "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n");
  RunResult run = run_program_in(dir.path());
  EXPECT_EQ(run.exit_status, 0);
  RunOptions show;
  show.program = Program::checker;
  show.arguments = {"--show", "1", "--raw"};
  RunResult shown = run_program_in(dir.path(), show);
  EXPECT_EQ(shown.exit_status, 0);
  const std::string screen = dir.read("BILD.ANS");
  EXPECT_EQ(screen, shown.standard_output);
  return screen;
}

TEST(ImportScreen, TheRunShowsTheImportedEntryAsTheCheckerDoes) {
  TempDir dir;
  dir.write("in.txt",
            "\xE2\x80\x9E"
            "Ein Satz, der viel zu lang ist f\xC3\xBCr eine Zeile des Rahmens, wird auf "
            "mehrere Zeilen verteilt\xE2\x80\x9C, sagte er.\n"
            "\t\t-- Unbekannt\n%\n");
  ImportRun imported = run_importer(dir.path(), {"-o", "QUIMBELO.TX", "in.txt"});
  ASSERT_EQ(imported.exit_status, 0) << imported.report;
  const std::string screen = run_and_compare_with_check(dir);
  // The texts stand whole in the screen file, the attribution on the last row.
  EXPECT_NE(screen.find("f\x81r eine Zeile"), std::string::npos);
  EXPECT_NE(screen.find("\x1b[12;"), std::string::npos);
  EXPECT_NE(screen.find("-- Unbekannt"), std::string::npos);
}

// The column of each text in the screen file, by its row: the number after "ESC [row;".
std::vector<int> text_columns(const std::string& screen) {
  std::vector<int> columns;
  for (int row = 7; row <= 12; ++row) {
    const std::string cup = "\x1b[" + std::to_string(row) + ";";
    std::size_t at = screen.rfind(cup);
    columns.push_back(at == std::string::npos ? 0 : std::stoi(screen.substr(at + cup.size())));
  }
  return columns;
}

// Art whose rows are centred one by one is sheared; written as one block, all its rows start at
// the same column, and the screen shows it as drawn.
TEST(ImportScreen, ArtStandsAsDrawnOnTheScreen) {
  TempDir dir;
  dir.write("in.txt",
            "   /\\_/\\\n"
            "  ( o.o )\n"
            "   > ^ <\n"
            "%\n");
  ImportRun imported = run_importer(dir.path(), {"-o", "QUIMBELO.TX", "in.txt"});
  ASSERT_EQ(imported.exit_status, 0) << imported.report;
  EXPECT_EQ(dir.read("QUIMBELO.TX"), "$2 /\\_/\\ $3( o.o )$4 > ^ < $5$6\r\n");
  const std::string screen = run_and_compare_with_check(dir);
  std::vector<int> columns = text_columns(screen);
  EXPECT_EQ(columns[1], columns[2]);
  EXPECT_EQ(columns[2], columns[3]);
  EXPECT_NE(screen.find(" /\\_/\\ "), std::string::npos);
}

}  // namespace
}  // namespace quimbelo::testing
