// The screen file takes the previous one's place whole and stays the same file where it can:
// its mode and owner are kept, a symbolic link is followed, a file with a second hard link (or
// one that only it can be written in, or one whose owner cannot be given to a new file) is
// written in place; a path at which no file can be made keeps its error number.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "input/check_locations.h"
#include "screen/check_locations.h"
#include "support/expected_output.h"
#include "support/file_metadata.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// Runs the program on differently prepared screen file paths and checks whether the file there was
// newly made, replaced, written in place or refused. In the parameterised test a prepare function
// sets up the output directory, the path's status is taken before and after the run, and the inode
// number tells a replaced file from one written in place; after a successful run the contents must
// equal those of an undisturbed one. Some cases run as nobody from a root caller, so that
// permissions and ownership really bind. A separate test covers a FIFO, first without and then
// with a reader.
constexpr uid_t kNobody = 65534;
const std::string kSettings = "Anna\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";
const std::string kEntryList = "Hallo$2Welt$3heute$4immer$5morgen!$6Ende\r\n";
const std::string kPrevious = "altes Bild\r\n";
// 255 bytes is the longest file name that the usual Linux file systems take, so no temporary name
// can be made by adding to this one.
const std::string kLongName(255, 'L');

// Looked at only when the run succeeds; the refused cases pass none. replaced means another inode
// number with the old mode and owner, written_in_place the same inode number.
enum class Previous { none, replaced, written_in_place };

struct ScreenPath {
  const char* name;
  bool needs_root;
  bool unprivileged;                    // run as nobody
  bool (*prepare)(const TempDir& out);  // out holds the screen file
  int status;                           // 0, or the error of the create
  Previous previous;
  std::set<std::string> names_after;  // in out
};

// GoogleTest finds this through the type's namespace and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ScreenPath& path, std::ostream* out) {
  *out << path.name;
}

std::string screen_path(const TempDir& out) {
  return out.file("BILD.ANS");
}

bool write_previous(const TempDir& out, mode_t mode) {
  out.write("BILD.ANS", kPrevious);
  // The umask narrows the mode of a file as it is created but not the mode given to chmod, so the
  // bits are exact.
  return chmod(screen_path(out).c_str(), mode) == 0;
}

bool previous_with_mode_0640(const TempDir& out) {
  // Under a umask of 022 a new file would get 0644, so 0640 shows that the mode was carried over.
  return write_previous(out, 0640);
}
bool nothing(const TempDir&) {
  return true;
}
bool previous_with_hard_link(const TempDir& out) {
  // Replacing BILD.ANS would leave ZWEIT.ANS behind as a separate file with the old contents.
  return write_previous(out, 0644) &&
         link(screen_path(out).c_str(), out.file("ZWEIT.ANS").c_str()) == 0;
}
bool link_to_long_name(const TempDir& out) {
  std::filesystem::create_directory(out.file("echt"));
  out.write("echt/" + kLongName, kPrevious);
  return symlink(("echt/" + kLongName).c_str(), screen_path(out).c_str()) == 0;
}
bool link_to_nothing(const TempDir& out) {
  std::filesystem::create_directory(out.file("echt"));
  // The target is relative to the link's own directory. echt starts empty, so the one name found
  // there afterwards is the file made through the link.
  return symlink("echt/NEU.ANS", screen_path(out).c_str()) == 0;
}
bool directory_as_path(const TempDir& out) {
  return mkdir(screen_path(out).c_str(), 0755) == 0;
}
bool closed_directory_with_writable_file(const TempDir& out) {
  // Others may write the file but make no name in root's directory, so a run as nobody cannot put
  // a new file beside it.
  return write_previous(out, 0666) && chmod(out.path().c_str(), 0755) == 0;
}
bool closed_directory(const TempDir& out) {
  return chmod(out.path().c_str(), 0755) == 0;
}
bool previous_of_nobody(const TempDir& out) {
  return write_previous(out, 0644) && chown(screen_path(out).c_str(), kNobody, kNobody) == 0;
}
bool previous_of_root_for_everyone(const TempDir& out) {
  out.open_to_everyone();
  // A run as nobody can make a new file in this directory but cannot give it to root, so the old
  // one has to be written in place.
  return write_previous(out, 0666);
}

class ScreenFileReplacement : public ::testing::TestWithParam<ScreenPath> {};

