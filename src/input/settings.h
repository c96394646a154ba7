#pragma once
// The five values of QUIMBELO.CFG, in file order.

#include <cstdint>

#include "text/bounded_string.h"

namespace quimbelo {

struct Settings {
  BoundedString title_name;
  BoundedString color_code;
  int16_t return_marker;  // 1 draws the RETURN marker
  BoundedString output_name;
  BoundedString output_dir;
};

}  // namespace quimbelo
