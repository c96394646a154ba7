// The checker and a real run agree on where the files go and what can be read: chains of
// symbolic links up to the kernel's limit and past it, a target whose path is long, files that
// another user planted in a shared directory, and inputs that are not regular files. Each case
// runs the built checker, then quimbelo itself on the same files.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "check/check_runs.h"

namespace quimbelo::testing {
namespace {

// name -> name1 -> ... -> a file named target: count links in all.
void make_link_chain(const TempDir& dir, const std::string& name, int count,
                     const std::string& target) {
  for (int i = 0; i < count; ++i) {
    std::string from = i == 0 ? name : name + std::to_string(i);
    std::string to = i + 1 == count ? target : name + std::to_string(i + 1);
    ASSERT_EQ(symlink(to.c_str(), dir.file(from).c_str()), 0) << from;
  }
}

// A directory that every user may write, sticky as /tmp is.
void make_shared_directory(const TempDir& dir, const std::string& name) {
  ASSERT_EQ(mkdir(dir.file(name).c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.file(name).c_str(), 01777), 0);
}

// An absolute path of length bytes under dir, in directories that exist, for a file not yet
// there.
std::string long_path(const TempDir& dir, std::size_t length) {
  std::string path = dir.path();
  const std::string part(200, 'd');
  while (path.size() + 1 + part.size() + 2 < length) {
    path += "/" + part;
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
  }
  std::string last(length - path.size() - 2, 'e');
  path += "/" + last;
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
  return path + "/z";
}

struct TargetCase {
  const char* name;
  std::string output_line;  // line 4 of the settings, the screen file's name
  std::function<void(const TempDir&)> prepare;
  bool needs_root;
  int run_status;
};

std::string settings_for(const std::string& output_line) {
  return "Anna\r\n2\r\n1\r\n" + output_line + "\r\n\r\n";
}

TEST(CheckAgreement, TheCheckForetellsWhatARunDoesWithTheScreenFile) {
  const TargetCase cases[] = {
      // The kernel follows 40 links on one path, and so does the run.
      {"a chain of 40 links", "L",
       [](const TempDir& dir) { make_link_chain(dir, "L", 40, "BILD.ANS"); }, false, 0},
      {"a chain of 41 links", "L",
       [](const TempDir& dir) { make_link_chain(dir, "L", 41, "BILD.ANS"); }, false, 3},
      // The new file's temporary name beside it would pass PATH_MAX; the target does not.
      {"a long target", "BILD.ANS",
       [](const TempDir& dir) {
         std::string target = long_path(dir, PATH_MAX - 6);
         ASSERT_EQ(symlink(target.c_str(), dir.file("BILD.ANS").c_str()), 0);
       },
       false, 0},
      // Another user's link in a shared directory, to a file only root may write.
      {"a planted link", "shared/BILD.ANS",
       [](const TempDir& dir) {
         make_shared_directory(dir, "shared");
         dir.write("geheim", "nur root\n");
         ASSERT_EQ(chmod(dir.file("geheim").c_str(), 0600), 0);
         ASSERT_EQ(symlink(dir.file("geheim").c_str(), dir.file("shared/BILD.ANS").c_str()), 0);
         ASSERT_EQ(lchown(dir.file("shared/BILD.ANS").c_str(), unprivileged_uid(), 0), 0);
       },
       true, 5},
      // Another user's file there, which everyone may write.
      {"a planted file", "shared/BILD.ANS",
       [](const TempDir& dir) {
         make_shared_directory(dir, "shared");
         dir.write("shared/BILD.ANS", "altes Bild\r\n");
         ASSERT_EQ(chmod(dir.file("shared/BILD.ANS").c_str(), 0666), 0);
         ASSERT_EQ(chown(dir.file("shared/BILD.ANS").c_str(), unprivileged_uid(), 0), 0);
       },
       true, 5},
      // A link of the directory's owner is followed.
      {"the owner's own link there", "shared/BILD.ANS",
       [](const TempDir& dir) {
         make_shared_directory(dir, "shared");
         ASSERT_EQ(symlink(dir.file("neu").c_str(), dir.file("shared/BILD.ANS").c_str()), 0);
       },
       true, 0},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && !running_as_root()) {
      std::printf("skipped \"%s\": only root can plant another user's file\n", c.name);
      continue;
    }
    TempDir dir;
    dir.write("QUIMBELO.CFG", settings_for(c.output_line));
    dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
    c.prepare(dir);
    RunResult check = run_checker(dir.path());
    if (c.run_status == 0) {
      EXPECT_EQ(check.exit_status, 0);
      EXPECT_EQ(check.standard_output, summary(1, 0));
    } else {
      EXPECT_EQ(check.exit_status, 1);
      const std::string foretold = "cannot be created: " +
                                   std::string(c.run_status == 5 ? "Permission denied"
                                                                 : "Too many levels of symbolic "
                                                                   "links") +
                                   ", so the run stops with status " +
                                   std::to_string(c.run_status) + " after its banner";
      EXPECT_NE(check.standard_output.find(foretold), std::string::npos) << check.standard_output;
    }
    EXPECT_EQ(check.console, "");
    RunResult run = run_program_in(dir.path());
    EXPECT_EQ(run.exit_status, c.run_status) << run.console;
  }
}

TEST(CheckAgreement, TheCheckForetellsWhetherARunWritesTheSettingsBack) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    bool needs_root;
    int run_status;
  };
  const Case cases[] = {
      {"QUIMBELO.CFG at the end of 40 links",
       [](const TempDir& dir) {
         ASSERT_EQ(rename(dir.file("QUIMBELO.CFG").c_str(), dir.file("echt.cfg").c_str()), 0);
         make_link_chain(dir, "QUIMBELO.CFG", 40, "echt.cfg");
       },
       false, 0},
      // The settings of another user in a shared directory: root reads them, but does not
      // write them back.
      {"another user's QUIMBELO.CFG in a shared directory",
       [](const TempDir& dir) {
         ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
         ASSERT_EQ(chown(dir.file("QUIMBELO.CFG").c_str(), unprivileged_uid(), 0), 0);
       },
       true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && !running_as_root()) {
      std::printf("skipped \"%s\": only root can plant another user's file\n", c.name);
      continue;
    }
    TempDir dir;
    dir.write("QUIMBELO.CFG", kCleanSettings);
    dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
    c.prepare(dir);
    RunResult check = run_checker(dir.path());
    if (c.run_status == 0) {
      EXPECT_EQ(check.exit_status, 0);
      EXPECT_EQ(check.standard_output, summary(1, 0));
    } else {
      EXPECT_EQ(check.exit_status, 1);
      EXPECT_EQ(check.standard_output,
                "QUIMBELO.CFG: error: the run cannot write the file back: Permission denied, so "
                "it stops with status 5 before it writes anything\n" +
                    summary(1, 1, "1 finding in QUIMBELO.CFG"));
    }
    RunResult run = run_program_in(dir.path());
    EXPECT_EQ(run.exit_status, c.run_status) << run.console;
  }
}

