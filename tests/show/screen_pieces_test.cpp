// The strict reader of screen files, through the call the painting makes: each input is cut
// into the pieces expected, in order, whatever comes before or after them.

#include "show/screen_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quimbelo::testing {
namespace {

// No offset is stored: a piece starts where the lengths before it end.
struct Expected {
  PieceKind kind;
  std::size_t length;
};

// Calls read_piece again and again, each time with the bytes not yet consumed, so every input is
// also read from the middle, at the end of the piece before.
std::vector<Expected> pieces_of(const std::string& bytes) {
  std::vector<Expected> pieces;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::size_t at = 0;
  while (at < bytes.size()) {
    ScreenPiece piece = read_piece(data + at, bytes.size() - at);
    // A length of zero would keep the loop from ending, and one beyond the remaining bytes would
    // move past the input. ADD_FAILURE does not leave the function, so the break is needed; the
    // pieces found so far are still returned.
    if (piece.length == 0 || piece.length > bytes.size() - at) {
      ADD_FAILURE() << "a piece of " << piece.length << " bytes at " << at;
      break;
    }
    pieces.push_back(Expected{piece.kind, piece.length});
    at += piece.length;
  }
  return pieces;
}

// Turns a list into one line, such as "plain 2; paints 3; ", so that EXPECT_EQ can compare lists
// without an operator== for Expected and a failure shows both in readable form.
std::string describe(const std::vector<Expected>& pieces) {
  std::string text;
  for (const Expected& piece : pieces) {
    text += piece.kind == PieceKind::plain               ? "plain "
            : piece.kind == PieceKind::painting_sequence ? "paints "
                                                         : "left-out ";
    text += std::to_string(piece.length) + "; ";
  }
  return text;
}

constexpr PieceKind kPlain = PieceKind::plain;
constexpr PieceKind kPaints = PieceKind::painting_sequence;
constexpr PieceKind kLeftOut = PieceKind::left_out;

// A literal is split after \x1b where the next character is a hex digit, as in ESC D or ESC 7,
// because the compiler would otherwise take that character into the escape.
TEST(ScreenPieces, EachInputIsCutIntoThePiecesOfTheGrammar) {
  struct Case {
    const char* name;
    std::string bytes;
    // pieces_of reads to the end of the input, so the lengths in a row must add up to the size of
    // bytes.
    std::vector<Expected> pieces;
  };
  // These two sit on either side of the parameter limit. Empty parameters count towards it too: 15
  // semicolons make 16 parameters and an 18-byte sequence that paints, 16 semicolons make 17 and
  // are left out.
  const std::string sixteen = "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16m";
  const std::string seventeen = "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17m";
  const Case cases[] = {
      {"plain bytes, CR LF and 8-bit bytes", "ab\r\n\x01\x9b\x9d\xff", {{kPlain, 8}}},
      {"plain up to an ESC", "ab\x1b[m", {{kPlain, 2}, {kPaints, 3}}},
      {"every painting final",
       "\x1b[H\x1b[f\x1b[A\x1b[B\x1b[C\x1b[D\x1b[J\x1b[K\x1b[m",
       {{kPaints, 3},
        {kPaints, 3},
        {kPaints, 3},
        {kPaints, 3},
        {kPaints, 3},
        {kPaints, 3},
        {kPaints, 3},
        {kPaints, 3},
        {kPaints, 3}}},
      {"16 parameters paint, 17 do not",
       sixteen + seventeen,
       {{kPaints, sixteen.size()}, {kLeftOut, seventeen.size()}}},
      {"4 digits paint, 5 do not", "\x1b[0001;9999H\x1b[00001H", {{kPaints, 12}, {kLeftOut, 8}}},
      {"empty parameters count",
       "\x1b[;;;;;;;;;;;;;;;m\x1b[;;;;;;;;;;;;;;;;m",
       {{kPaints, 18}, {kLeftOut, 19}}},
      {"a colour of its own paints only whole",
       "\x1b[38;5;200m\x1b[0;48;2;1;2;3m\x1b[38;5;;48;2;;;m\x1b[38;5;1;1m\x1b[0;38m\x1b[48;5m"
       "\x1b[38;2;1;2m\x1b[38;7;1m\x1b[38;0038m",
       {{kPaints, 11},
        {kPaints, 15},
        {kPaints, 16},
        {kPaints, 11},
        {kLeftOut, 7},
        {kLeftOut, 7},
        {kLeftOut, 11},
        {kLeftOut, 9},
        {kLeftOut, 10}}},
      {"a colour's 5 or 2 is no colour of its own",
       "\x1b[38;5;38m\x1b[48;2;48;38;48m",
       {{kPaints, 10}, {kPaints, 16}}},
      {"other finals",
       "\x1b[b\x1b[5b\x1b[6n\x1b[2;5r\x1b[s\x1b[~",
       {{kLeftOut, 3}, {kLeftOut, 4}, {kLeftOut, 4}, {kLeftOut, 6}, {kLeftOut, 3}, {kLeftOut, 3}}},
      {"private markers and sub-parameters",
       "\x1b[?25l\x1b[>c\x1b[=1m\x1b[<m\x1b[1:2m\x1b[1?m",
       {{kLeftOut, 6}, {kLeftOut, 4}, {kLeftOut, 5}, {kLeftOut, 4}, {kLeftOut, 6}, {kLeftOut, 5}}},
      {"intermediates, also before a painting final",
       "\x1b[1 q\x1b[!p\x1b[1 m\x1b[ 1m",
       {{kLeftOut, 5}, {kLeftOut, 4}, {kLeftOut, 5}, {kLeftOut, 5}}},
      {"a sequence cut off by a byte is read again from that byte",
       "\x1b[31\x01\x1b[31\rx",
       {{kLeftOut, 4}, {kPlain, 1}, {kLeftOut, 4}, {kPlain, 2}}},
      {"a sequence cut off by ESC", "\x1b[31\x1b[32m", {{kLeftOut, 4}, {kPaints, 5}}},
      {"a sequence cut off by the end", "x\x1b[1;2", {{kPlain, 1}, {kLeftOut, 5}}},
      {"control strings up to ST",
       "\x1b]0;t\x07x\x1b\\\x1bPq\x1b\\\x1bXs\x1b\\\x1b^p\x1b\\\x1b_a\x1b\\y",
       {{kLeftOut, 9}, {kLeftOut, 5}, {kLeftOut, 5}, {kLeftOut, 5}, {kLeftOut, 5}, {kPlain, 1}}},
      {"a control string ended by another ESC", "\x1b]0;t\x1b[m", {{kLeftOut, 5}, {kPaints, 3}}},
      {"a control string cut off by the end", "\x1b]0;t\r\n\x9c", {{kLeftOut, 8}}},
      {"a control string opener at the end", "\x1bP", {{kLeftOut, 2}}},
      {"C1 controls, single functions",
       "\x1b"
       "D\x1bM\x1b\\\x1b"
       "7\x1b=\x1b"
       "c\x1b~",
       {{kLeftOut, 2},
        {kLeftOut, 2},
        {kLeftOut, 2},
        {kLeftOut, 2},
        {kLeftOut, 2},
        {kLeftOut, 2},
        {kLeftOut, 2}}},
      {"escapes with intermediates",
       "\x1b(0\x1b#8\x1b%G\x1b (B\x1b$)B",
       {{kLeftOut, 3}, {kLeftOut, 3}, {kLeftOut, 3}, {kLeftOut, 4}, {kLeftOut, 4}}},
      {"an escape with intermediates cut off",
       "\x1b(\x01\x1b(",
       {{kLeftOut, 2}, {kPlain, 1}, {kLeftOut, 2}}},
      {"a lone ESC before what is no escape",
       "\x1b\x01\x1b\x1b[m\x1b\x7f\x1b\x9b\x1b",
       {{kLeftOut, 1},
        {kPlain, 1},
        {kLeftOut, 1},
        {kPaints, 3},
        {kLeftOut, 1},
        {kPlain, 1},
        {kLeftOut, 1},
        {kPlain, 1},
        {kLeftOut, 1}}},
      {"NUL is no final or opener",
       std::string("\x1b[1\0m\x1b\0", 7),
       {{kLeftOut, 3}, {kPlain, 2}, {kLeftOut, 1}, {kPlain, 1}}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the same EXPECT_EQ.
    SCOPED_TRACE(c.name);
    std::vector<Expected> got = pieces_of(c.bytes);
    EXPECT_EQ(describe(got), describe(c.pieces));
  }
}

// Being over a limit changes the kind of a sequence but not where it ends: the reader must still
// go on to the final byte and return the whole as one left-out piece, not split it at the limit.
TEST(ScreenPieces, LongRunsAreOnePiece) {
  // One parameter of 1000 digits, 1003 bytes in all, far above the 4 digits that paint and too
  // large for any integer type.
  const std::string thousand = "\x1b[" + std::string(1000, '1') + "m";
  EXPECT_EQ(describe(pieces_of(thousand)), "left-out " + std::to_string(thousand.size()) + "; ");
  std::string many = "\x1b[";
  // Each round adds a parameter and its semicolon, and the empty one before the m makes 1001, in
  // 2003 bytes.
  for (int i = 0; i < 1000; ++i) many += "1;";
  many += "m";
  EXPECT_EQ(describe(pieces_of(many)), "left-out " + std::to_string(many.size()) + "; ");
  // The control string has no terminator, so it runs to the end of the input: 4 bytes of opening
  // and 30000 of text give 30004.
  const std::string title = "\x1b]0;" + std::string(30000, 'x');
  EXPECT_EQ(describe(pieces_of(title)), "left-out 30004; ");
}

}  // namespace
}  // namespace quimbelo::testing
