// The one check of a socket's directory, shared by the server and the
// library that starts it, so that both refuse in the same words.
#ifndef TARVEX_PLATFORM_QVTCPT41_SOCKET_DIR_H
#define TARVEX_PLATFORM_QVTCPT41_SOCKET_DIR_H

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qvsocket {

// "" when the directory of the socket is this user's own with mode 0700,
// else why not.  A link is refused even to such a directory: whoever may
// change the link may move the socket.
inline std::string socket_dir_fault(const std::string& dir) {
  struct stat st;
  std::string named = "the socket's directory " + dir;
  if (lstat(dir.c_str(), &st) != 0) return named + ": " + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return named + " is a link, not a folder: give the folder itself";
  if (!S_ISDIR(st.st_mode)) return named + " is a file, not a folder";
  if (st.st_uid != geteuid() || (st.st_mode & 07777) != 0700)
    return named + " is not this user's own with mode 0700";
  return "";
}

}  // namespace qvsocket

#endif
