#pragma once
// A directory named as an input is read as fortune reads one: the files that have a strfile
// index ("NAME.dat") beside them, or, where none has, every regular file, in name order; a file
// whose index is marked as rotated holds its cookies in rot13.

#include <string>
#include <vector>

#include "platform/env.h"

namespace quimbelo {

struct CookieFile {
  std::string path;  // the directory's name, "/", the file's name
  bool rotated;
};

// Whether the index beside the cookie file at path ("path.dat") marks it as rotated; no index,
// or one that cannot be read, says not.
bool rotated_by_index(Env& env, const std::string& path);

ErrorNumber list_cookie_files(Env& env, const std::string& directory,
                              std::vector<CookieFile>& files);

}  // namespace quimbelo
