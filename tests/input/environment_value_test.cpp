// Looking up one variable of the process environment by name.

#include "input/environment_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_fixture.h"

namespace quimbelo::testing {
namespace {

// A name that is not found and one with an empty value both give an empty value, so the table
// cannot tell them apart.
struct LookupCase {
  const char* what;
  std::vector<std::string> environment;
  std::string name;
  std::string value;
};

// A name is cut to 31 bytes before the search: looking up 40 letters finds the entry with 31,
// while the entry with all 40 is passed over as a longer name.
const std::string k31(31, 'N');
const std::string k40(40, 'N');

// Only the name looked up is put in upper case, never the entries: ra finds RA=gross, but RA does
// not find ra=klein. The byte E4 stays as it is, so E4 b becomes E4 B and not C4 B.
const LookupCase kLookups[] = {
    {"no environment at all", {}, "RA", ""},
    {"plain match", {"HOME=/h", "RA=C:\\ZOT\\", "PATH=/bin"}, "RA", "C:\\ZOT\\"},
    {"first match wins", {"RA=erste", "RA=zweite"}, "RA", "erste"},
    {"empty value", {"RA=", "RA=zweite"}, "RA", ""},
    {"name looked up in upper case", {"RA=gross"}, "ra", "gross"},
    {"mixed-case name looked up in upper case", {"ZOT_DIR1=x"}, "zot_Dir1", "x"},
    {"entry in lower case does not match", {"ra=klein", "Ra=gemischt"}, "RA", ""},
    {"longer name does not match", {"RAX=lang", "RA_=lang"}, "RA", ""},
    {"longer name before the match", {"RAX=lang", "RA=kurz"}, "RA", "kurz"},
    {"shorter name does not match", {"R=kurz"}, "RA", ""},
    {"entry without equals sign", {"RA", "RA=danach"}, "RA", "danach"},
    {"equals sign in the value", {"RA=a=b"}, "RA", "a=b"},
    {"only a to z are upper-cased",
     {"\xe4"
      "B=ja",
      "\xc4"
      "B=nein"},
     "\xe4"
     "b",
     "ja"},
    {"name cut at 31 bytes", {k40 + "=lang", k31 + "=kurz"}, k40, "kurz"},
    {"value cut at 255 bytes", {"RA=" + std::string(300, 'v')}, "RA", std::string(255, 'v')},
    {"value of exactly 255 bytes", {"RA=" + std::string(255, 'w')}, "RA", std::string(255, 'w')},
};

TEST(EnvironmentValue, FindsTheFirstEntryOfExactlyThatName) {
  for (const LookupCase& c : kLookups) {
    SCOPED_TRACE(c.what);
    // The lookup sees only the variables of the case, not those of the test process.
    ControlledEnv env;
    env.variables = c.environment;
    BoundedString value = environment_value(env, view_of(c.name));
    EXPECT_EQ(text_of(value), c.value);
  }
}

}  // namespace
}  // namespace quimbelo::testing
