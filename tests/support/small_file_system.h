#pragma once
// A small file system of its own for a test: a tmpfs mounted in a mount namespace that only
// this test process and its children see (needs root), removed at the end.

#include <string>

namespace quimbelo::testing {

class SmallFileSystem {
 public:
  // At most bytes of data; mounted() is false when this process may not mount.
  explicit SmallFileSystem(long bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file named name until the file system takes no more.
  void fill(const std::string& name) const;

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace quimbelo::testing
