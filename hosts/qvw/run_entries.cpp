// Calling entries of the loaded modules with the script's arguments.
#include "hosts/qvw/run_entries.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace qvw {
namespace {

// Argument kinds: one letter an argument, 'i' a 32-bit integer by value,
// 't' a text room of 260 bytes (a file name) by address; an entry takes
// integers only or one text room.
struct EntryKinds {
  const char* name;
  const char* kinds;
};
// The letters set how many words an entry takes. call_entry passes at most three integers, so a
// longer row needs a larger array and another case there.
constexpr EntryKinds kEntries[] = {
    {"C_parts_initsysr", "i"}, {"C_parts_mbchoose", "i"}, {"C_parts_dsblmenu", "i"},
    {"C_parts_chngmenu", "i"}, {"C_parts_graymenu", "iii"}, {"C_parts_busycurs", "iii"},
    {"C_parts_dspfile", "t"},       {"C_fkap_tglvw", "i"},
    {"C_parts_rmpartmd", "i"},
};

// Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8. The range test matters where long is
// wider than 32 bits.
bool entry_int(const std::string& s, int32_t* out) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  if (s.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool call_entry(void* fn, const std::string& name, const std::vector<std::string>& words, int32_t* result,
                std::string* why, std::vector<std::string>* texts) {
  // A name missing from the table keeps the empty string, so it takes no words and is called
  // without arguments.
  const char* kinds = "";
  for (const EntryKinds& e : kEntries)
    if (name == e.name) kinds = e.kinds;
  const size_t n = std::strlen(kinds);
  if (words.size() != n) {
    *why = name + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
    return false;
  }
  if (std::strcmp(kinds, "t") == 0) {
    char room[kFlutChoiceBytes] = {};
    // Copies at most one byte less than the room, so a longer word is cut and the zeroed room
    // still ends in a zero.
    std::memcpy(room, words[0].data(), std::min(words[0].size(), sizeof room - 1));
    *result = reinterpret_cast<int32_t (*)(char*)>(fn)(room);
    // The entry may have filled the room to its last byte, hence the bounded length.
    if (texts) texts->push_back(std::string(room, strnlen(room, sizeof room)));
    return true;
  }
  int32_t a[3] = {};
  // Every word is converted before the call, so one bad word means the entry does not run at all.
  for (size_t i = 0; i < n; ++i) {
    if (!entry_int(words[i], &a[i])) {
      *why = name + ": '" + words[i] + "' is no integer";
      return false;
    }
  }
  // The cast is all that gives fn its signature; a wrong row in kEntries would call the entry with
  // the wrong arguments unnoticed.
  switch (n) {
    case 0: *result = reinterpret_cast<int32_t (*)()>(fn)(); break;
    case 1: *result = reinterpret_cast<int32_t (*)(int32_t)>(fn)(a[0]); break;
    case 2: *result = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(fn)(a[0], a[1]); break;
    default: *result = reinterpret_cast<int32_t (*)(int32_t, int32_t, int32_t)>(fn)(a[0], a[1], a[2]); break;
  }
  return true;
}

void start_command_context() {
  const char empty[kFlutWildRecordBytes] = {};
  coreutil_host::set_wildcard(0, 6, empty);
  coreutil_host::set_wildcard(1, 6, empty);
}

}  // namespace qvw
