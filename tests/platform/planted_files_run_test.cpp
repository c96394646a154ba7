// Files planted by another user where a root run reads and writes: the run does no more than a
// plain open(path, O_RDONLY) or open(path, O_WRONLY | O_CREAT) by root may do with Debian's
// link protections, whatever the machine's own settings, for its two inputs, the screen file
// and the settings' write-back, and it never waits for a file that it refuses. The planting
// user is nobody; the shared directory is sticky and writable by everyone, as /tmp.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "input/check_locations.h"
#include "screen/check_locations.h"
#include "support/expected_output.h"
#include "support/kernel_protections.h"
#include "support/lease_hold.h"
#include "support/program_runner.h"
#include "support/run_inputs.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {
namespace {

// Plants a name as nobody in a sticky shared directory, runs the built program as root against it,
// and checks the exit status and report, the place the name leads to, and the planted name itself.
// The runs are repeated with the kernel's link protections on and off, because the program has to
// refuse the write in both settings. A loop device stands in for a disk in the last test, where
// its first sector is compared before and after. The tests skip without root, which planting and
// running as two users needs.
const std::string kSecret = "geheim\r\n";
const std::string kForeign = "fremd\r\n";

// Where the planted names lead: a root-only directory with a root-only file.
struct Victims {
  TempDir directory;
  std::string file() const { return directory.file("GEHEIM"); }
  std::string new_name() const { return directory.file("NEU"); }
  // The modes keep nobody out but not root, so a root run that followed a planted link really
  // could change GEHEIM or add NEU.
  Victims() {
    directory.write("GEHEIM", kSecret);
    chmod(file().c_str(), 0600);
    chmod(directory.path().c_str(), 0700);
  }
  // Nothing in it was changed or added.
  void expect_untouched() const {
    EXPECT_EQ(read_file(file()), kSecret);
    EXPECT_FALSE(directory.exists("NEU"));
    // The count also catches a temporary file made beside the link's target, under whatever name.
    EXPECT_EQ(directory.names().size(), 1u);
  }
};

enum class Plant { link_to_root_only_file, link_to_new_name, fifo, file_of_other_user };

const char* plant_name(Plant plant) {
  switch (plant) {
    case Plant::link_to_root_only_file:
      return "a link to a root-only file";
    case Plant::link_to_new_name:
      return "a link to a new name in a root-only directory";
    case Plant::fifo:
      return "a FIFO";
    case Plant::file_of_other_user:
      return "a file of the other user, writable by everyone";
  }
  return "";
}

// Plants path as nobody.
bool plant(Plant what, const std::string& path, const Victims& victims) {
  return as_other_user([&] {
    switch (what) {
      case Plant::link_to_root_only_file:
        // A link can be made to a path its maker may not read or even reach, so nobody needs no
        // access to the victims' directory.
        return symlink(victims.file().c_str(), path.c_str()) == 0;
      case Plant::link_to_new_name:
        return symlink(victims.new_name().c_str(), path.c_str()) == 0;
      case Plant::fifo:
        return mkfifo(path.c_str(), 0666) == 0;
      case Plant::file_of_other_user: {
        // O_EXCL makes sure the file is newly made and therefore owned by nobody, not one that lay
        // there before.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        bool written = fd >= 0 && write(fd, kForeign.data(), kForeign.size()) ==
                                      static_cast<ssize_t>(kForeign.size());
        // The umask cuts the 0666 given to open, typically to 0644; fchmod is not cut, so everyone
        // really may write the file and only its owner speaks against it.
        return fd >= 0 && fchmod(fd, 0666) == 0 && close(fd) == 0 && written;
      }
    }
    return false;
  });
}

// The planted name is as it was planted.
void expect_still_planted(Plant what, const std::string& path) {
  struct stat status;
  // lstat looks at the name itself. stat would follow a link and report the root-only file, or
  // fail where the link leads to a new name.
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, unprivileged_uid());
  switch (what) {
    case Plant::link_to_root_only_file:
    case Plant::link_to_new_name:
      EXPECT_TRUE(S_ISLNK(status.st_mode));
      break;
    case Plant::fifo:
      EXPECT_TRUE(S_ISFIFO(status.st_mode));
      break;
    case Plant::file_of_other_user:
      // Type and owner would survive a truncation or an overwrite in place, so the bytes are
      // compared as well.
      EXPECT_EQ(read_file(path), kForeign);
      break;
  }
}

// A sticky directory that everyone may write, as /tmp.
void make_shared(const TempDir& dir) {
  // The sticky bit (01000) together with write permission for everyone is what brings the kernel's
  // link protections into play; in an ordinary directory they would not apply.
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
}

