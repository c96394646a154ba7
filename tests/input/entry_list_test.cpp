// Counting the entries of QUIMBELO.TX and reading the chosen one, on real files.

#include "input/entry_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/check_locations.h"
#include "input/input_fixture.h"
#include "input/random_choice.h"
#include "support/memory_env.h"

namespace quimbelo::testing {
namespace {

// Works on a real QUIMBELO.TX. The file and state_ carry over from one helper to the next, so a
// test can change the file between counting and reading.
class EntryListTest : public InputFilesTest {
 protected:
  // Replaces the whole list before counting.
  int16_t count(const std::string& list) {
    dir_.write("QUIMBELO.TX", list);
    EXPECT_TRUE(count_entries_now());
    EXPECT_EQ(state_.stop.error, kOk);
    return state_.entry_count;
  }
  // Reads from whatever list stands in the directory now; index starts at 1. A line that is not
  // there must give an empty text and still no error.
  std::string read_entry(int16_t index) {
    state_.chosen_index = index;
    EXPECT_TRUE(read_chosen_entry_now());
    EXPECT_EQ(state_.stop.error, kOk);
    return text_of(state_.entry_line);
  }
};

struct ListCase {
  const char* what;
  std::string list;
  int16_t count;
  int16_t chosen;     // the line read afterwards
  std::string entry;  // what it gives
};

// 45 bytes more than an entry can hold, so that reading must cut it at 255 and still find the next
// line.
const std::string k300(300, 'x');
const std::string kLf = "eins\nzwei\ndrei\n";

// The first line end settles whether LF ends lines: after eins with LF, later CR LF and lone CR
// end lines too, but after eins with CR LF a later lone LF is text, so zw, LF, ei is one entry. In
// the last case 127 letters and the CR fill the first 128 bytes and the LF opens the next block;
// it must not count as an empty line, which would end the list at 1.
const ListCase kListCases[] = {
    {"empty file", "", 0, 1, ""},
    {"Ctrl-Z first",
     "\x1a"
     "eins\r\n",
     0, 1, ""},
    {"empty first line", "\r\neins\r\nzwei\r\n", 0, 1, ""},
    {"one entry with line end", "eins\r\n", 1, 1, "eins"},
    {"one entry without line end", "eins", 1, 1, "eins"},
    {"last entry with line end", "eins\r\nzwei\r\ndrei\r\n", 3, 3, "drei"},
    {"last entry without line end", "eins\r\nzwei\r\ndrei", 3, 3, "drei"},
    {"CR alone ends a line", "eins\rzwei\rdrei", 3, 2, "zwei"},
    {"line of blanks is an entry", "eins\r\n   \r\ndrei\r\n", 3, 2, "   "},
    {"entries after the empty line are not counted", "eins\r\nzwei\r\n\r\ndrei\r\nvier\r\n", 2, 2,
     "zwei"},
    {"line over 255 bytes is one entry", k300 + "\r\nzwei\r\n", 2, 1, std::string(255, 'x')},
    {"line after a long one", k300 + "\r\nzwei\r\n", 2, 2, "zwei"},
    {"LF line ends", kLf, 3, 2, "zwei"},
    {"LF line ends, the last entry without one", "eins\nzwei", 2, 2, "zwei"},
    {"LF line ends, a line over 255 bytes",
     std::string(100, 'a') + "\n" + std::string(300, 'b') + "\n", 2, 2, std::string(255, 'b')},
    {"LF line ends, later CR LF", "eins\nzwei\r\ndrei\r\n", 3, 3, "drei"},
    {"LF line ends, an empty line ends the list", "eins\n\nzwei\n", 1, 1, "eins"},
    {"LF line ends, an empty CR LF line ends the list", "eins\n\r\nzwei\n", 1, 1, "eins"},
    {"LF line ends, a CR alone ends a line too", "eins\nzw\rei\n", 3, 3, "ei"},
    {"CR LF line ends, a later LF alone is text", "eins\r\nzw\nei\r\n", 2, 2, "zw\nei"},
    {"Ctrl-Z inside a line ends the list",
     "eins\r\nzw\x1a"
     "ei\r\ndrei\r\n",
     2, 2, "zw"},
    {"Ctrl-Z at a line start ends the list",
     "eins\r\n\x1a"
     "zwei\r\n",
     1, 1, "eins"},
    {"entry crossing the 128-byte block", std::string(127, 'a') + "\r\n" + "b\r\n", 2, 2, "b"},
};

TEST_F(EntryListTest, CountsAndReadsAtTheEdges) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    // A stop or a count left by the case before must not reach this one.
    state_ = InputState{};
    EXPECT_EQ(count(c.list), c.count);
    EXPECT_EQ(read_entry(c.chosen), c.entry);
  }
}

