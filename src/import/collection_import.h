#pragma once
// One input, read block by block: decoded, cut into its entries by its format, each entry
// converted, fitted to the frame and added to the list, or passed over; one finding line at
// most for each entry, then the lines about the file and its summary.

#include <cstdint>
#include <string>
#include <vector>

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

// A file read already, so that a second name for it (a link) is not read again.
struct SeenFile {
  uint64_t device;
  uint64_t inode;
  std::string name;
};

// What the import carries from one input to the next.
struct ImportProgress {
  long written;              // entries written from the inputs before
  std::string unshown_name;  // where the first entry stands that the program never shows
  int unshown_line;
  std::vector<SeenFile> seen;
};

// path null reads standard input; name is how the lines on standard error show the input,
// rotated says its cookies are stored in rot13. counts gets the input's counts; a failure to
// read it is given back (the lines told before it stay told).
FileFailure import_input(Env& env, const char* path, const std::string& name, bool rotated,
                         const ImportSettings& settings, ListWriter& list, ImportProgress& progress,
                         ImportCounts& counts);

}  // namespace quimbelo
