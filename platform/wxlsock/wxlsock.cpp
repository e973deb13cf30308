// The translator socket libraries: libWXLP410.so (built with
// WXLSOCK_STANDALONE: host "KVTR", each port name a Unix-domain socket in
// the user's private runtime directory) and libWXLT410.so (loopback TCP,
// port names resolved through the setting DFSERVICES, "NAME=PORT" pairs).
// Every message travels as a 4-byte length (network order) and its bytes.
// A connection to a peer that runs as another user is refused.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/wxlsock/wxl_transport.h"
#include "platform/wxlsock/wxlsock.h"

#define WXL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#ifdef WXLSOCK_STANDALONE
const char kWxlHostName[] = "KVTR";
#else
const char kWxlHostName[] = "localhost";
#endif

// The host record of this machine: its name and the loopback address.
struct WxlHost {
  struct hostent entry {};
  char name[16] = {};
  in_addr address {};
  char* addresses[2] = {};
  char* aliases[1] = {};
} g_wxl_host;

bool wxl_is_this_host(const char* host) {
  if (!host) return false;
#ifdef WXLSOCK_STANDALONE
  return std::strcmp(host, kWxlHostName) == 0;
#else
  return std::strcmp(host, kWxlHostName) == 0 || std::strcmp(host, "127.0.0.1") == 0;
#endif
}

}  // namespace

WXL_EXPORT int C_DFFUNC1(const char* host, const char* port, WxlHandle* handle) {
  if (!handle || !wxl_is_this_host(host)) return 10;
  *handle = -1;
  int fd = wxl::connect_port(port);
  if (fd < 0) return 20;
  if (!wxl::peer_is_this_user(fd)) {
    close(fd);
    return 30;
  }
  *handle = fd;
  return 0;
}

WXL_EXPORT int16_t C_DFFUNC2(int32_t length, const char* buffer, WxlHandle handle) {
  return wxl::send_frame(handle, buffer, length) ? 0 : 1;
}

WXL_EXPORT int16_t C_DFFUNC3(int32_t* length, char* buffer, WxlHandle handle) {
  if (!length) return 1;
  int32_t got = wxl::recv_frame(handle, buffer, WXL_MAX_BLOCK);
  if (got < 0) {
    *length = 0;
    return 1;
  }
  *length = got;
  return 0;
}

WXL_EXPORT void C_DFFUNC4(WxlHandle handle) {
  if (handle >= 0) close(handle);
}

WXL_EXPORT int C_DFFUNC5(char* buffer, int size) {
  if (!buffer || size <= static_cast<int>(sizeof kWxlHostName) - 1) return 1;
  std::memcpy(buffer, kWxlHostName, sizeof kWxlHostName);
  return 0;
}

WXL_EXPORT int C_DFFUNC6(void) { return 0; }

WXL_EXPORT int C_DFFUNC7(void) { return 0; }

WXL_EXPORT int C_DFFUNC8(const char* port, const char* protocol) {
  if (!protocol || std::strcmp(protocol, "tcp") != 0) return 0;
  return wxl::known_port(port) ? 1 : 0;
}

WXL_EXPORT struct hostent* C_DFFUNC9(const char* host) {
  if (!wxl_is_this_host(host)) return nullptr;
  WxlHost& h = g_wxl_host;
  std::memcpy(h.name, kWxlHostName, sizeof kWxlHostName);
  h.address.s_addr = htonl(INADDR_LOOPBACK);
  h.addresses[0] = reinterpret_cast<char*>(&h.address);
  h.addresses[1] = nullptr;
  h.aliases[0] = nullptr;
  h.entry.h_name = h.name;
  h.entry.h_aliases = h.aliases;
  h.entry.h_addrtype = AF_INET;
  h.entry.h_length = sizeof h.address;
  h.entry.h_addr_list = h.addresses;
  return &h.entry;
}

// The listening side, for the translator program that loads the same
// library: a socket listening on the port, or -1.
WXL_EXPORT int WXL_listen(const char* port) { return wxl::listen_port(port); }

// The next connection of a listening socket whose peer runs as this user
// (others are closed unanswered), or -1.
WXL_EXPORT int WXL_accept(int listener) {
  for (;;) {
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return -1;
    if (wxl::peer_is_this_user(fd)) return fd;
    close(fd);
  }
}

// Replaces the look-up of a connection peer's user (for the tests); null
// restores the system's.
WXL_EXPORT void WXL_set_peer_user_lookup(WxlPeerUserFn fn) { wxl::set_peer_user_lookup(fn); }
