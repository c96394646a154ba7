/*
 * Checks which byte sequences count as an integer and what value they give. Two tables, one of
 * valid and one of invalid tokens, go first straight to the converter and then through a file held
 * in memory, where the token is followed by more text. The second pass also shows where reading
 * stops, so a new row is tested both ways. Rows therefore have to suit the file reader too: at
 * most 32 bytes, all above 0x20.
 */
#include "text/integer_token.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "platform/error_numbers.h"
#include "support/memory_env.h"
#include "support/text_conversions.h"
#include "text/statements.h"
#include "text/text_file.h"

namespace quimbelo {
namespace {

using testing::MemoryEnv;
using testing::text_of;

struct ValidToken {
  std::string token;
  int32_t value;
};

// Decimal values must fit a signed 32-bit integer, while hexadecimal ones may fill all 32 bits and
// are taken as two's complement. So $FFFFFFFF is -1, and with a minus sign in front it becomes 1.
const ValidToken kValidTokens[] = {
    {"0", 0},
    {"-0", 0},
    {"+0", 0},
    {"007", 7},
    {"+12", 12},
    {"-5", -5},
    {"$1F", 31},
    {"$1f", 31},
    {"$aBcD", 0xABCD},
    {"-$10", -16},
    {"+$10", 16},
    {"$0", 0},
    {"$FFFFFFFF", -1},
    {"$ffffffff", -1},
    {"$7FFFFFFF", INT32_MAX},
    {"$80000000", INT32_MIN},
    {"-$80000000", INT32_MIN},  // the negation wraps in 32 bits
    {"-$FFFFFFFF", 1},
    {"$00000000000000000000000000FF", 255},  // leading zeros do not count against 32 bits
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"+2147483647", INT32_MAX},
    {"0000000000000000000002147483647", INT32_MAX},
    {"65537", 65537},
    {"40000", 40000},
    {"00000000000000000000000000000000", 0},  // 32 zeros
};

// The limits are passed by one: 2147483648 in decimal, $100000000 in hexadecimal. A sign may stand
// once, before the $, and at least one digit must follow. The literal for 0x7F and "1" is split
// because the hex escape would otherwise take in the 1 as well.
const std::string kInvalidTokens[] = {
    "2147483648",
    "-2147483649",
    "+2147483648",
    "4294967296",
    "99999999999999999999999999999999",  // far beyond 64 bits as well
    "$100000000",
    "$FFFFFFFFF",
    "-$100000000",
    "12abc",
    "$",
    "+",
    "-",
    "+$",
    "-$",
    "0x10",
    "1.5",
    "1,5",
    "+-1",
    "--1",
    "++1",
    "$-1",
    "$+1",
    "$$1",
    "1$",
    "1-",
    "$G",
    "$1g",
    "x",
    "1e3",
    "\xB3",  // a code page 437 byte above 0x7F
    "1\xFF",
    "\x7F"
    "1",
};

TEST(ConvertIntegerToken, ValidTokens) {
  for (const ValidToken& c : kValidTokens) {
    SCOPED_TRACE(c.token);
    // No row has the value 12345, so an output left unwritten shows.
    int32_t value = 12345;
    ASSERT_TRUE(convert_integer_token(reinterpret_cast<const uint8_t*>(c.token.data()),
                                      static_cast<int>(c.token.size()), &value));
    EXPECT_EQ(value, c.value);
  }
}

TEST(ConvertIntegerToken, InvalidTokens) {
  for (const std::string& token : kInvalidTokens) {
    SCOPED_TRACE(token);
    int32_t value = 0;
    EXPECT_FALSE(convert_integer_token(reinterpret_cast<const uint8_t*>(token.data()),
                                       static_cast<int>(token.size()), &value));
  }
  // The empty token is tested only here: in a file line the reader would pass over the blank and
  // take "rest" as the token.
  int32_t value = 0;
  EXPECT_FALSE(convert_integer_token(reinterpret_cast<const uint8_t*>(""), 0, &value));
}

// The same tokens as a file line: read_integer takes the token up to the blank, converts it and
// leaves the rest of the line unread.
class ReadIntegerToken : public ::testing::Test {
 protected:
  // Puts bytes in the file, opens it from the start and reads one integer. The fixture's file is
  // reused from row to row, so one still open is closed first. The checks are EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  ErrorNumber read(const std::string& bytes, int32_t* value) {
    if (file_.state == FileState::reading) {
      EXPECT_EQ(close_file(file_), kOk);
    }
    env_.files["N"] = bytes;
    assign_file(file_, "N");
    EXPECT_EQ(open_for_reading(file_, env_), kOk);
    return read_integer(file_, value);
  }
  std::string rest_of_line() {
    BoundedString rest{};
    EXPECT_EQ(read_line(file_, rest), kOk);
    return text_of(rest);
  }

  MemoryEnv env_;
  TextFile file_{};
};

TEST_F(ReadIntegerToken, AValidTokenGivesItsValue) {
  for (const ValidToken& c : kValidTokens) {
    SCOPED_TRACE(c.token);
    int32_t value = 12345;
    EXPECT_EQ(read(c.token + " rest\r\n", &value), kOk);
    EXPECT_EQ(value, c.value);
    // The blank that ended the token is still unread.
    EXPECT_EQ(rest_of_line(), " rest");
  }
}

TEST_F(ReadIntegerToken, AnInvalidTokenGives106AndZero) {
  for (const std::string& token : kInvalidTokens) {
    SCOPED_TRACE(token);
    int32_t value = 12345;
    EXPECT_EQ(read(token + " rest\r\n", &value), kErrorInvalidNumber);
    // The error also overwrites the 12345 set before the call.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(rest_of_line(), " rest");  // the whole token was taken, nothing more
  }
}

}  // namespace
}  // namespace quimbelo
