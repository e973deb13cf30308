// A scratch file for fuzz targets that read drawings through file
// numbers and paths: one per process, in a directory of its own under
// TMPDIR (or /tmp), rewritten with each input.
#ifndef TARVEX_FUZZ_FUZZ_FILE_H
#define TARVEX_FUZZ_FUZZ_FILE_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzzfile {

inline const std::string& dir() {
  static std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/tarvex-fuzz-XXXXXX";
    char* made = mkdtemp(templ.data());
    if (!made) std::abort();
    return std::string(made);
  }();
  return path;
}

inline std::string path(const char* name) { return dir() + "/" + name; }

inline void write(const std::string& file, const uint8_t* data, size_t size) {
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace fuzzfile

#endif
