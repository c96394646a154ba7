// The import's small interfaces on their own: the shape an entry is taken for, balanced rows,
// the encoding named for bytes that are no UTF-8, and decoding cut into blocks anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/balanced_rows.h"
#include "import/encoding_hint.h"
#include "import/entry_shape.h"
#include "import/import_options.h"
#include "import/import_program.h"
#include "import/input_decoder.h"
#include "support/memory_env.h"

namespace quimbelo::testing {
namespace {

std::vector<EntryLine> lines_of(const std::vector<std::string>& texts) {
  std::vector<EntryLine> lines;
  for (const std::string& t : texts) lines.push_back({static_cast<int>(lines.size()) + 1, t});
  return lines;
}

TEST(ImportUnits, ShapesAreToldByTheirRules) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    EntryShape body;
    bool heading;
  };
  const Case cases[] = {
      {"a drawing of symbols", {" /\\_/\\", "( o.o )", " > ^ <"}, EntryShape::art, false},
      {"box pieces", {"\xC9\xCD\xBB", "\xC8\xCD\xBC"}, EntryShape::art, false},
      {"a table with columns of blanks", {"Name    Wert", "eins    1"}, EntryShape::art, false},
      {"two blanks after a sentence are a typist's",
       {"It rains.  It pours; the old man is snoring and he went to bed and he bumped",
        "his head and he could not get up in the morning at all, as the song says."},
       EntryShape::prose,
       false},
      {"a tab after a colon is a column of a dialogue, not a drawing",
       {"ROMEO:          Courage, man; the hurt cannot be much.",
        "MERCUTIO:       No, 'tis not so deep as a well."},
       EntryShape::verse,
       false},
      {"verse: short lines ending in punctuation or before capitals",
       {"Roses are red,", "Violets are blue,", "Sugar is sweet", "And so are you."},
       EntryShape::verse,
       false},
      {"prose wrapped at 72 columns",
       {"Man wird zuletzt tolerant, denkt man, gegen die Menschen; aber man ist",
        "nur gleichgueltig, und das ist etwas ganz anderes als die Duldsamkeit."},
       EntryShape::prose,
       false},
      {"a short prose line broken mid-sentence",
       {"Der Weg ist", "das Ziel."},
       EntryShape::prose,
       false},
      {"a heading over prose",
       {"Experience", "", "Experience is a riverbed, and we are the water."},
       EntryShape::prose,
       true},
      {"one line", {"Eins."}, EntryShape::prose, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeOfEntry shape = shape_of(lines_of(c.lines));
    EXPECT_EQ(shape.body, c.body);
    EXPECT_EQ(shape.heading, c.heading);
  }
}

TEST(ImportUnits, BalancedRowsAreTheFewestAndTheMostEven) {
  struct Case {
    const char* text;
    int width;
    int extra;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // Greedy: "aaa bbb ccc" / "d"; balanced: two rows of even length.
      {"aaa bbb ccc d", 11, 0, {"aaa bbb", "ccc d"}},
      {"aaa bbb ccc d", 13, 0, {"aaa bbb ccc d"}},
      {"one two three four five six", 10, 0, {"one two", "three four", "five six"}},
      {"one two", 10, 1, {"one", "two"}},
      {"one", 10, 3, {"one"}},  // no more rows than words
      {"", 10, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> rows;
    EXPECT_TRUE(balanced_rows(c.text, c.width, c.extra, rows));
    EXPECT_EQ(rows, c.rows);
  }
  std::vector<std::string> rows;
  EXPECT_FALSE(balanced_rows("a wordthatislongerthanarow b", 10, 0, rows));
  EXPECT_TRUE(rows.empty());
}

TEST(ImportUnits, TheEncodingNamedIsTheOneThatMakesLettersOfTheBytes) {
  struct Case {
    const char* name;
    std::string bytes;  // the bytes that UTF-8 did not allow
    const char* encoding;
  };
  const Case cases[] = {
      {"German in Latin-1", "\xE4\xF6\xFC\xDF\xC4", "LATIN1"},
      {"German with Windows quotes and dashes", "\x84\x93\xFC\xE4\xDF\x96", "CP1252"},
      {"Esperanto in ISO-8859-3", "\xE6\xF8\xB6\xBC\xFE\xFD", "ISO-8859-3"},
      {"Czech in ISO-8859-2", "\xE8\xF8\xB9\xBE\xEC", "ISO-8859-2"},
      {"code page 437 letters and boxes", "\x81\x84\x94\xC9\xCD\xBB", "CP437"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InvalidBytes bytes{};
    for (char b : c.bytes) count_invalid_byte(bytes, static_cast<uint8_t>(b), true);
    const char* best = best_encoding(bytes);
    ASSERT_NE(best, nullptr);
    EXPECT_STREQ(best, c.encoding);
  }
}

// A character cut by the end of a block is decoded whole once the next block brings its end.
TEST(ImportUnits, DecodingInBlocksGivesWhatDecodingWholeGives) {
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x80\x9E\xF0\x9F\x98\x80\xE2\x80\x9C \xFF\xC3 \xE2\x82";  // a bad byte, cut ends
  InputDecoder whole;
  ASSERT_TRUE(whole.open("UTF-8"));
  std::u32string expected;
  whole.decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), true, expected);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    InputDecoder blocks;
    ASSERT_TRUE(blocks.open("UTF-8"));
    std::u32string got;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    blocks.decode(bytes, cut, false, got);
    blocks.decode(bytes + cut, text.size() - cut, false, got);
    blocks.decode(bytes, 0, true, got);
    EXPECT_EQ(got, expected);
  }
}

