/*
 * Gets the reference screen from a real run in a throwaway directory, so it follows the program
 * rather than a stored copy.
 */
#include "support/run_inputs.h"

#include <gtest/gtest.h>

#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace quimbelo::testing {

std::string undisturbed_screen_file() {
  TempDir dir;
  dir.write("QUIMBELO.CFG", kSettings);
  dir.write("QUIMBELO.TX", kEntryList);
  RunResult result = run_program_in(dir.path());
  EXPECT_EQ(result.exit_status, 0);
  return dir.read("BILD.ANS");
}

}  // namespace quimbelo::testing
