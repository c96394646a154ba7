#pragma once
// The five values of QUIMBELO.CFG, in file order, the two that the run derives from them, and
// how their write-back ended.

#include <cstdint>

#include "text/bounded_string.h"

namespace quimbelo {

struct Settings {
  BoundedString title_name;
  BoundedString color_code;
  int16_t return_marker;  // 1 draws the RETURN marker
  BoundedString output_name;
  BoundedString output_dir;

  // Set at the end of load_settings; the run uses them in place of title_name and output_name.
  BoundedString title;        // "Dein persönliches " title_name "-Quimbelo:"
  BoundedString output_path;  // RA, output_dir and output_name, joined as they are

  // The file had changed since it was read, so the write-back left it as it was.
  bool write_back_left_alone;
};

}  // namespace quimbelo
