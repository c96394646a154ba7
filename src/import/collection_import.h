#pragma once
// One collection, decoded, cut into its entries by its format; each entry fitted to the frame
// and added to the list, or skipped, with what happened to it in the report.

#include <string>

#include "import/import_options.h"
#include "import/import_report.h"

namespace quimbelo {

// name is how the findings name the input; list takes each entry line with its CR LF.
void import_collection(const std::string& name, const std::u32string& text, ListFormat format,
                       const char* encoding, std::string& list, ImportReport& report);

}  // namespace quimbelo