TEST_P(ScreenFileReplacement, KeepsThePath) {
  const ScreenPath& c = GetParam();
  if (c.needs_root && !running_as_root()) GTEST_SKIP() << "needs root to set up";
  // The complete screen file, from a run that nothing disturbs.
  TempDir plain;
  plain.write("QUIMBELO.CFG", kSettings);
  plain.write("QUIMBELO.TX", kEntryList);
  ASSERT_EQ(run_program_in(plain.path()).exit_status, 0);
  const std::string complete = plain.read("BILD.ANS");

  TempDir dir;
  TempDir out;
  dir.open_to_everyone();
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  // A run as nobody must be able to read and write the settings, so that they are not what stops
  // it before the screen file.
  ASSERT_EQ(chmod(dir.file("QUIMBELO.CFG").c_str(), 0666), 0);
  ASSERT_TRUE(c.prepare(out));
  const struct stat before = file_status(screen_path(out));
  RunOptions options;
  options.unprivileged = c.unprivileged;
  options.environment = {"RA=" + out.path() + "/"};
  RunResult result = run_program_in(dir.path(), options);

  EXPECT_EQ(result.exit_status, c.status);
  const struct stat after = file_status(screen_path(out));
  if (c.status != 0) {
    EXPECT_EQ(result.standard_output, expected_report(c.status, kCheckScreenCreate));
    EXPECT_EQ(after.st_ino, before.st_ino);
  } else {
    EXPECT_EQ(result.standard_output, "");
    EXPECT_TRUE(read_file(screen_path(out)) == complete) << "not the complete screen file";
    switch (c.previous) {
      case Previous::none:
        // The mask 07777 drops the file type and keeps the permission bits; a umask of 022 gives
        // 0644.
        EXPECT_EQ(after.st_mode & 07777, 0666 & ~current_umask());
        break;
      case Previous::replaced:
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        break;
      case Previous::written_in_place:
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        break;
    }
  }
  EXPECT_EQ(out.names(), c.names_after);
  if (c.names_after.contains("echt")) {
    EXPECT_EQ(names_in(out.file("echt")).size(), 1u) << "a file left beside the target";
  }
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX"}));
}

// The lambda's names become part of the test names, so each must be unique and free of blanks and
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Paths, ScreenFileReplacement,
    ::testing::Values(
        ScreenPath{"PreviousFileKeepsItsMode",
                   false,
                   false,
                   previous_with_mode_0640,
                   0,
                   Previous::replaced,
                   {"BILD.ANS"}},
        ScreenPath{"NewFileGetsTheModeOfACreatedOne",
                   false,
                   false,
                   nothing,
                   0,
                   Previous::none,
                   {"BILD.ANS"}},
        ScreenPath{"HardLinkIsWrittenInPlace",
                   false,
                   false,
                   previous_with_hard_link,
                   0,
                   Previous::written_in_place,
                   {"BILD.ANS", "ZWEIT.ANS"}},
        ScreenPath{"SymbolicLinkToA255ByteName",
                   false,
                   false,
                   link_to_long_name,
                   0,
                   Previous::replaced,
                   {"BILD.ANS", "echt"}},
        ScreenPath{"SymbolicLinkToNothingYet",
                   false,
                   false,
                   link_to_nothing,
                   0,
                   Previous::none,
                   {"BILD.ANS", "echt"}},
        ScreenPath{
            "DirectoryIsRefused", false, false, directory_as_path, 5, Previous::none, {"BILD.ANS"}},
        ScreenPath{"ClosedDirectoryWithAWritableFile",
                   true,
                   true,
                   closed_directory_with_writable_file,
                   0,
                   Previous::written_in_place,
                   {"BILD.ANS"}},
        ScreenPath{
            "ClosedDirectoryWithoutAFile", true, true, closed_directory, 5, Previous::none, {}},
        ScreenPath{"ForeignOwnerKeptByRoot",
                   true,
                   false,
                   previous_of_nobody,
                   0,
                   Previous::replaced,
                   {"BILD.ANS"}},
        ScreenPath{"OwnerThatCannotBeKept",
                   true,
                   true,
                   previous_of_root_for_everyone,
                   0,
                   Previous::written_in_place,
                   {"BILD.ANS"}}),
    [](const ::testing::TestParamInfo<ScreenPath>& path) { return std::string(path.param.name); });

TEST(ScreenFileReplacement, FifoWithAReaderIsWrittenDirectlyAndOneWithoutIsRefused) {
  TempDir plain;
  plain.write("QUIMBELO.CFG", kSettings);
  plain.write("QUIMBELO.TX", kEntryList);
  ASSERT_EQ(run_program_in(plain.path()).exit_status, 0);

  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  dir.make_fifo("BILD.ANS");
  // Without a reader the run stops at once: it never waits for one.
  RunResult refused = run_program_in(dir.path());
  EXPECT_EQ(refused.exit_status, 152);
  EXPECT_EQ(refused.standard_output, expected_report(152, kCheckScreenCreate));
  EXPECT_TRUE(
      refused.console.ends_with(expected_diagnostic("BILD.ANS", "No such device or address")))
      << refused.console;

  // A non-blocking open for reading succeeds at once without a writer. O_CLOEXEC keeps the
  // descriptor out of the program, which could otherwise count as its own reader.
  int reader = open(dir.file("BILD.ANS").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Nothing reads until the run has ended, so the whole file must fit into the pipe: at most 18
  // records of 255 bytes and CR LF, 4626 bytes, against 64 KiB by default on Linux.
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  std::string written;
  char buffer[4096];
  // With the run over no writer is left, so read gives 0 once the pipe is empty and the loop ends.
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) {
    written.append(buffer, static_cast<std::size_t>(n));
  }
  close(reader);
  EXPECT_TRUE(written == plain.read("BILD.ANS")) << "not the complete screen file";
  EXPECT_TRUE(S_ISFIFO(file_status(dir.file("BILD.ANS")).st_mode));
  EXPECT_EQ(dir.names(), (std::set<std::string>{"QUIMBELO.CFG", "QUIMBELO.TX", "BILD.ANS"}));
}

}  // namespace
}  // namespace quimbelo::testing
