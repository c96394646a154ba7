// The new files made beside a target: their short names.

#include "platform/temporary_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quimbelo {
namespace {

TEST(TemporaryNames, AreShortAndVary) {
  TemporaryName first;
  TemporaryName second;
  temporary_name(0, first);
  temporary_name(1, second);
  EXPECT_TRUE(std::string(first).starts_with(kTemporaryPrefix)) << first;
  EXPECT_EQ(std::string(first).size(), std::strlen(kTemporaryPrefix) + 8);
  EXPECT_STRNE(first, second);
}

}  // namespace
}  // namespace quimbelo
