// Passwords and logons of the drawing server.  A password is kept only as
// a salted yescrypt hash (libxcrypt) and compared in constant time; the
// default logon's password is a token made at start-up and kept in memory
// only; a connection remembers a logon it verified as a keyed digest
// (SipHash-2-4 under a key of this process), never the password itself.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_LOGONS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_LOGONS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace qvserver {

// A yescrypt hash of the password with a fresh salt; cost 0 takes the
// setting QVSERVER_HASH_COST (1 to 11) when it is set, else the library's
// default.  Empty when hashing failed.
std::string hash_password(const std::string& password, unsigned long cost = 0);
// True when the password gives the hash; an empty or malformed hash
// matches nothing.
bool password_matches(const std::string& password, const std::string& hash);

// Equal texts, compared in a time that does not depend on where they differ.
bool same_bytes(std::string_view a, std::string_view b);

// Random bytes from the system; false when none can be had.
bool random_bytes(void* out, size_t n);
// A token of 8 letters and digits, as long as a password may be.
std::string make_token();

// SipHash-2-4 of the data under a 16-byte key.
uint64_t keyed_digest(const uint8_t key[16], std::string_view data);

// Overwrites a text that held a password before it is freed.
void wipe(std::string& secret);

}  // namespace qvserver

#endif