// The name of a case about the settings or the screen file, with the protections on or off.
std::string written_file_case(bool settings, bool on) {
  return std::string(settings ? "settings" : "screen file") +
         (on ? ", protections on" : ", protections off");
}

// A run that meets what is planted in the shared directory as its settings (it runs there,
// beside a list of its own) or as its screen file (RA names the shared directory).
RunResult run_meeting(const TempDir& shared, bool settings) {
  if (settings) {
    shared.write("QUIMBELO.TX", kEntryList);
    return run_program_in(shared.path());
  }
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettingsWritten);
  dir.write("QUIMBELO.TX", kEntryList);
  RunOptions options;
  options.environment = {"RA=" + shared.path() + "/"};
  return run_program_in(dir.path(), options);
}

struct Expected {
  int status;
  uint16_t location;
};

struct PlantCase {
  Plant plant;
  // The settings planted as QUIMBELO.CFG: their read and their write-back are the run's own
  // walks, so the machine's protections change nothing.
  Expected settings;
};

const PlantCase kPlants[] = {
    {Plant::link_to_root_only_file, {5, kCheckSettingsOpen}},
    {Plant::link_to_new_name, {5, kCheckSettingsOpen}},
    {Plant::fifo, {5, kCheckSettingsOpen}},
    {Plant::file_of_other_user, {5, kCheckSettingsCreate}},
};

TEST(PlantedFiles, TheScreenFileIsNeverWrittenWhereTheProtectionsForbid) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to plant the files";
  for (bool on : {true, false}) {
    // Declared outside the inner loop so that it lives through the four runs made under this
    // setting.
    KernelProtections protections(on);
    if (!protections.set()) GTEST_SKIP() << "the kernel's protections cannot be set here";
    for (const PlantCase& c : kPlants) {
      SCOPED_TRACE(std::string(plant_name(c.plant)) +
                   (on ? ", protections on" : ", protections off"));
      Victims victims;
      TempDir shared;
      make_shared(shared);
      ASSERT_TRUE(plant(c.plant, shared.file("BILD.ANS"), victims));
      TempDir dir;
      dir.write("QUIMBELO.CFG", kSettingsWritten);
      dir.write("QUIMBELO.TX", kEntryList);
      RunOptions options;
      // The inputs lie in a private directory and only the screen file is led into the shared one,
      // so a refusal can come from nothing but the planted BILD.ANS.
      options.environment = {"RA=" + shared.path() + "/"};
      RunResult result = run_program_in(dir.path(), options);
      EXPECT_EQ(result.exit_status, 5);
      EXPECT_EQ(result.standard_output, expected_report(5, kCheckScreenCreate));
      victims.expect_untouched();
      expect_still_planted(c.plant, shared.file("BILD.ANS"));
      EXPECT_EQ(shared.names().size(), 1u) << "a file left beside the planted one";
    }
  }
}

TEST(PlantedFiles, TheSettingsAreNeverWrittenBackWhereTheProtectionsForbid) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to plant the files";
  for (bool on : {true, false}) {
    KernelProtections protections(on);
    if (!protections.set()) GTEST_SKIP() << "the kernel's protections cannot be set here";
    for (const PlantCase& c : kPlants) {
      SCOPED_TRACE(std::string(plant_name(c.plant)) +
                   (on ? ", protections on" : ", protections off"));
      Victims victims;
      TempDir shared;
      make_shared(shared);
      shared.write("QUIMBELO.TX", kEntryList);
      ASSERT_TRUE(plant(c.plant, shared.file("QUIMBELO.CFG"), victims));
      RunResult result = run_program_in(shared.path());
      const Expected& expected = c.settings;
      EXPECT_EQ(result.exit_status, expected.status);
      EXPECT_EQ(result.standard_output, expected_report(expected.status, expected.location))
          << result.console;
      victims.expect_untouched();
      expect_still_planted(c.plant, shared.file("QUIMBELO.CFG"));
      EXPECT_EQ(shared.names().size(), 2u) << "a file left beside the planted one";
    }
  }
}

