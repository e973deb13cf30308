// The library's side of the wire: one connection to the drawing server
// qvserverd for each host this process speaks to, made at the first call
// for the host and ended by _C_CTL03 or when the server goes away.  The
// start of the transport (_C_DLL16) starts the server when none answers.
//
// Settings (envlib module "QVSERVER", each overridable from the
// environment):
//   QVSERVERSOCKET  the server's socket; default qvserver.sock in the
//                   directory tarvex of $XDG_RUNTIME_DIR, else in tarvex-UID
//                   of the temporary directory; that directory must be the
//                   user's own with mode 0700
//   QVSERVERD       the server program, an absolute path; default qvserverd
//                   in the bin folder beside this library's folder (never
//                   looked up on PATH or in the current directory)
//   QVSERVERROOT    the store of a server started here; default
//                   tarvex/qvserver in $XDG_DATA_HOME, else ~/.local/share
// The wait for a server started here goes through the service layer's
// clock seam when the calling process has it (SYS_clock_*, found by name),
// else through the real clock.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_LINK_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_LINK_H

#include <string>

#include "platform/qvtcpt41/wire.h"

namespace qvlink {

// The local host, whose client files and general files this library serves
// itself.
bool is_local_host(const char* host);

// Sends a request on the host's connection and reads its answer: 0, or 60
// when no server can be reached or the connection broke (the connection is
// then dropped, and the next call makes a new one).  A call never starts a
// server: one that has ended is not replaced behind the caller's back by
// one on another store.
int call(const char* host, const qvwire::Builder& request, qvwire::Message& answer);

// 0 when a server answers, started here when none did; else 60.
int ensure_server();

// Ends this process's connection to the host (its open files and locks on
// the server end with it).
void drop(const char* host);

}  // namespace qvlink

#endif
