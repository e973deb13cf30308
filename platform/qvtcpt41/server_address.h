// Requests of the procedures that address a drawing on a server volume, and
// the one way every procedure asks the server.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_ADDRESS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_ADDRESS_H

#include <cstdint>
#include <string>

#include "platform/qvtcpt41/wire.h"

namespace qvaddr {

// Adds the drawing's address to a request: host, volume directory, group,
// user, model name and the volume's host directory when the host is
// QVLOCAL (mapped through this process's drive table).  0, or 3 when a
// local volume's directory cannot be mapped.
int address(qvwire::Builder& request, const char* host, const char* dir, const char* group,
            const char* user, const char* name);

// The host directory of a volume directory of the local host (through this
// process's drive table), "" for every other host; 0, or 3 when a local
// volume's directory cannot be mapped.
int local_root(const char* host, const char* dir, std::string& root);

// Asks the server for the host: the server's result, or 60 when it cannot
// be reached.
int ask(const char* host, const qvwire::Builder& request, qvwire::Message& answer);

}  // namespace qvaddr

#endif