TEST(EntryListBlocks, CountsAndReadsTheSameAtEveryBlockBoundary) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    // Moves the block boundary through every position: a list of 6 bytes is fetched with limits 1
    // to 7. That puts a boundary between CR and LF, before a Ctrl-Z and inside a long line. The
    // empty list still gets one round, with limit 1.
    for (std::size_t limit = 1; limit <= c.list.size() + 1; ++limit) {
      SCOPED_TRACE(limit);
      MemoryEnv env;
      env.fetch_limit = limit;
      env.files["QUIMBELO.TX"] = c.list;
      auto state = std::make_unique<InputState>();
      ASSERT_TRUE(count_entries(state->work_file, env, state->entry_count, state->stop));
      EXPECT_EQ(state->entry_count, c.count);
      ASSERT_TRUE(
          read_chosen_entry(state->work_file, env, c.chosen, state->entry_line, state->stop));
      EXPECT_EQ(text_of(state->entry_line), c.entry);
    }
  }
}

TEST_F(EntryListTest, EmptyListStillChoosesTheFirstLine) {
  EXPECT_EQ(count("\r\nnicht gezaehlt\r\n"), 0);
  state_.chosen_index = choose_entry(env_, state_.entry_count);
  EXPECT_EQ(state_.chosen_index, 1);
  EXPECT_EQ(read_entry(state_.chosen_index), "");
}

// 40000 entries do not fit an int16_t, whose highest value is 32767. Each entry is its own number,
// so the text read proves which line was reached.
TEST_F(EntryListTest, LongListStopsCountingAt32767) {
  std::string list;
  for (int i = 1; i <= 40000; ++i) list += std::to_string(i) + "\r\n";
  EXPECT_EQ(count(list), 32767);  // never negative: the draw covers the first 32767 entries
  // The highest value the generator can give picks the last counted entry.
  int16_t last = draw_index(0xFFFFFFFFu, state_.entry_count);
  EXPECT_EQ(last, 32767);
  EXPECT_EQ(read_entry(last), "32767");
  // This draw is a random one, so only its range and the match of index and text can be expected.
  state_.chosen_index = choose_entry(env_, state_.entry_count);
  EXPECT_GE(state_.chosen_index, 1);
  EXPECT_LE(state_.chosen_index, 32767);
  EXPECT_EQ(read_entry(state_.chosen_index), std::to_string(state_.chosen_index));
}

// The other side of the limit: the last entry that can be counted is not lost.
TEST_F(EntryListTest, ExactlyTheMaximumIsCountedWhole) {
  std::string list;
  for (int i = 1; i <= 32767; ++i) list += "e\r\n";
  EXPECT_EQ(count(list), 32767);
}

// The list shrinks between counting and reading, so the index drawn, 3 or 4, lies past its end.
// That is no error.
TEST_F(EntryListTest, ListShorterAtReadingGivesAnEmptyEntry) {
  EXPECT_EQ(count("eins\r\nzwei\r\ndrei\r\nvier\r\n"), 4);
  dir_.write("QUIMBELO.TX", "eins\r\n");
  EXPECT_EQ(read_entry(3), "");
  dir_.write("QUIMBELO.TX", "");
  EXPECT_EQ(read_entry(4), "");
}

// The location tells this open from the later one for reading, and the count stays 0.
TEST_F(EntryListTest, MissingListStopsAtTheOpen) {
  EXPECT_FALSE(count_entries_now());
  EXPECT_EQ(state_.stop.error, kErrorFileNotFound);
  EXPECT_EQ(state_.stop.location, kCheckCountOpen);
  EXPECT_EQ(state_.entry_count, 0);
}

TEST_F(EntryListTest, ListGoneBeforeReadingStopsAtItsOpen) {
  EXPECT_EQ(count("eins\r\n"), 1);
  // The relative name works because the fixture's directory is the current one.
  ASSERT_EQ(unlink("QUIMBELO.TX"), 0);
  state_.chosen_index = 1;
  EXPECT_FALSE(read_chosen_entry_now());
  EXPECT_EQ(state_.stop.error, kErrorFileNotFound);
  EXPECT_EQ(state_.stop.location, kCheckEntryOpen);
}

// The list goes on after its empty line and after Ctrl-Z, where neither pass counts anything;
// those bytes must survive as well.
TEST_F(EntryListTest, ListIsNeverWritten) {
  const std::string list =
      "eins\r\nzwei\r\n\r\nRest\x1a"
      "danach";
  count(list);
  read_entry(2);
  EXPECT_EQ(dir_.read("QUIMBELO.TX"), list);
}

}  // namespace
}  // namespace quimbelo::testing
