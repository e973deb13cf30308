// The conversation with the translator program: fixed 256-byte requests
// and answers, with data blocks after the list and parameter answers, over
// the socket library of dfif_module.h.  Each exchange prepares its own
// connection (host check, program look-up, start when it does not run or
// answer, a wait, ten connection attempts); the multi-step exchange keeps
// its connection from the start step to the end step.
#ifndef TARVEX_IDMSYS_IDM_TRANSLATOR_DFIF_PROCESS_H
#define TARVEX_IDMSYS_IDM_TRANSLATOR_DFIF_PROCESS_H

#include <cstdint>

#include "platform/wxlsock/wxlsock.h"

extern "C" {

enum {
  DFIF_MESSAGE = 256,       // every request and answer
  DFIF_LIST_BLOCK = 3750,   // 150 names of 25 bytes
  DFIF_LIST_NAMES = 150,
  DFIF_NAME = 25,
  DFIF_PARAM_BLOCK = 4096,  // parameter blocks; the caller's room is one
};

// Names of a transfer file; the list must hold (|last - first| + 1)
// entries of 25 bytes, which is the room: an answer announcing more gives
// 60.  The translator's code, 1, 10 or 60.
int DFIF_dfif_dflist(const char* file, int first, int last, const char* host, char* port, int* count,
                     char* list);
// Default parameters of a module kind into one 4096-byte block.
int DFIF_dfif_dfparam(int kind, const char* host, char* port, char* buffer);
// Option 0 execute, 1 size, 2 version (into *number).
int DFIF_dfif_execute(int option, const char* param, const char* host, char* port, int* number);
// Step 0 start (with the command text), 1 interchange, 2 end; text gets at
// most 20 characters and a NUL.
int DFIF_dfif_execmulti(int step, const char* command, const char* host, char* port, char* text, int* number);
// Asks a running program to end: 0 ended or none runs, 60 failure.
int DFIF_dfif_term(const char* host, char* port);

// 0 accepted (connection host written), 1 another machine, -1 error.
int chkhname(const char* host, char* connection_host, char* port);
// 0 when the running program answers the check, -1 otherwise.
int chksess(const char* connection_host, const char* port);

}  // extern "C"

namespace dfif {

// Stands in for the translator's side in tests and the fuzzer: while set,
// connect, send, receive and close go to these calls instead of the socket
// library, and the program look-up and start to the last two.  Null
// members keep the real call.
struct PeerSeam {
  int (*connect)(void* ctx, const char* host, const char* port, WxlHandle* handle);
  int16_t (*send)(void* ctx, int32_t length, const char* buffer, WxlHandle handle);
  int16_t (*recv)(void* ctx, int32_t* length, char* buffer, WxlHandle handle);
  void (*close)(void* ctx, WxlHandle handle);
  int (*find_process)(void* ctx);  // 0 runs, 1 none, -1 failed
  int (*spawn)(void* ctx, char* port);
  void* ctx;
};
void set_peer_seam(const PeerSeam* seam);
const PeerSeam* peer_seam();

// The multi-step state (for the tests and the fuzzer).
bool multi_running();
int multi_count();
void reset_multi_state();

// The command text as the trace shows it: the password after "ID=user,"
// left out.
void hide_password(const char* command, char* out, int size);

}  // namespace dfif

#endif