// A read or a write that fails in the middle of the import: status 2, a line naming the file,
// and the old list as it was, whichever call of the import fails.
TEST(ImportUnits, AFailedReadOrWriteLeavesTheOldList) {
  std::string collection;
  for (int i = 0; i < 8000; ++i) collection += "Eintrag " + std::to_string(i) + "\n%\n";
  struct Case {
    const char* name;
    EnvCallKind kind;
    int after;
    const char* told;
  };
  const Case cases[] = {
      {"the first read", EnvCallKind::fetch, 0,
       "quimbelo-import: in.txt: failed with error 161; nothing is written\n"},
      {"a later read", EnvCallKind::fetch, 1,
       "quimbelo-import: in.txt: failed with error 161; nothing is written\n"},
      {"a write of the list", EnvCallKind::pass_on, 0,
       "quimbelo-import: L.TX: failed with error 161; the file stays as it was\n"},
      {"the close of the list", EnvCallKind::close, 1,
       "quimbelo-import: L.TX: failed with error 161; the file stays as it was\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryEnv env;
    env.files["in.txt"] = collection;
    env.files["L.TX"] = "old list\r\n";
    env.fetch_limit = 50000;
    // With -q nothing goes to standard error before the end: the pass-ons that fail are the
    // list's blocks (the second of them here); the first close is the input's.
    env.fail(c.kind, kErrorReadFault, c.kind == EnvCallKind::pass_on ? 1 : c.after);
    char program[] = "quimbelo-import";
    char q[] = "-q";
    char o[] = "-o";
    char list[] = "L.TX";
    char in[] = "in.txt";
    char* argv[] = {program, q, o, list, in};
    ImportOptions options{};
    ASSERT_TRUE(parse_import_options(5, argv, options));
    EXPECT_EQ(run_import(env, options, false), 2);
    EXPECT_EQ(env.files["L.TX"], "old list\r\n");
    EXPECT_NE(env.standard_error.find(c.told), std::string::npos) << env.standard_error;
    EXPECT_EQ(env.open_files(), 0u);
  }
}

}  // namespace
}  // namespace quimbelo::testing
