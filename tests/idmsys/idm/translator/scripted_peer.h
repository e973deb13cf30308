// A translator that answers from a script, behind the bridge's socket seam,
// and a clock that never waits: for the tests of the conversation and the
// driver.
#ifndef TARVEX_TESTS_IDMSYS_IDM_TRANSLATOR_SCRIPTED_PEER_H
#define TARVEX_TESTS_IDMSYS_IDM_TRANSLATOR_SCRIPTED_PEER_H

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "idmsys/idm/translator/dfif_process.h"
#include "idmsys/sys/sys_clock.h"

namespace dfif_peer {

// A translator that answers from a script: every receive takes the next
// queued message or block.
struct ScriptedPeer {
  bool running = false;        // what the program look-up finds
  int spawn_result = 0;
  int connect_failures = 0;    // the first N connects fail
  int connects = 0;
  int spawns = 0;
  std::string connect_host, connect_port;
  std::vector<std::string> sent;
  std::deque<std::string> replies;
  int64_t slept_ms = 0;
  int closes = 0;
};

inline ScriptedPeer* g_peer = nullptr;

inline int peer_connect(void*, const char* host, const char* port, WxlHandle* handle) {
  ++g_peer->connects;
  g_peer->connect_host = host;
  g_peer->connect_port = port;
  if (g_peer->connect_failures > 0) {
    --g_peer->connect_failures;
    return 20;
  }
  *handle = 5;
  return 0;
}
inline int16_t peer_send(void*, int32_t length, const char* buffer, WxlHandle) {
  g_peer->sent.emplace_back(buffer, static_cast<size_t>(length));
  return 0;
}
inline int16_t peer_recv(void*, int32_t* length, char* buffer, WxlHandle) {
  if (g_peer->replies.empty()) return 1;
  std::string reply = g_peer->replies.front();
  g_peer->replies.pop_front();
  std::memcpy(buffer, reply.data(), reply.size());
  *length = static_cast<int32_t>(reply.size());
  return 0;
}
inline void peer_close(void*, WxlHandle) { ++g_peer->closes; }
inline int peer_find(void*) { return g_peer->running ? 0 : 1; }
inline int peer_spawn(void*, char*) {
  ++g_peer->spawns;
  return g_peer->spawn_result;
}
inline void peer_sleep(void*, int64_t ms) { g_peer->slept_ms += ms; }
inline int64_t peer_now(void*) { return 0; }

// A 256-byte answer with texts at the given offsets.
inline std::string peer_answer(std::initializer_list<std::pair<int, const char*>> fields) {
  std::string a(256, '\0');
  for (const auto& [offset, text] : fields) std::memcpy(&a[offset], text, std::strlen(text));
  return a;
}

// A list block of 150 names "DWG<n>" starting at name `from`, `used` of them.
inline std::string dflist_block(int from, int used) {
  std::string block(3750, '\0');
  for (int i = 0; i < used; ++i) {
    std::string name = "DWG" + std::to_string(from + i);
    std::memcpy(&block[i * 25], name.data(), name.size());
  }
  return block;
}

// Installs the peer and the clock for the lifetime of the guard.
struct PeerGuard {
  explicit PeerGuard(ScriptedPeer* peer) {
    g_peer = peer;
    static const dfif::PeerSeam seam = {peer_connect, peer_send, peer_recv, peer_close, peer_find, peer_spawn, nullptr};
    dfif::set_peer_seam(&seam);
    static const SysClockHooks clock = {peer_now, peer_sleep, nullptr};
    SYS_clock_set_hooks(&clock);
  }
  ~PeerGuard() {
    dfif::set_peer_seam(nullptr);
    SYS_clock_set_hooks(nullptr);
    g_peer = nullptr;
  }
  PeerGuard(const PeerGuard&) = delete;
  PeerGuard& operator=(const PeerGuard&) = delete;
};

}  // namespace dfif_peer

#endif