// The name is the bytes of the path before its first NUL: a path that begins with one names
// standard output, where both programs then write the screen file.
TEST(CheckAgreement, APathThatBeginsWithANulByteIsStandardOutputForBoth) {
  struct Case {
    const char* name;
    std::string settings;
    int line;  // where the path begins
  };
  const Case cases[] = {
      {"a NUL first on line 4, line 5 empty",
       "Anna\r\n2\r\n1\r\n" + std::string("\0BILD.ANS", 9) + "\r\n\r\n", 4},
      {"a NUL first on line 5",
       "Anna\r\n2\r\n1\r\nBILD.ANS\r\n" + std::string("\0out/", 5) + "\r\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("QUIMBELO.CFG", c.settings);
    dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
    RunResult check = run_checker(dir.path());
    EXPECT_EQ(check.standard_output,
              "QUIMBELO.CFG:" + std::to_string(c.line) +
                  ": warning: the screen file's path begins with a NUL byte, which ends its "
                  "name there, so the screen file goes to standard output\n" +
                  summary(1, 1, "1 finding in QUIMBELO.CFG"));
    EXPECT_EQ(check.exit_status, 1);
    RunResult shown = run_checker(dir.path(), {"--show", "1", "--raw"});
    EXPECT_EQ(shown.exit_status, 0);
    RunResult run = run_program_in(dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(run.standard_output, shown.standard_output);
    EXPECT_FALSE(run.standard_output.empty());
    EXPECT_EQ(dir.read("QUIMBELO.CFG"), c.settings);  // written back as it was
  }
}

// A socket file at path, left behind by a server that is gone.
void make_socket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

// Neither program waits for a writer or reads without end: the open stops both at once.
TEST(CheckAgreement, AnInputThatIsNotARegularFileStopsBoth) {
  struct Kind {
    const char* name;
    std::function<void(const TempDir&, const std::string&)> make;
  };
  const Kind kinds[] = {
      {"a directory",
       [](const TempDir& dir, const std::string& name) {
         ASSERT_EQ(mkdir(dir.file(name).c_str(), 0755), 0);
       }},
      {"a FIFO without a writer",
       [](const TempDir& dir, const std::string& name) { dir.make_fifo(name); }},
      {"a socket",
       [](const TempDir& dir, const std::string& name) { make_socket(dir.file(name)); }},
      {"/dev/zero",
       [](const TempDir& dir, const std::string& name) {
         ASSERT_EQ(symlink("/dev/zero", dir.file(name).c_str()), 0);
       }},
  };
  for (const char* input : {"QUIMBELO.TX", "QUIMBELO.CFG"}) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(input) + " as " + kind.name);
      TempDir dir;
      if (std::string(input) != "QUIMBELO.CFG") dir.write("QUIMBELO.CFG", kCleanSettings);
      if (std::string(input) != "QUIMBELO.TX") dir.write("QUIMBELO.TX", kCleanEntry + "\r\n");
      kind.make(dir, input);
      RunResult check = run_checker(dir.path());
      EXPECT_EQ(check.exit_status, 2);
      EXPECT_EQ(check.standard_output, "");
      EXPECT_TRUE(check.console.starts_with("quimbelo-check: " + std::string(input) + ": "))
          << check.console;
      RunResult run = run_program_in(dir.path());
      EXPECT_EQ(run.exit_status, 5) << run.console;
    }
  }
}

}  // namespace
}  // namespace quimbelo::testing
