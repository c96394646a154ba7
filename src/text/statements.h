#pragma once
// The groups of text-file operations that callers check as one: within a statement the first
// failure makes the remaining steps do nothing.

#include "text/text_file.h"

namespace quimbelo {

// place, when given, learns where the line stood and how it ended.
ErrorNumber read_line(TextFile& file, BoundedString& dest, LinePlace* place = nullptr);
// Line number `number` from here on into dest: the lines before it are passed over as read_line
// would read them. Nothing is read for a number below 1.
ErrorNumber read_numbered_line(TextFile& file, int32_t number, BoundedString& dest);
ErrorNumber read_integer_line(TextFile& file, int32_t* value, TokenPlace* place = nullptr);
ErrorNumber write_line(TextFile& file, TextView s);
ErrorNumber write_integer_line(TextFile& file, int32_t value);

}  // namespace quimbelo
