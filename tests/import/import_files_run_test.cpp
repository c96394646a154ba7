// The files around an import: the list replaces -o FILE whole, several inputs make one list,
// standard input is read without FILE, a file that cannot be read or a wrong command line
// writes nothing, and a terminal as standard output is refused.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "import/import_runs.h"
#include "platform/version.h"
#include "support/system_call_trace.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// Runs the built importer on small inputs in temporary directories and checks its exit status, its
// standard output (list), its standard error (report) and the file that -o names. run_importer
// takes the directory and the arguments, then, where a test needs them, a file for standard input,
// the kind of standard output and a command to start the importer under, such as strace or
// prlimit. Status 0 goes with a list written without findings, 1 with one written with findings, 2
// with a run that writes no list. Where a run fails over an old list, that list has to keep its
// bytes.
TEST(ImportFiles, OutputFileIsReplacedWholeAndKeepsItsMode) {
  TempDir dir;
  dir.write("a.txt", "eins\n%\nzwei\n");
  dir.write("b.txt", "drei\n\nvier\n");
  dir.write("QUIMBELO.TX", "old list\r\n");
  // A new file that takes the old one's place has a mode of its own unless the old one is carried
  // over. 0640 is not the 0644 that the usual umask of 022 would give, so the check below can tell
  // the two apart.
  ASSERT_EQ(chmod(dir.file("QUIMBELO.TX").c_str(), 0640), 0);
  ImportRun run = run_importer(dir.path(), {"-o", "QUIMBELO.TX", "a.txt", "b.txt"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.list, "");
  // No --format is given, and the two inputs differ: a line with % parts the entries of a.txt, an
  // empty line those of b.txt. Entries follow the order of the files on the command line.
  EXPECT_EQ(dir.read("QUIMBELO.TX"),
            "$2$3eins$4$5$6\r\n$2$3zwei$4$5$6\r\n$2$3drei$4$5$6\r\n$2$3vier$4$5$6\r\n");
  EXPECT_EQ(run.report,
            "a.txt: 2 entries read, 2 written\nb.txt: 2 entries read, 2 written\n"
            "quimbelo-import: 4 entries read, 4 written\n");
  struct stat status {};
  ASSERT_EQ(stat(dir.file("QUIMBELO.TX").c_str(), &status), 0);
  // The mask drops the file type, which st_mode holds beside the permissions.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // The exact set of names shows that no temporary file stays behind.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.TX", "a.txt", "b.txt"}));
}

// The new list reaches the disk before it takes the old one's place: a power failure after
// the rename finds the new list, never an empty file.
TEST(ImportFiles, TheNewListIsFlushedBeforeItsRename) {
  if (!strace_usable()) GTEST_SKIP() << "strace is not installed or may not trace here";
  TempDir dir;
  // The trace lies apart from the importer's files, so that its directory holds nothing but the
  // input and the list.
  TempDir trace_dir;
  dir.write("a.txt", "eins\n");
  dir.write("QUIMBELO.TX", "old list\r\n");
  ImportRun run =
      run_importer(dir.path(), {"-o", "QUIMBELO.TX", "a.txt"}, "", ImportOutput::file,
                   {strace_path(), "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                    "-o", trace_dir.file("trace")});
  ASSERT_EQ(run.exit_status, 0) << run.report;
  EXPECT_EQ(dir.read("QUIMBELO.TX"), "$2$3eins$4$5$6\r\n");
  const std::string trace = trace_dir.read("trace");
  // "sync(" is found in both fsync( and fdatasync(, and "rename" in renameat and renameat2 as
  // well, so the test does not depend on which of them is called. The trace holds the calls in the
  // order they were made, so a smaller offset is an earlier call.
  std::size_t flush = trace.find("sync(");
  std::size_t rename = trace.find("rename");
  ASSERT_NE(flush, std::string::npos) << trace;
  // Without this, a run that never renames would pass: find would give npos, the largest size_t,
  // and the flush would count as earlier.
  ASSERT_NE(rename, std::string::npos) << trace;
  EXPECT_LT(flush, rename) << trace;
}

TEST(ImportFiles, StandardInputWithoutFile) {
  TempDir dir;
  dir.write("in.txt", "eins\n");
  ImportRun run = run_importer(dir.path(), {"--format", "lines"}, "in.txt");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.list, "$2$3eins$4$5$6\r\n");
  // A lone - stands for standard input as well.
  ImportRun dash = run_importer(dir.path(), {"-"}, "in.txt");
  EXPECT_EQ(dash.list, run.list);
}

TEST(ImportFiles, FindingsOnStandardInputNameIt) {
  TempDir dir;
  // One symbol among eight characters is less than a fifth, so the entry is written with ? and not
  // passed over.
  dir.write("in.txt", "Schnee \xE2\x98\x83\n");
  ImportRun run = run_importer(dir.path(), {}, "in.txt");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.report,
            "(standard input):1: written with 1 symbol as ? (U+2603)\n"
            "(standard input): 1 entry read, 1 written; changed: 1 with symbols written as ?\n"
            "quimbelo-import: 1 entry read, 1 written; changed: 1 with symbols written as ?\n");
}

TEST(ImportFiles, AnInputThatCannotBeReadWritesNothing) {
  TempDir dir;
  dir.write("a.txt", "eins\n");
  dir.write("QUIMBELO.TX", "old list\r\n");
  // The good file comes first: its entry is ready when the second file fails, and still must not
  // reach the list.
  ImportRun run = run_importer(dir.path(), {"-o", "QUIMBELO.TX", "a.txt", "missing.txt"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.report,
            "a.txt: 1 entry read, 1 written\n"
            "quimbelo-import: missing.txt: No such file or directory; nothing is written\n");
  EXPECT_EQ(dir.read("QUIMBELO.TX"), "old list\r\n");
}

// Ten cookies that are each too long for the frame: the live list must not become empty.
TEST(ImportFiles, AnImportWhereNothingFitsLeavesTheOldList) {
  TempDir dir;
  std::string cookie;
  for (int i = 0; i < 60; ++i) cookie += "wort ";  // 300 bytes: more than a line holds
  std::string cookies;
  for (int i = 0; i < 10; ++i) cookies += cookie + "\n%\n";
  dir.write("long.txt", cookies);
  dir.write("QUIMBELO.TX", "old list\r\n");
  // -q drops the ten lines about single cookies; the message at the end has to come all the same.
  ImportRun run = run_importer(dir.path(), {"-q", "-o", "QUIMBELO.TX", "long.txt"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_TRUE(
      run.report.ends_with("quimbelo-import: no entry could be written; QUIMBELO.TX "
                           "stays as it was\n"))
      << run.report;
  EXPECT_EQ(dir.read("QUIMBELO.TX"), "old list\r\n");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.TX", "long.txt"}));
}

TEST(ImportFiles, AListThatCannotBeWrittenLeavesTheOldOne) {
  TempDir dir;
  dir.write("a.txt", "eins\n");
  ImportRun run = run_importer(dir.path(), {"-o", "no/such/QUIMBELO.TX", "a.txt"});
  EXPECT_EQ(run.exit_status, 2);
  // No line for a.txt comes first, unlike in the run with an input that is not there: the output
  // fails before that summary is told.
  EXPECT_EQ(run.report,
            "quimbelo-import: no/such/QUIMBELO.TX: No such file or directory; the "
            "file stays as it was\n");
}

// The list grows past the file size limit while it is written: the old list stays.
TEST(ImportFiles, AFileSizeLimitLeavesTheOldList) {
  if (access("/usr/bin/prlimit", X_OK) != 0)
    GTEST_SKIP() << "prlimit (util-linux) is not installed";
  TempDir dir;
  std::string input;
  // Each line becomes an entry of 26 bytes with its markers and CR LF, so the list would take
  // 520,000 bytes, well past the limit of 100,000.
  for (int i = 0; i < 20000; ++i) input += "eins zwei drei\n";
  dir.write("in.txt", input);
  dir.write("QUIMBELO.TX", "old list\r\n");
  // Past the limit the kernel sends SIGXFSZ, which ends a process by default; the write fails with
  // EFBIG, the error told below, only if the importer outlives the signal. The -- keeps prlimit
  // from reading what follows as its own options.
  ImportRun run =
      run_importer(dir.path(), {"-q", "--format", "lines", "-o", "QUIMBELO.TX", "in.txt"}, "",
                   ImportOutput::file, {"/usr/bin/prlimit", "--fsize=100000", "--"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(
      run.report.find("quimbelo-import: QUIMBELO.TX: File too large; the file stays as it was\n"),
      std::string::npos)
      << run.report;
  EXPECT_EQ(dir.read("QUIMBELO.TX"), "old list\r\n");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.TX", "in.txt"}));
}

TEST(ImportFiles, WrongCommandLinesGiveTwoAndNameTheArgument) {
  struct Case {
    std::vector<std::string> arguments;
    const char* report;
  };
  const Case cases[] = {
      {{"--format", "csv"},
       "quimbelo-import: csv: --format takes fortune, paragraphs or lines (see --help)\n"},
      {{"--format"},
       "quimbelo-import: --format: --format needs fortune, paragraphs or lines (see --help)\n"},
      {{"--from", "NO-SUCH-CODE"},
       "quimbelo-import: NO-SUCH-CODE: the system's iconv knows no such encoding; iconv -l lists "
       "those it knows (see --help)\n"},
      {{"-o"}, "quimbelo-import: -o: -o needs a file name (see --help)\n"},
      {{"-x"}, "quimbelo-import: -x: unknown argument (see --help)\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ImportRun run = run_importer(dir.path(), c.arguments);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.report, c.report);
    EXPECT_EQ(run.list, "");
  }
}

TEST(ImportFiles, HelpAndVersion) {
  TempDir dir;
  // list is whatever stands on standard output, here the help text.
  ImportRun help = run_importer(dir.path(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.list.starts_with("Usage: quimbelo-import [-o FILE]")) << help.list;
  ImportRun version = run_importer(dir.path(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_TRUE(version.list.starts_with("quimbelo-import " QUIMBELO_VERSION "\n"));
}

TEST(ImportFiles, ATerminalAsStandardOutputIsRefused) {
  TempDir dir;
  dir.write("a.txt", "eins\n");
  ImportRun run = run_importer(dir.path(), {"a.txt"}, "", ImportOutput::terminal);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.report,
            "quimbelo-import: standard output is a terminal, which is no place for a code page "
            "437 list; name the list with -o QUIMBELO.TX, or redirect it\n");
  // With -o the terminal is no matter.
  ImportRun to_file = run_importer(dir.path(), {"-o", "L.TX", "a.txt"}, "", ImportOutput::terminal);
  EXPECT_EQ(to_file.exit_status, 0);
  EXPECT_EQ(dir.read("L.TX"), "$2$3eins$4$5$6\r\n");
}

TEST(ImportFiles, EntriesPastWhatTheProgramChoosesAreWrittenWithAFinding) {
  TempDir dir;
  std::string input;
  for (int i = 0; i < 32769; ++i) input += "e\n";
  dir.write("in.txt", input);
  ImportRun run = run_importer(dir.path(), {"--format", "lines", "-o", "L.TX", "in.txt"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.report,
            "in.txt: 32,769 entries read, 32,769 written\n"
            "in.txt:32768: the list holds more than 32,767 entries: this one and the 1 after it "
            "are written, but quimbelo never shows them\n"
            "quimbelo-import: 32,769 entries read, 32,769 written; 2 never shown\n");
  // The size stands for the content: 32,769 entries of 13 bytes, 425,997 in all, so the two that
  // are never shown are in the file as well.
  EXPECT_EQ(dir.read("L.TX").size(), 32769u * std::string("$2$3e$4$5$6\r\n").size());
}

}  // namespace
}  // namespace quimbelo::testing