// QUIMBELO.TX or QUIMBELO.CFG planted as a link to a root-only file: refused at its open with
// the machine's protection off too, so nothing of that file reaches the screen file or the
// console. The same link is followed where its owner owns the directory, as the kernel's rule
// allows.
TEST(PlantedFiles, TheInputsAreNeverReadThroughALinkTheProtectionsForbid) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to plant the files";
  const std::string secret_entry = "geheim$2x$3x$4x$5x$6x\r\n";
  const std::string secret_settings = "Geheim\r\n2\r\n1\r\nBILD.ANS\r\n\r\n";
  struct Case {
    const char* name;
    bool settings;            // the link is QUIMBELO.CFG, else QUIMBELO.TX
    bool owner_of_directory;  // the planting user owns the shared directory
    Expected expected;        // status 0: read, and the run ends
  };
  const Case cases[] = {
      {"QUIMBELO.TX", false, false, {5, kCheckCountOpen}},
      {"QUIMBELO.CFG", true, false, {5, kCheckSettingsOpen}},
      {"QUIMBELO.TX, in the planting user's own directory", false, true, {0, 0}},
  };
  for (bool on : {true, false}) {
    KernelProtections protections(on);
    if (!protections.set()) GTEST_SKIP() << "the kernel's protections cannot be set here";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (on ? ", protections on" : ", protections off"));
      TempDir secrets;
      secrets.write("GEHEIM", c.settings ? secret_settings : secret_entry);
      ASSERT_EQ(chmod(secrets.file("GEHEIM").c_str(), 0600), 0);
      ASSERT_EQ(chmod(secrets.path().c_str(), 0700), 0);
      TempDir shared;
      make_shared(shared);
      if (c.owner_of_directory) {
        ASSERT_EQ(chown(shared.path().c_str(), unprivileged_uid(), unprivileged_uid()), 0);
      }
      shared.write(c.settings ? "QUIMBELO.TX" : "QUIMBELO.CFG",
                   c.settings ? kEntryList : kSettings);
      const char* input_name = c.settings ? "QUIMBELO.CFG" : "QUIMBELO.TX";
      const std::string planted = shared.file(input_name);
      ASSERT_TRUE(as_other_user(
          [&] { return symlink(secrets.file("GEHEIM").c_str(), planted.c_str()) == 0; }));
      RunResult result = run_program_in(shared.path());
      EXPECT_EQ(result.exit_status, c.expected.status) << result.console;
      if (c.expected.status == 0) {
        EXPECT_NE(shared.read("BILD.ANS").find("geheim"), std::string::npos);
        continue;
      }
      EXPECT_EQ(result.standard_output, expected_report(c.expected.status, c.expected.location));
      EXPECT_EQ(result.console, expected_diagnostic(c.settings ? "QUIMBELO.CFG" : "QUIMBELO.TX",
                                                    "Permission denied"));
      EXPECT_FALSE(shared.exists("BILD.ANS"));
      EXPECT_EQ(secrets.read("GEHEIM"), c.settings ? secret_settings : secret_entry);
      // quimbelo-check reads as the run does, and names the file it cannot read.
      RunOptions checking;
      checking.program = Program::checker;
      RunResult check = run_program_in(shared.path(), checking);
      EXPECT_EQ(check.exit_status, 2);
      EXPECT_EQ(check.standard_output, "");
      EXPECT_TRUE(check.console.starts_with("quimbelo-check: " + std::string(input_name) + ": "))
          << check.console;
      EXPECT_NE(check.console.find("Permission denied"), std::string::npos) << check.console;
    }
  }
}

// The list is counted as a regular file, and replaced by a planted link before the chosen
// entry is read (while the run waits at the settings' open, held by a lease): that open
// refuses it too.
TEST(PlantedFiles, TheChosenEntrysOpenRefusesALinkPlantedSinceTheCount) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to plant the files";
  if (const char* why = why_holds_cannot_be_seen()) GTEST_SKIP() << why;
  KernelProtections protections(false);
  if (!protections.set()) GTEST_SKIP() << "the kernel's protections cannot be set here";
  Victims victims;
  TempDir shared;
  make_shared(shared);
  shared.write("QUIMBELO.TX", kEntryList);
  LeaseHold settings(shared.file("QUIMBELO.CFG"), kSettings);
  if (!settings.held()) GTEST_SKIP() << "no lease can be taken here";
  BackgroundRun run(shared.path());
  ASSERT_TRUE(wait_until_held_at_open(run.pid(), FifoEnd::reading));
  ASSERT_EQ(unlink(shared.file("QUIMBELO.TX").c_str()), 0);
  ASSERT_TRUE(plant(Plant::link_to_root_only_file, shared.file("QUIMBELO.TX"), victims));
  settings.release();
  RunResult result = run.wait();
  EXPECT_EQ(result.exit_status, 5);
  EXPECT_EQ(result.standard_output, expected_report(5, kCheckEntryOpen));
  EXPECT_FALSE(shared.exists("BILD.ANS"));
  victims.expect_untouched();
}

