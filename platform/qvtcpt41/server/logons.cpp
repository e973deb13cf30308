/*
 * Hashes and checks passwords with libxcrypt, draws random tokens and computes SipHash-2-4
 * digests. hash_password makes a salted text that password_matches later uses as its own setting,
 * so salt and cost need no separate storage. Failures come back as an empty string or false, which
 * callers must test before using a result.
 */
#include "platform/qvtcpt41/server/logons.h"

#include <crypt.h>
#include <string.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace qvserver {

namespace {

// The yescrypt prefix of libxcrypt.
constexpr const char* kYescrypt = "$y$";

// b must lie between 1 and 63, since a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void sip_round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
  v0 += v1;
  v1 = rotl(v1, 13);
  v1 ^= v0;
  v0 = rotl(v0, 32);
  v2 += v3;
  v3 = rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = rotl(v1, 17);
  v1 ^= v2;
  v2 = rotl(v2, 32);
}

// Builds the value byte by byte, lowest first, so digests do not depend on the machine's byte
// order and p needs no alignment.
uint64_t load64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

// The default cost takes 16 MB and tens of milliseconds a hash, which is
// right for a server; stores made by the hundred for tests set a low one.
static unsigned long configured_cost() {
  const char* text = std::getenv("QVSERVER_HASH_COST");
  if (!text || !*text) return 0;
  char* end = nullptr;
  unsigned long cost = std::strtoul(text, &end, 10);
  // The whole text must be a number in range: "8x" or "12" gives 0, the library's default.
  return *end == '\0' && cost >= 1 && cost <= 11 ? cost : 0;
}

std::string hash_password(const std::string& password, unsigned long cost) {
  if (cost == 0) cost = configured_cost();
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  // No random bytes given: libxcrypt takes them from the system itself.
  if (!crypt_gensalt_rn(kYescrypt, cost, nullptr, 0, setting, sizeof setting)) return {};
  auto data = std::make_unique<crypt_data>();
  std::string out;
  // crypt_rn needs zeroed working data, which make_unique provides. The result points into that
  // data, so it is copied before the data is wiped; the "$" test rejects failure texts, which
  // start with "*".
  const char* hash = crypt_rn(password.c_str(), setting, data.get(), sizeof *data);
  if (hash && hash[0] == '$') out = hash;
  explicit_bzero(data.get(), sizeof *data);
  return out;
}

bool password_matches(const std::string& password, const std::string& hash) {
  if (hash.empty() || hash[0] != '$') return false;
  auto data = std::make_unique<crypt_data>();
  // The stored hash carries its method, cost and salt, so the same password yields the same text
  // again. The comparison must precede the wipe, because again points into data.
  const char* again = crypt_rn(password.c_str(), hash.c_str(), data.get(), sizeof *data);
  bool same = again && again[0] == '$' && same_bytes(again, hash);
  explicit_bzero(data.get(), sizeof *data);
  return same;
}

bool same_bytes(std::string_view a, std::string_view b) {
  // The length is not secret (a hash's length is fixed by its method).
  if (a.size() != b.size()) return false;
  // Differences are gathered over the full length instead of returning at the first one, which
  // would reveal its position through timing.
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool random_bytes(void* out, size_t n) {
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    // getrandom may deliver fewer bytes than asked or be interrupted, hence the loop. On false the
    // buffer may be partly filled and must not be used.
    ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

std::string make_token() {
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  constexpr unsigned kLetters = sizeof kAlphabet - 1;  // 56
  std::string token;
  // Skipped bytes can leave a batch short of eight characters, so another batch is drawn; an empty
  // token means that the system gave no random bytes.
  while (token.size() < 8) {
    uint8_t b[16];
    if (!random_bytes(b, sizeof b)) return {};
    for (uint8_t c : b)
      // Bytes above the last whole multiple of the alphabet would favour
      // its first letters.
      if (c < 256 - 256 % kLetters && token.size() < 8) token.push_back(kAlphabet[c % kLetters]);
  }
  return token;
}

uint64_t keyed_digest(const uint8_t key[16], std::string_view data) {
  uint64_t k0 = load64(key), k1 = load64(key + 8);
  uint64_t v0 = 0x736f6d6570736575ULL ^ k0, v1 = 0x646f72616e646f6dULL ^ k1;
  uint64_t v2 = 0x6c7967656e657261ULL ^ k0, v3 = 0x7465646279746573ULL ^ k1;
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  size_t n = data.size(), whole = n - n % 8;
  for (size_t i = 0; i < whole; i += 8) {
    uint64_t m = load64(p + i);
    v3 ^= m;
    sip_round(v0, v1, v2, v3);
    sip_round(v0, v1, v2, v3);
    v0 ^= m;
  }
  // The last word holds the length's low byte on top and the leftover bytes below: 11 bytes make
  // one full word, then three bytes with 11 in the top byte. It is mixed in even when nothing is
  // left over.
  uint64_t last = static_cast<uint64_t>(n & 0xFF) << 56;
  for (size_t i = 0; i < n % 8; ++i) last |= static_cast<uint64_t>(p[whole + i]) << (8 * i);
  v3 ^= last;
  sip_round(v0, v1, v2, v3);
  sip_round(v0, v1, v2, v3);
  v0 ^= last;
  v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) sip_round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

void wipe(std::string& secret) {
  // Overwriting comes before clear, which by itself would leave the characters in the buffer;
  // explicit_bzero is not optimised away.
  if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace qvserver
