#pragma once
// The groups of text-file operations that callers check as one: within a statement the first
// failure makes the remaining steps do nothing.

#include "text/text_file.h"

namespace quimbelo {

int read_line(TextFile& file, BoundedString& dest);
// Line number `number` from here on into dest: the lines before it are passed over as read_line
// would read them. Nothing is read for a number below 1.
int read_numbered_line(TextFile& file, int32_t number, BoundedString& dest);
int read_integer_line(TextFile& file, int32_t* value);
int write_line(TextFile& file, TextView s);
int write_integer_line(TextFile& file, int32_t value);

}  // namespace quimbelo
