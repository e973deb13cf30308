// The translator bridge's conversation fed arbitrary answers and data
// blocks: the input plays the translator's side behind the socket seam.
// Lists, parameters, execute and multi-step exchanges store nothing past
// the caller's room (the buffers are exactly that large, so the address
// sanitizer sees any overrun), keep the answer text of a step within its
// 21 bytes and keep the list count within the room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/idm/translator/dfif_process.h"
#include "idmsys/sys/sys_clock.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  bool done() const { return at >= size; }
};

Input* g_input = nullptr;

int fz_connect(void*, const char*, const char*, WxlHandle* handle) {
  // One attempt in eight fails, as a program still starting would.
  if ((g_input->byte() & 7) == 7) return 20;
  *handle = 3;
  return 0;
}
int16_t fz_send(void*, int32_t length, const char* buffer, WxlHandle) {
  if (length != DFIF_MESSAGE || !buffer) __builtin_trap();
  return (g_input->byte() & 15) == 15 ? 1 : 0;
}
// A received message: a length chosen by the input, its bytes from the
// input (zeros past its end).
int16_t fz_recv(void*, int32_t* length, char* buffer, WxlHandle) {
  static const int32_t kLengths[8] = {DFIF_MESSAGE, DFIF_MESSAGE, DFIF_MESSAGE, DFIF_LIST_BLOCK,
                                      DFIF_PARAM_BLOCK, 0, 1, 255};
  uint8_t pick = g_input->byte();
  if (pick == 0xFF) return 1;
  int32_t n = kLengths[pick & 7];
  std::memset(buffer, 0, static_cast<size_t>(n));
  // Answers mostly start with a plausible code text.
  size_t take = std::min<size_t>(static_cast<size_t>(n), g_input->size - g_input->at);
  take = std::min<size_t>(take, 64);
  std::memcpy(buffer, g_input->data + g_input->at, take);
  g_input->at += take;
  *length = n;
  return 0;
}
void fz_close(void*, WxlHandle) {}
int fz_find(void*) { return g_input->byte() & 1; }
int fz_spawn(void*, char*) {
  uint8_t b = g_input->byte();
  return b < 200 ? 0 : b < 230 ? 10 : 60;
}
void fz_sleep(void*, int64_t) {}
int64_t fz_now(void*) { return 0; }

bool setup() {
  setenv("QVSTANDALONE", "yes", 1);
  setenv("DFIDM_TRACE", "/dev/null", 1);
  DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr);
  static const dfif::PeerSeam seam = {fz_connect, fz_send, fz_recv, fz_close, fz_find, fz_spawn, nullptr};
  dfif::set_peer_seam(&seam);
  static const SysClockHooks clock = {fz_now, fz_sleep, nullptr};
  SYS_clock_set_hooks(&clock);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = setup();
  (void)ready;
  Input in{data, size};
  g_input = &in;
  char port[64] = "DFSERV";
  for (int ops = 0; ops < 16 && !in.done(); ++ops) {
    uint8_t op = in.byte();
    switch (op % 5) {
      case 0: {
        int room = 1 + (in.byte() % 2 == 0 ? 300 : in.byte());
        std::vector<char> list(static_cast<size_t>(room) * DFIF_NAME);
        int count = -1;
        int r = DFIF_dfif_dflist("C:\\T.WXL", 1, room, "KVTR", port, &count, list.data());
        if ((r == 0 || r == 40) && (count < 0 || count > room)) __builtin_trap();
        break;
      }
      case 1: {
        std::vector<char> buffer(DFIF_PARAM_BLOCK);
        DFIF_dfif_dfparam(1, "KVTR", port, buffer.data());
        break;
      }
      case 2: {
        int number = 0;
        DFIF_dfif_execute(in.byte() % 4, "A.DWG", "KVTR", port, &number);
        break;
      }
      case 3:
      case 4: {
        std::vector<char> text(21, 'x');
        int number = 0;
        DFIF_dfif_execmulti(in.byte() % 4, "EXT=IDM DFBAT=/w/A.BCH ID=U,P DFMSG2=/w/M", "KVTR", port, text.data(),
                            &number);
        bool untouched = std::all_of(text.begin(), text.end(), [](char c) { return c == 'x'; });
        if (!untouched && std::memchr(text.data(), '\0', text.size()) == nullptr) __builtin_trap();
        break;
      }
    }
  }
  dfif::reset_multi_state();
  DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr);
  g_input = nullptr;
  return 0;
}
