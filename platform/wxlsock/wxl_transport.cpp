// Sockets under the translator libraries.
#include "platform/wxlsock/wxl_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/envlib/envlib.h"

namespace wxl {

namespace {

// Moves length-prefixed frames over stream sockets and turns a port name into a connected or
// listening descriptor, over Unix-domain sockets or loopback TCP as WXLSOCK_STANDALONE decides at
// build time. Each build supplies its own system_peer_user and port functions, while the framing
// and the peer check are shared. connect_port does not check who is at the far end, so a caller
// runs peer_is_this_user on the descriptor before exchanging frames. The pointer below is the one
// piece of state kept between calls; null selects system_peer_user.
WxlPeerUserFn g_peer_lookup = nullptr;

// With n at 0 the loop is skipped and data is never touched, which lets send_frame pass a null
// pointer for an empty frame.
bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return; without it SIGPIPE would by default end the process.
    ssize_t w = send(fd, data, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool read_all(int fd, char* data, size_t n) {
  while (n > 0) {
    ssize_t r = recv(fd, data, n, 0);
    if (r < 0 && errno == EINTR) continue;
    // recv gives 0 once the peer has closed, so a stream that ends partway through a read fails;
    // bytes already stored stay in the buffer.
    if (r <= 0) return false;
    data += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

#ifdef WXLSOCK_STANDALONE

// The user's private runtime directory: XDG_RUNTIME_DIR when it is this
// user's and closed to others, else /tmp/tarvex-wxl-UID made so.
bool private_dir(std::string& dir) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  // The mask 077 picks out group and other permissions: mode 0700 passes, while 0750 leaves 050
  // and falls through to the /tmp directory.
  if (xdg && xdg[0] == '/' && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
      (st.st_mode & 077) == 0) {
    dir = xdg;
    return true;
  }
  dir = "/tmp/tarvex-wxl-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // An existing entry is accepted by the mkdir step, so its type, owner and mode are checked here.
  // lstat does not follow a symbolic link, so a link under this name fails S_ISDIR.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
    return false;
  return true;
}

bool plain_port_name(const char* port) {
  // Refusing a leading dot rules out "." and "..", and the slash is not among the accepted
  // characters, so the name stays a single path component.
  if (!port || !*port || port[0] == '.') return false;
  size_t n = 0;
  for (const char* p = port; *p; ++p, ++n) {
    char c = *p;
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return n <= 64;
}

bool socket_address(const char* port, sockaddr_un& addr) {
  std::string dir;
  if (!plain_port_name(port) || !private_dir(dir)) return false;
  std::string path = dir + "/" + port;
  // The terminating null must fit too: with the 108-byte sun_path of Linux, a path of 107
  // characters is accepted and one of 108 refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool system_peer_user(int fd, uid_t* uid) {
  ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  *uid = cred.uid;
  return true;
}

#else

// The TCP port of a name in DFSERVICES ("NAME=PORT" pairs separated by
// blanks, commas or semicolons), or 0.
int service_port(const char* port) {
  if (!port || !*port) return 0;
  const char* value = C_regist_GetModuleKey("COMMON", "DFSERVICES");
  if (!value) return 0;
  std::string list(value), want(port);
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find_first_of(" \t,;", at);
    if (end == std::string::npos) end = list.size();
    std::string pair = list.substr(at, end - at);
    size_t eq = pair.find('=');
    // The whole text before '=' must equal the name, case included: for "AB=5000", neither "A" nor
    // "ab" matches.
    if (eq != std::string::npos && pair.compare(0, eq, want) == 0) {
      char* stop = nullptr;
      long n = std::strtol(pair.c_str() + eq + 1, &stop, 10);
      // The first pair with the name decides, even when its number is unusable: "A=70x A=5000"
      // gives 0 for "A".
      return stop && *stop == '\0' && n > 0 && n < 65536 ? static_cast<int>(n) : 0;
    }
    at = end + 1;
  }
  return 0;
}

sockaddr_in loopback(int port) {
  sockaddr_in addr {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return addr;
}

// The user that owns the socket at the far end of a loopback connection,
// as /proc/net/tcp lists it (its local end is our peer's address).
bool system_peer_user(int fd, uid_t* uid) {
  sockaddr_in self {}, peer {};
  socklen_t len = sizeof self;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0) return false;
  len = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return false;
  char local[32], remote[32];
  std::snprintf(local, sizeof local, "%08X:%04X", peer.sin_addr.s_addr, ntohs(peer.sin_port));
  std::snprintf(remote, sizeof remote, "%08X:%04X", self.sin_addr.s_addr, ntohs(self.sin_port));
  FILE* f = std::fopen("/proc/net/tcp", "re");
  if (!f) return false;
  char line[512];
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    char l[64], r[64];
    unsigned long owner = 0;
    // The heading line has no number in the owner position, so it yields fewer than three
    // conversions and is skipped.
    if (std::sscanf(line, " %*s %63s %63s %*s %*s %*s %*s %lu", l, r, &owner) != 3) continue;
    if (std::strcmp(l, local) == 0 && std::strcmp(r, remote) == 0) {
      *uid = static_cast<uid_t>(owner);
      found = true;
      break;
    }
  }
  std::fclose(f);
  return found;
}

#endif

}  // namespace

void set_peer_user_lookup(WxlPeerUserFn fn) { g_peer_lookup = fn; }

bool peer_is_this_user(int fd) {
  uid_t uid = 0;
  // An installed lookup replaces the system one entirely, with no fallback; a user that cannot be
  // determined counts as a different user.
  bool known = g_peer_lookup ? g_peer_lookup(fd, &uid) : system_peer_user(fd, &uid);
  return known && uid == getuid();
}

bool send_frame(int fd, const char* data, int32_t length) {
  if (fd < 0 || length < 0 || (length > 0 && !data)) return false;
  uint32_t n = htonl(static_cast<uint32_t>(length));
  return write_all(fd, reinterpret_cast<const char*>(&n), sizeof n) && write_all(fd, data, static_cast<size_t>(length));
}

int32_t recv_frame(int fd, char* data, int32_t room) {
  uint32_t n = 0;
  if (fd < 0 || !data || !read_all(fd, reinterpret_cast<char*>(&n), sizeof n)) return -1;
  uint32_t length = ntohl(n);
  // A frame that is too long is refused before its body is read. With room 4096 and a length of
  // 5000, those 5000 bytes remain in the stream and the next call would take the first four for a
  // length, so the connection cannot carry on after this failure.
  if (length > static_cast<uint32_t>(room)) return -1;
  if (!read_all(fd, data, length)) return -1;
  return static_cast<int32_t>(length);
}

#ifdef WXLSOCK_STANDALONE

// Only the form of the name is tested here, not whether a socket of that name exists.
bool known_port(const char* port) { return plain_port_name(port); }

int connect_port(const char* port) {
  sockaddr_un addr {};
  if (!socket_address(port, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int listen_port(const char* port) {
  sockaddr_un addr {};
  if (!socket_address(port, addr)) return -1;
  struct stat st {};
  // A Unix-domain socket's file outlives its descriptor, and bind fails while the path exists.
  // Anything other than a socket is left in place, and bind then reports the failure.
  if (lstat(addr.sun_path, &st) == 0 && S_ISSOCK(st.st_mode)) unlink(addr.sun_path);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

#else

bool known_port(const char* port) { return service_port(port) != 0; }

int connect_port(const char* port) {
  int number = service_port(port);
  if (number == 0) return -1;
  sockaddr_in addr = loopback(number);
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int listen_port(const char* port) {
  int number = service_port(port);
  if (number == 0) return -1;
  sockaddr_in addr = loopback(number);
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  // Lets a restarted listener bind while connections of the previous one are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

#endif

}  // namespace wxl
