#pragma once
// Holds another process at its open of a regular file: a lease on the file (fcntl F_SETLEASE),
// which the kernel makes a conflicting open wait for until the lease is given up (or 45 s pass,
// /proc/sys/fs/lease-break-time). The way to stop a run at a step now that its inputs must be
// regular files and nothing it opens waits for a FIFO.

#include <string>

namespace quimbelo::testing {

enum class HeldOpens {
  all,          // every open, for reading too (a write lease)
  for_writing,  // only opens for writing (a read lease): reads go through
};

class LeaseHold {
 public:
  // Writes bytes to path (the file must be the test's own) and takes the lease.
  LeaseHold(const std::string& path, const std::string& bytes, HeldOpens held = HeldOpens::all);
  // Takes the lease on the file that is at path, whoever owns it (root may lease any file).
  LeaseHold(const std::string& path, HeldOpens held);
  ~LeaseHold();
  LeaseHold(const LeaseHold&) = delete;
  LeaseHold& operator=(const LeaseHold&) = delete;

  // Whether the lease could be taken (leases may be off: /proc/sys/fs/leases-enable).
  bool held() const { return fd_ >= 0; }
  // Whether the lease is still held as it was taken: no open has begun to break it.
  bool intact() const;
  // Gives the lease up: the waiting open goes on. Writing the file before is allowed.
  void release();

 private:
  void take(const std::string& path, HeldOpens held);

  int fd_ = -1;
  int type_ = -1;  // F_RDLCK or F_WRLCK
};

}  // namespace quimbelo::testing
