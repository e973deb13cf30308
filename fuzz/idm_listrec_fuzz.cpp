// The records that a drawing server hands back for model lists, short
// texts, directory lists and GX lists, converted from arbitrary bytes: the
// conversions read only the bytes they are given, hand out no password and
// keep every text terminated within its field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "idmsys/idm/model_listrec.h"

namespace {

void check_ext(const IdmModelExt& x) {
  if (x.password[0] != '\0') __builtin_trap();
  if (x.read_status < 1 || x.read_status > 5) __builtin_trap();
  if (strnlen(x.text, sizeof x.text) >= sizeof x.text) __builtin_trap();
  if (strnlen(x.cuserid, sizeof x.cuserid) >= sizeof x.cuserid) __builtin_trap();
  if (strnlen(x.uuserid, sizeof x.uuserid) >= sizeof x.uuserid) __builtin_trap();
  if (x.flags & ~7) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IdmModelS place{};
  place.vol = 1;
  std::memcpy(place.group, "GRP1", 4);
  std::memcpy(place.user, "USR001", 6);
  IdmModelSC where{};
  where.vol = 2;
  std::memcpy(where.path, "C:\\DWG", 6);
  for (bool text : {false, true}) {
    IdmModelX x;
    idm::server_record_to_model(data, size, IDM_REC_X, place, text, &x);
    check_ext(x.x);
    if (strnlen(x.s.name, sizeof x.s.name) > 20) __builtin_trap();
    IdmModelS s;
    idm::server_record_to_model(data, size, IDM_REC_S, place, text, &s);
    IdmModelXC xc;
    idm::client_entry_to_model(data, size, IDM_REC_XC, where, text, &xc);
    check_ext(xc.x);
    if (strnlen(xc.sc.name, sizeof xc.sc.name) > 24) __builtin_trap();
    IdmModelSC sc;
    idm::client_entry_to_model(data, size, IDM_REC_SC, where, text, &sc);
  }
  IdmModelExt e{};
  idm::fill_extension(data, size, idm::kShiftShortText, true, &e);
  check_ext(e);
  IdmModelX g;
  idm::gx_record_to_model(data, size, place, &g);
  if (g.x.password[0] != '\0' || strnlen(g.s.name, sizeof g.s.name) > 20) __builtin_trap();
  return 0;
}
