// What the importer takes for its input: a fortune directory read as fortune reads it, a glob
// over one, strfile indexes and rotated files, files that are not text, names that hold control
// bytes, and hostile inputs of 100 MB under a memory limit.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "import/import_runs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// A strfile index header: version 2, the count, longest, shortest and flags, big-endian, then
// the delimiter "%" and its padding.
std::string strfile_index(uint32_t count, uint32_t flags) {
  std::string out;
  for (uint32_t n : {2u, count, 40u, 4u, flags}) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
  }
  out += std::string("%\0\0\0", 4);
  for (uint32_t offset : {0u, 10u}) out += std::string("\0\0\0", 3) + static_cast<char>(offset);
  return out;
}

constexpr uint32_t kRotated = 0x4;

void write_fortune_directory(const TempDir& dir) {
  ASSERT_EQ(mkdir(dir.file("cookies").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("cookies/sub").c_str(), 0755), 0);
  dir.write("cookies/b-plain", "Zwei.\n%\nDrei.\n%\n");
  dir.write("cookies/b-plain.dat", strfile_index(2, 0));
  // "Ebgngrq." is "Rotated." in rot13; the index says the file is stored so.
  dir.write("cookies/a-rotated", "Ebgngrq.\n%\n");
  dir.write("cookies/a-rotated.dat", strfile_index(1, kRotated));
  dir.write("cookies/README", "A file without an index: not a cookie file here.\n");
  dir.write("cookies/sub/c", "In a subdirectory.\n%\n");
}

const std::string kDirectoryList = "$2$3Rotated.$4$5$6\r\n$2$3Zwei.$4$5$6\r\n$2$3Drei.$4$5$6\r\n";

TEST(ImportInputs, ADirectoryIsReadAsFortuneReadsIt) {
  TempDir dir;
  write_fortune_directory(dir);
  ImportRun run = run_importer(dir.path(), {"-o", "L.TX", "cookies"});
  EXPECT_EQ(run.exit_status, 0) << run.report;
  EXPECT_EQ(dir.read("L.TX"), kDirectoryList);
  EXPECT_EQ(run.report,
            "cookies/a-rotated: 1 entry read, 1 written\n"
            "cookies/b-plain: 2 entries read, 2 written\n"
            "quimbelo-import: 3 entries read, 3 written\n");
}

