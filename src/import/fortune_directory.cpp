/*
 * Chooses which files of a directory to read and tells which of them are rotated.
 * list_cookie_files sorts the names once, looks up each name's index in that sorted list, and asks
 * rotated_by_index about the files that have one. A directory that cannot be listed leaves the
 * result empty.
 */
#include "import/fortune_directory.h"

#include <algorithm>

#include "import/strfile_index.h"

namespace quimbelo {

namespace {

constexpr const char* kIndexEnding = ".dat";

bool is_index_name(const std::string& name) {
  // The ending alone, ".dat", is not an index name: something must stand before it.
  return name.size() > 4 && name.ends_with(kIndexEnding);
}

}  // namespace

bool rotated_by_index(Env& env, const std::string& path) {
  const std::string index = path + kIndexEnding;
  Handle handle = 0;
  if (env.open_existing(index.c_str(), &handle) != kOk) return false;
  uint8_t header[kStrfileHeaderLength];
  std::size_t got = 0;
  std::size_t have = 0;
  // One fetch may give fewer bytes than asked for, so reading goes on until the header is full; an
  // error or the end of the file stops it, and only the bytes read so far are judged.
  while (have < sizeof header &&
         env.fetch(handle, header + have, sizeof header - have, &got) == kOk && got > 0) {
    have += got;
  }
  env.discard(handle);
  return read_strfile_header(header, have).rotated;
}

ErrorNumber list_cookie_files(Env& env, const std::string& directory,
                              std::vector<CookieFile>& files) {
  files.clear();
  std::vector<std::string> names;
  ErrorNumber error = env.list_regular_files(directory.c_str(), &names);
  if (error != kOk) return error;
  // The binary search below needs this order, and the result takes its name order from it.
  std::sort(names.begin(), names.end());
  auto has = [&](const std::string& name) {
    return std::binary_search(names.begin(), names.end(), name);
  };
  const std::string prefix = directory.ends_with('/') ? directory : directory + "/";
  bool any_indexed = false;
  // One indexed file is enough to leave out those without an index: of a, a.dat and b only a is
  // taken.
  for (const std::string& name : names) {
    any_indexed = any_indexed || (!is_index_name(name) && has(name + kIndexEnding));
  }
  for (const std::string& name : names) {
    if (any_indexed) {
      if (is_index_name(name) || !has(name + kIndexEnding)) continue;
      files.push_back({prefix + name, rotated_by_index(env, prefix + name)});
    } else {
      files.push_back({prefix + name, false});
    }
  }
  return kOk;
}

}  // namespace quimbelo
