/*
 * Builds the fixed records from escape sequences and code page 437 bytes, one byte per cell.
 * Record 1 clears the screen; each record n from 2 to 14 paints row n + 1 across 73 cells, columns
 * 3 to 75. The edge helpers supply the sides that the rows share. Black and white lines swap sides
 * between the outer and the inner box, so one looks sunken and the other raised.
 */
#include "screen/screen_frame.h"

#include <cstring>

#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kUpperHalf = 0xDF;
constexpr uint8_t kLowerHalf = 0xDC;
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kVertical = 0xB3;

// Sets bold, foreground and background together; kBlack and kWhite then change the foreground
// alone, so every painted row needs this one first.
const TextView kBoldWhiteOnWhite = "\x1b[1;37;47m";
const TextView kBlack = "\x1b[30m";
const TextView kWhite = "\x1b[37m";

// count has to stay within the 255 that the uint8_t length can hold; the longest run here is 71.
BoundedString repeated(uint8_t byte, int count) {
  BoundedString s{};
  std::memset(s.bytes, byte, static_cast<std::size_t>(count));
  s.length = static_cast<uint8_t>(count);
  return s;
}

BoundedString single(uint8_t byte) {
  return repeated(byte, 1);
}

// The left column of the frame, then a black foreground.
BoundedString left_edge() {
  return concat_text({kBoldWhiteOnWhite, single(kFullBlock), kBlack});
}

// The right line of the outer box in white, then the right column of the frame in black.
BoundedString right_edge() {
  return concat_text({kWhite, single(kVertical), kBlack, single(kFullBlock)});
}

// ESC "[" row ";3H": every frame record starts in column 3.
BoundedString at_row(int row) {
  static const TextView kRows[] = {"\x1b[3;3H",  "\x1b[4;3H",  "\x1b[5;3H",  "\x1b[6;3H",
                                   "\x1b[7;3H",  "\x1b[8;3H",  "\x1b[9;3H",  "\x1b[10;3H",
                                   "\x1b[11;3H", "\x1b[12;3H", "\x1b[13;3H", "\x1b[14;3H",
                                   "\x1b[15;3H"};
  // Holds for rows 3 to 15 only: row 15 reads index 12, the last.
  return concat_text({kRows[row - 3]});
}

}  // namespace

BoundedString frame_record(int record) {
  int row = record + 1;  // record 2 paints row 3
  switch (record) {
    case 1:
      return concat_text({"\x1b[2J"});
    case 2:
      return concat_text({at_row(row), kBoldWhiteOnWhite, single(kFullBlock),
                          repeated(kUpperHalf, 71), "\x1b[1;30;47m", single(kLowerHalf)});
    case 3:
      return concat_text({at_row(row), left_edge(), single(kTopLeft), repeated(kHorizontal, 69),
                          kWhite, single(kTopRight), kBlack, single(kFullBlock)});
    case 4:
      return concat_text(
          {at_row(row), left_edge(), single(kVertical), repeated(' ', 69), right_edge()});
    case 5:
      // Three cells on the left, 67 inside and three on the right make 73, which puts the inside
      // at columns 6 to 72.
      return concat_text({at_row(row), left_edge(), single(kVertical), kWhite, single(kTopLeft),
                          repeated(kHorizontal, kInnerBoxWidth), kBlack, single(kTopRight),
                          right_edge()});
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
      // Rows 7 to 12 stay blank inside; the entry's texts are written over them later.
      return concat_text({at_row(row), left_edge(), single(kVertical), kWhite, single(kVertical),
                          repeated(' ', kInnerBoxWidth), kBlack, single(kVertical), right_edge()});
    case 12:
      return concat_text({at_row(row), left_edge(), single(kVertical), kWhite, single(kBottomLeft),
                          kBlack, repeated(kHorizontal, kInnerBoxWidth), single(kBottomRight),
                          right_edge()});
    case 13:
      return concat_text({at_row(row), left_edge(), single(kBottomLeft), kWhite,
                          repeated(kHorizontal, 69), single(kBottomRight), kBlack,
                          single(kFullBlock)});
    case 14:
      // The row ends on a black background, so records that write into the box afterwards have to
      // set 47 again.
      return concat_text({at_row(row), kBoldWhiteOnWhite, single(kUpperHalf), kBlack,
                          repeated(kLowerHalf, 71), single(kFullBlock), "\x1b[40m"});
    default:
      return BoundedString{};
  }
}

}  // namespace quimbelo
