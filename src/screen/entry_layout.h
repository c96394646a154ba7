#pragma once
// Cuts an entry line at its markers "$2" to "$6" into six texts and positions each, centred on
// column 39 of its row, with the text colour on a white background.

#include "screen/entry_texts.h"

namespace quimbelo {

// Fills layout from entry_line and color_code; cannot fail. layout starts zeroed, so an
// unknown color_code leaves color_sgr empty.
void layout_entry(TextView entry_line, TextView color_code, EntryLayout& layout);

}  // namespace quimbelo
