#pragma once
// A fresh directory for one test, removed with everything in it afterwards; files are bytes.

#include <set>
#include <string>

namespace quimbelo::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names of the directory's entries.
  std::set<std::string> names() const;
  // A FIFO, at which the program can be held: its open waits for the other end.
  void make_fifo(const std::string& name) const;
  // Lets an unprivileged user work in the directory.
  void open_to_everyone() const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
// The names of a directory's entries.
std::set<std::string> names_in(const std::string& directory);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace quimbelo::testing
