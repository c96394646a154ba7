#pragma once
// The groups of text-file operations that callers check as one: within a statement the first
// failure makes the remaining steps do nothing.

#include "text/text_file.h"

namespace quimbelo {

int read_line(TextFile& file, BoundedString& dest);
int read_integer_line(TextFile& file, int32_t* value);
int write_line(TextFile& file, TextView s);
int write_integer_line(TextFile& file, int32_t value);

}  // namespace quimbelo
