#pragma once
// One input, read block by block: decoded, cut into its entries by its format, each entry
// converted, fitted to the frame and added to the list, or passed over; one finding line at
// most for each entry, then the lines about the file and its summary.

#include <string>

#include "import/import_files.h"
#include "import/import_options.h"
#include "import/import_report.h"

namespace quimbelo {

struct ImportSettings {
  ListFormat format;
  const char* encoding;
  bool encoding_given;
  bool keep_unshowable;
  bool quiet;
};

// Where the first entry stands that the program never shows.
struct UnshownMark {
  std::string name;
  int line;
};

// path null reads standard input; name is how the lines on standard error show the input,
// rotated says its cookies are stored in rot13. counts gets the input's counts; a failure to
// read it is given back, and nothing of it is told.
FileFailure import_input(Env& env, const char* path, const std::string& name, bool rotated,
                         const ImportSettings& settings, ListWriter& list, long written_before,
                         ImportCounts& counts, UnshownMark& unshown);

}  // namespace quimbelo
