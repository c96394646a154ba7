#pragma once
// The records of the screen file that are the same in every run: the clear and the framed box
// on rows 3 to 15.

#include "text/bounded_string.h"

namespace quimbelo {

inline constexpr int kFrameRecordCount = 14;

// Record 1 to 14, without its line end.
BoundedString frame_record(int record);

}  // namespace quimbelo
