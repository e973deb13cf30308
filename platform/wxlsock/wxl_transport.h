// Sockets under the translator libraries: framing, port names, peer users.
#ifndef TARVEX_PLATFORM_WXLSOCK_WXL_TRANSPORT_H
#define TARVEX_PLATFORM_WXLSOCK_WXL_TRANSPORT_H

#include <sys/types.h>

#include <cstdint>

extern "C" {
// The user a connected socket's peer runs as: true and *uid when known.
typedef bool (*WxlPeerUserFn)(int fd, uid_t* uid);
}

namespace wxl {

// A connected socket to the port, or -1.
int connect_port(const char* port);
// A socket listening on the port, or -1.
int listen_port(const char* port);
// True when the port name resolves.
bool known_port(const char* port);
// Whole frames: a 4-byte length and its bytes.
bool send_frame(int fd, const char* data, int32_t length);
// The frame's length (at most `room`; a longer frame fails), or -1.
int32_t recv_frame(int fd, char* data, int32_t room);
// True when the peer of a connected socket runs as this process's user.
bool peer_is_this_user(int fd);
void set_peer_user_lookup(WxlPeerUserFn fn);

}  // namespace wxl

#endif
