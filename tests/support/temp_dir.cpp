/*
 * Gives a test a directory of its own, removed with the object, and helpers that handle whole
 * files as raw bytes. The members turn a name into a path with file() and pass it to the free
 * functions, which throw if the file cannot be opened.
 */
#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quimbelo::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/quimbelo-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Takes the file system errors of both calls below, which would otherwise throw out of the
  // destructor.
  std::error_code ignored;
  // A test may have made a part read-only; give it back before removing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  write_file(file(name), bytes);
}

std::string TempDir::read(const std::string& name) const {
  return read_file(file(name));
}

bool TempDir::exists(const std::string& name) const {
  struct stat status;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(file(name).c_str(), &status) == 0;
}

std::set<std::string> TempDir::names() const {
  return names_in(path_);
}

void TempDir::make_fifo(const std::string& name) const {
  if (mkfifo(file(name).c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed: " + name);
}

void TempDir::open_to_everyone() const {
  // mkdtemp creates the directory with mode 0700, which would keep a run under another user out.
  chmod(path_.c_str(), 0777);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  // An empty file only sets out's failbit here; str() still gives an empty string.
  out << in.rdbuf();
  return out.str();
}

std::set<std::string> names_in(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(directory)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace quimbelo::testing
