// The one message writer of the programs: the error() form, a name's bytes shown as glyphs, and
// a line written whole however little each write takes.

#include "platform/program_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/version.h"
#include "support/memory_env.h"

namespace quimbelo::testing {
namespace {

struct MessageCase {
  const char* what;
  const char* subject;
  const char* expected;
};

const MessageCase kMessages[] = {
    {"a plain name", "QUIMBELO.TX", "quimbelo-check: QUIMBELO.TX: No such file\n"},
    {"no subject", nullptr, "quimbelo-check: No such file\n"},
    // A terminal title, a clear and the 8-bit CSI in a name stay glyphs: ←, •, ¢.
    {"a name with escapes",
     "\x1b]0;owned\x07\x1b[2J\x9b"
     "1m.ANS",
     "quimbelo-check: \xe2\x86\x90]0;owned\xe2\x80\xa2\xe2\x86\x90[2J\xc2\xa2"
     "1m.ANS: No such file\n"},
};

TEST(ProgramMessages, MessageNamesProgramSubjectAndWordsWithTheNameAsGlyphs) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.what);
    MemoryEnv env;
    eprintf(env, "quimbelo-check", c.subject, "%s", "No such file");
    EXPECT_EQ(env.standard_error, c.expected);
  }
}

TEST(ProgramMessages, ShortWritesAreWrittenOnUntilTheLineIsWhole) {
  MemoryEnv env;
  env.take_at_most(1, 0, 40);  // forty writes of one byte each, then whole ones
  eprintf(env, "quimbelo", "BILD.ANS", "%s", "Permission denied");
  EXPECT_EQ(env.standard_error, "quimbelo: BILD.ANS: Permission denied\n");
}

TEST(ProgramMessages, VersionTextAndAWriteThatTakesNothing) {
  MemoryEnv env;
  ASSERT_EQ(print_version(env, "quimbelo-show"), kOk);
  EXPECT_EQ(env.standard_output.rfind("quimbelo-show " QUIMBELO_VERSION "\n", 0), 0u);
  env.take_at_most(0);
  EXPECT_EQ(write_text(env, kStandardOutput, "x"), kErrorDiskFull);
}

}  // namespace
}  // namespace quimbelo::testing
