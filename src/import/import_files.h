#pragma once
// The files of an import: each input read block by block, and the list written as its entries
// come, replacing its file whole and on disk only at the end, or to standard output.

#include <string>

#include "platform/env.h"
#include "platform/error_numbers.h"

namespace quimbelo {

// The error number of a call and the errno behind it, 0 when it succeeded.
struct FileFailure {
  ErrorNumber error;
  SystemError system_error;
};

FileFailure failure_of(Env& env, ErrorNumber error);

// The list on its way out: entries gather in a buffer that is passed on when full.
struct ListWriter {
  const char* name;  // null for standard output
  Handle handle;
  bool open;
  std::string buffer;
  FileFailure failure;  // the first failure; what comes after it is no longer written
};

// Starts the list: a replacement of name, or standard output for null.
FileFailure open_list(Env& env, const char* name, ListWriter& list);

// Adds one entry line and its CR LF.
void add_to_list(Env& env, ListWriter& list, const std::string& line);

// With keep, the list takes the old file's place; without, the old file stays as it was.
FileFailure finish_list(Env& env, ListWriter& list, bool keep);

// Whether a failed open was of a directory.
bool is_directory_failure(const FileFailure& failure);

}  // namespace quimbelo