// Another user's file at the screen path, or as the settings, on which a lease is held (here
// by root, for the file's owner): the protections refuse the write from a look at the name, so
// the run neither breaks the lease, which would tell its holder that root runs now, nor waits
// the kernel's lease-break-time (45 s) for it. The settings are read first, through a lease
// that lets reads by.
TEST(PlantedFiles, ALeasedFileTheProtectionsForbidIsRefusedWithoutTouchingItsLease) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to plant the files";
  Victims victims;  // not reached: the plant is a file of its own
  for (bool on : {true, false}) {
    KernelProtections protections(on);
    if (!protections.set()) GTEST_SKIP() << "the kernel's protections cannot be set here";
    for (bool settings : {false, true}) {
      SCOPED_TRACE(written_file_case(settings, on));
      TempDir shared;
      make_shared(shared);
      const std::string planted = shared.file(settings ? "QUIMBELO.CFG" : "BILD.ANS");
      ASSERT_TRUE(plant(Plant::file_of_other_user, planted, victims));
      LeaseHold lease(planted, settings ? HeldOpens::for_writing : HeldOpens::all);
      if (!lease.held()) GTEST_SKIP() << "no lease can be taken here";
      RunResult result = run_meeting(shared, settings);
      EXPECT_EQ(result.exit_status, 5);
      EXPECT_EQ(result.standard_output,
                expected_report(5, settings ? kCheckSettingsCreate : kCheckScreenCreate));
      EXPECT_TRUE(lease.intact()) << "the run broke the lease";
      lease.release();
      expect_still_planted(Plant::file_of_other_user, planted);
    }
  }
}

// A loop device on a small file of known bytes, detached again at the end.
class LoopDevice {
 public:
  explicit LoopDevice(const std::string& backing) {
    std::string command = "losetup -f --show " + backing + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return;
    char line[256] = {};
    if (fgets(line, sizeof line, pipe) != nullptr) path_ = line;
    // A missing or failing losetup ends with a nonzero status. The path is then emptied, which
    // tells the test to skip and the destructor that there is nothing to detach.
    if (pclose(pipe) != 0) path_.clear();
    while (!path_.empty() && path_.back() == '\n') path_.pop_back();
  }
  // Must run before the backing file is removed; the test gets this by declaring the TempDir
  // first, as locals are destroyed in reverse order. A destructor cannot return a failure, so it
  // is only recorded.
  ~LoopDevice() {
    if (path_.empty()) return;
    int status = std::system(("losetup -d " + path_).c_str());
    if (status != 0) ADD_FAILURE() << "losetup -d " << path_ << " gave " << status;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The first bytes of a device, as a reader of it sees them.
std::string first_sector(const std::string& device) {
  std::ifstream in(device, std::ios::binary);
  std::string bytes(512, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short read gives an empty string, which differs from the 512 bytes expected.
  return in ? bytes : std::string();
}

TEST(PlantedFiles, ALinkToABlockDeviceNeverGetsItWritten) {
  if (!running_as_root()) GTEST_SKIP() << "needs root, and the other user to plant the files";
  TempDir backing;
  backing.write("disk", std::string(64 * 1024, 'D'));
  LoopDevice loop(backing.file("disk"));
  if (loop.path().empty()) GTEST_SKIP() << "no loop device can be made here (losetup)";
  const std::string before = first_sector(loop.path());
  ASSERT_EQ(before, std::string(512, 'D'));
  for (bool on : {true, false}) {
    KernelProtections protections(on);
    if (!protections.set()) GTEST_SKIP() << "the kernel's protections cannot be set here";
    for (bool settings : {false, true}) {
      SCOPED_TRACE(written_file_case(settings, on));
      TempDir shared;
      make_shared(shared);
      const std::string planted = settings ? shared.file("QUIMBELO.CFG") : shared.file("BILD.ANS");
      ASSERT_TRUE(
          as_other_user([&] { return symlink(loop.path().c_str(), planted.c_str()) == 0; }));
      RunResult result = run_meeting(shared, settings);
      EXPECT_EQ(result.standard_output,
                expected_report(5, settings ? kCheckSettingsOpen : kCheckScreenCreate));
      EXPECT_EQ(result.exit_status, 5);
      EXPECT_EQ(first_sector(loop.path()), before);
    }
  }
  // Even root's own link to it: a block device is never written.
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettingsWritten);
  dir.write("QUIMBELO.TX", kEntryList);
  ASSERT_EQ(symlink(loop.path().c_str(), dir.file("BILD.ANS").c_str()), 0);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 5);
  EXPECT_EQ(result.console, expected_diagnostic("BILD.ANS", "Operation not permitted"));
  EXPECT_EQ(first_sector(loop.path()), before);
}

}  // namespace
}  // namespace quimbelo::testing
