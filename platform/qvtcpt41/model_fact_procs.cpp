// Facts of a group and user of a volume and of one drawing, answered by the
// drawing server.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"

namespace {

// Entries of _C_DWG16's user list: 8 bytes each, 192 at most.
constexpr size_t kFchk2Entry = 8;
constexpr size_t kFchk2Entries = 192;
// Width of a name in the request; an entry's last two bytes stay behind.
constexpr size_t kUserWidth = 6;

}  // namespace

extern "C" {

int32_t _C_DWG09(QvText host, QvText dir, QvText group, QvText user, int16_t* state) {
  QV_ENTER("_C_DWG09");
  if (!state) return DWG_ERR_PARAM;
  qvwire::Message a;
  // The cell is written on failure too: 0 unless the call succeeds with an integer first value.
  // The cap comes before the narrowing, so 40000 models give 32767 and not a negative number.
  int code = qvaddr::ask_drawing(qvwire::kDwgFchk, host, dir, group, user, "", a);
  *state = static_cast<int16_t>(code == DWG_OK && a.is(0, qvwire::kInt) ? std::min(a.num(0), int32_t{INT16_MAX}) : 0);
  return code;
}

int32_t _C_DWG16(QvText host, QvText dir, QvText group, void* buffer, void* buffer2) {
  QV_ENTER("_C_DWG16");
  if (!buffer || !buffer2) return DWG_ERR_PARAM;
  const char* entries = static_cast<const char*>(buffer);
  std::string users;
  size_t n = 0;
  // The bound is tested before the entry is read, so a full list of 192 needs no zero entry behind
  // it.
  for (; n < kFchk2Entries && entries[n * kFchk2Entry] != '\0'; ++n) {
    // The length stops at six bytes, so a name that fills its field never runs into the bytes
    // behind it. Padding gives fixed steps: three users make 18 bytes.
    std::string name(entries + n * kFchk2Entry, strnlen(entries + n * kFchk2Entry, kUserWidth));
    name.resize(kUserWidth, ' ');
    users += name;
  }
  std::string root;
  int code = qvaddr::local_root(host, dir, root);
  if (code != DWG_OK) return code;
  qvwire::Message a;
  code = qvaddr::ask(host,
                     qvwire::Builder::request(qvwire::kDwgFchk2)
                         .text(host)
                         .text(dir)
                         .text(group)
                         .text(root)
                         .block(users.data(), users.size()),
                     a);
  if (code != DWG_OK) return code;
  // One 32-bit count per entry sent, in the same order: three users need exactly 12 bytes. Any
  // other size is refused before the copy, which leaves buffer2 untouched.
  if (!a.is(0, qvwire::kBlock) || a.str(0).size() != n * 4) return DWG_ERR_SERVER;
  std::memcpy(buffer2, a.str(0).data(), n * 4);
  return DWG_OK;
}

int32_t _C_DWG22(QvText host, QvText dir, QvText group, QvText user, int32_t* counts2) {
  QV_ENTER("_C_DWG22");
  if (!counts2) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kDwgCount, host, dir, group, user, "", a);
  // A group and user without models still get their counts, so the limit arrives along with the
  // not-found code. Other codes leave counts2 as it was.
  if ((code == DWG_OK || code == DWG_ERR_FILE_NOT_FOUND) && a.is(1, qvwire::kInt)) {
    counts2[0] = a.num(0);
    counts2[1] = a.num(1);
  }
  return code;
}

#ifndef QVTCPT41_PARTIAL
int32_t _C_DWG24(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int16_t* kind_version2, int16_t* third) {
  QV_ENTER("_C_DWG24");
  if (!kind_version2 || !third) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kDwgVersion, host, dir, group, user, name, a);
  if (code != DWG_OK) return code;
  // Tested before the first store, so a refused answer changes neither output.
  if (!a.is(2, qvwire::kInt)) return DWG_ERR_SERVER;
  kind_version2[0] = static_cast<int16_t>(a.num(0));
  kind_version2[1] = static_cast<int16_t>(a.num(1));
  *third = static_cast<int16_t>(a.num(2));
  return DWG_OK;
}
#endif

}  // extern "C"
