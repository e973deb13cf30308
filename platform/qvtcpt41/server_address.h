// Requests of the procedures that address a drawing on a server volume,
// the one way every procedure asks the server, and the taking of the
// records an answer carries.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_ADDRESS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_ADDRESS_H

#include <cstdint>
#include <functional>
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

// Asks the drawing's host about a drawing: the procedure's request with
// the drawing's address, then the fields `more` adds (none without it).
// The code of address when the address cannot be made, else that of ask.
int ask_drawing(qvwire::Proc proc, const char* host, const char* dir, const char* group, const char* user,
                const char* name, qvwire::Message& answer,
                const std::function<void(qvwire::Builder&)>& more = nullptr);

// Takes an answer's block of whole records of `size` bytes, `room` of them
// at the most: copied into records, their number into *count.  0, the
// server's error when the block is no such thing, or the parameter error
// when it holds records and records is null.
int take_records(const qvwire::Message& answer, size_t size, size_t room, void* records, int32_t* count);

}  // namespace qvaddr

#endif