TEST(ImportInputs, ADirectoryWithoutIndexesGivesEveryRegularFileInNameOrder) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("texts").c_str(), 0755), 0);
  dir.write("texts/b", "Bee.\n");
  dir.write("texts/a", "Ah.\n");
  dir.write("texts/c.bin", std::string("\x7F"
                                       "ELF\x02\x01\x01\0\0\0",
                                       10));
  ImportRun run = run_importer(dir.path(), {"-o", "L.TX", "texts/"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(dir.read("L.TX"), "$2$3Ah.$4$5$6\r\n$2$3Bee.$4$5$6\r\n");
  EXPECT_EQ(run.report,
            "texts/a: 1 entry read, 1 written\n"
            "texts/b: 1 entry read, 1 written\n"
            "texts/c.bin: not text: it holds NUL bytes, passed over whole\n"
            "texts/c.bin: 0 entries read, 0 written; 1 file passed over as not text\n"
            "quimbelo-import: 2 entries read, 2 written; 1 file passed over as not text\n");
}

// A shell glob names the indexes as well: they are told apart by their header and passed over,
// and a cookie file named by itself is still read from rot13 where its index says so.
TEST(ImportInputs, AGlobOverAFortuneDirectoryGivesTheSameList) {
  TempDir dir;
  write_fortune_directory(dir);
  ImportRun glob =
      run_importer(dir.path(), {"-o", "GLOB.TX", "cookies/a-rotated", "cookies/a-rotated.dat",
                                "cookies/b-plain", "cookies/b-plain.dat"});
  EXPECT_EQ(glob.exit_status, 0) << glob.report;
  EXPECT_EQ(dir.read("GLOB.TX"), kDirectoryList);
  EXPECT_NE(glob.report.find("cookies/b-plain.dat: a strfile index, not text, passed over whole\n"),
            std::string::npos)
      << glob.report;
  ImportRun named =
      run_importer(dir.path(), {"-o", "NAMED.TX", "cookies/a-rotated", "cookies/b-plain"});
  EXPECT_EQ(named.exit_status, 0);
  EXPECT_EQ(dir.read("NAMED.TX"), kDirectoryList);
}

TEST(ImportInputs, FilesThatAreNotTextArePassedOverWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* finding;
  };
  const Case cases[] = {
      {"nul", std::string("Eins\n%\nZw\0ei\n", 12), "not text: it holds NUL bytes"},
      {"controls", std::string(100, '\x01') + "\nEins\n",
       "not text: most of its bytes are no characters"},
      {"random", std::string(100, '\xFF') + "\nEins\n",
       "not text: most of its bytes are no characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("in", c.bytes);
    dir.write("ok", "Eins\n");
    ImportRun run = run_importer(dir.path(), {"-o", "L.TX", "in", "ok"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(dir.read("L.TX"), "$2$3Eins$4$5$6\r\n");
    EXPECT_EQ(run.report, std::string("in: ") + c.finding +
                              ", passed over whole\n"
                              "in: 0 entries read, 0 written; 1 file passed over as not text\n"
                              "ok: 1 entry read, 1 written\n"
                              "quimbelo-import: 1 entry read, 1 written; 1 file passed over as "
                              "not text\n");
  }
}

// ESC, BEL and the 8-bit CSI 0x9B in names would act on the terminal that shows the messages.
TEST(ImportInputs, NamesShowControlBytesAsGlyphs) {
  TempDir dir;
  const std::string hostile =
      "t\x1B]0;owned\x07\x9B"
      "2J";
  dir.write(hostile, "Schnee \xE2\x98\x83\n");
  ImportRun run = run_importer(dir.path(), {"-o", "L.TX", hostile});
  EXPECT_EQ(run.exit_status, 1);
  ImportRun missing = run_importer(dir.path(), {"-o", "L.TX", hostile + "-missing"});
  EXPECT_EQ(missing.exit_status, 2);
  ImportRun encoding = run_importer(dir.path(), {"--from", hostile, "-o", "L.TX", hostile});
  EXPECT_EQ(encoding.exit_status, 2);
  ImportRun output = run_importer(dir.path(), {"-o", "no/" + hostile, hostile});
  EXPECT_EQ(output.exit_status, 2);
  // ESC as its glyph U+2190, BEL as U+2022 and 0x9B as U+00A2.
  const std::string shown =
      "t\xE2\x86\x90]0;owned\xE2\x80\xA2\xC2\xA2"
      "2J";
  for (const ImportRun* r : {&run, &missing, &encoding, &output}) {
    EXPECT_EQ(r->report.find_first_of(std::string("\x1B\x07\x9B", 3)), std::string::npos)
        << r->report;
    EXPECT_NE(r->report.find(shown), std::string::npos) << r->report;
  }
}

bool prlimit_usable() {
  return access("/usr/bin/prlimit", X_OK) == 0;
}

// 100 MB of one byte, written in blocks into the test's directory.
void write_repeated(const std::string& path, const std::string& pattern) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string block;
  while (block.size() < (1u << 20)) block += pattern;
  block.resize(1u << 20);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), f), block.size());
  std::fclose(f);
}

TEST(ImportInputs, HostileInputsOf100MBEndWithAStatusAndAMessageUnderAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  if (!prlimit_usable()) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  struct Case {
    const char* name;
    std::string pattern;
    int status;
  };
  const Case cases[] = {
      {"NUL bytes", std::string(1, '\0'), 2},
      {"control bytes", "\x01\x02\x03\x1B[", 2},
      {"invalid UTF-8", "\xFF\xC0\x80\xF8", 2},
      {"one line of letters", "abcdefgh", 2},
      {"one paragraph of short lines", "Wort\n", 2},
      {"many cookies that are each too long", std::string(300, 'w') + "\n%\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_repeated(dir.file("big"), c.pattern);
    ImportRun run = run_importer(dir.path(), {"-q", "-o", "L.TX", "big"}, "", ImportOutput::file,
                                 {"/usr/bin/prlimit", "--as=268435456", "--"});
    EXPECT_EQ(run.exit_status, c.status) << run.report;
    EXPECT_TRUE(
        run.report.ends_with("quimbelo-import: no entry could be written; L.TX stays as "
                             "it was\n"))
        << run.report;
    EXPECT_LT(run.report.size(), 4096u);
  }
}

}  // namespace
}  // namespace quimbelo::testing
