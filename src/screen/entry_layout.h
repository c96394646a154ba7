#pragma once
// Cuts an entry line at its markers "$2" to "$6" into six texts and positions each, centred on
// column 39 of its row, with the text colour on a white background.

#include "screen/entry_texts.h"

namespace quimbelo {

// The limits of the layout, for everyone who writes or audits an entry line.
//
// A text k of 2 to 6 is cut from the window of bytes after its marker; texts 2 to 5 end at a
// "$" inside that window, so they keep one byte less than text 6.
inline constexpr int kTextWindow = 80;
inline constexpr int kMiddleTextMaximum = kTextWindow - 1;  // texts 2 to 5
inline constexpr int kLastTextMaximum = kTextWindow;        // text 6
// The inside of the inner box, columns 6 to 72: a text of up to this many bytes stays there.
inline constexpr int kInnerBoxWidth = 67;
inline constexpr int kInnerBoxFirstColumn = 6;
inline constexpr int kInnerBoxLastColumn = kInnerBoxFirstColumn + kInnerBoxWidth - 1;
// Every text is centred on this column; row 6 + k shows text k.
inline constexpr int kCenterColumn = 39;
inline constexpr int kFirstTextRow = 7;
// The most bytes of a name that keep the title "Dein persoenliches NAME-Quimbelo:", written
// from column 23 of row 5, inside the frame.
inline constexpr int kTitleNameFit = 23;
// The most bytes of cursor and colour sequence in front of a positioned text: a row of two
// digits, a column of two and the longest colour.
inline constexpr int kTextPrefixMaximum = 18;
// A marker is "$" and the digit of the text it starts.
inline constexpr int kMarkerLength = 2;

// Where entry_line is cut: the 1-based positions of its first "$" and of the first "$2" to
// "$6" (marker[2] to marker[6]), 0 for one that does not occur; and how many "$" it holds.
// next_dollar[k] is the first "$" after marker k, or after the line's first byte when the
// marker is missing, 0 when none follows: text k ends there when its window reaches it.
struct MarkerPositions {
  int first_dollar;
  int marker[kEntryTextCount + 1];
  int dollar_count;
  int next_dollar[kEntryTextCount + 1];
};
MarkerPositions find_markers(TextView entry_line);

// The six texts of entry_line as cut at the positions found there, as views into its bytes.
void cut_entry_texts(TextView entry_line, const MarkerPositions& found,
                     TextView (&texts)[kEntryTextCount]);

// The six texts of entry_line as cut at its markers, before they are positioned; gives the
// positions it cut at.
MarkerPositions cut_entry_line(TextView entry_line, BoundedString (&texts)[kEntryTextCount]);

// The column where a cut text of length bytes starts on its row.
int text_start_column(int length);

// Fills layout from entry_line and color_code; cannot fail. layout starts zeroed, so an
// unknown color_code leaves color_sgr empty.
void layout_entry(TextView entry_line, TextView color_code, EntryLayout& layout);

}  // namespace quimbelo
