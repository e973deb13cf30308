// The user, group and privilege registry of a host, answered by the drawing
// server from its bookkeeping: counts and negative codes (-60 when the
// server cannot be reached).  User ids and passwords travel as arguments;
// the server verifies them on every call.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_link.h"

namespace {

constexpr int32_t kNoServer = -60;

int ask_registry(QvText host, const qvwire::Builder& request, qvwire::Message& answer) {
  int code = qvlink::call(host, request, answer);
  return code != DWG_OK ? kNoServer : answer.result;
}

// Copies a text of the answer into a caller's field of `room` bytes (the
// text and its NUL).
void copy_out(const std::string& text, char* out, size_t room) {
  size_t n = std::min(text.size(), room - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// A request that carries a logon: host, directory, user id and password.
qvwire::Builder logon_request(qvwire::Proc proc, QvText host, QvText dir, QvText user_id, QvText password) {
  qvwire::Builder b = qvwire::Builder::request(proc);
  b.text(host).text(dir).text(user_id).text(password);
  return b;
}

// A privilege question: the logon, the kind and the group and user.
qvwire::Builder privilege_request(qvwire::Proc proc, QvText host, QvText dir, QvText user_id,
                                  QvText password, int32_t operation, QvText group, QvText user) {
  qvwire::Builder b = logon_request(proc, host, dir, user_id, password);
  b.num(operation).text(group).text(user);
  return b;
}

// A page of the registry's names: the server's count (or code) and its
// names, copied into the caller's buffer within `wanted` names of `width`
// bytes.
int32_t registry_names(QvText host, const qvwire::Builder& request, int32_t wanted, size_t width,
                       void* names) {
  qvwire::Message a;
  int32_t code = ask_registry(host, request, a);
  if (code <= 0) return code;
  size_t room = wanted > 0 ? static_cast<size_t>(wanted) * width : 0;
  const std::string& block = a.str(0);
  if (!a.is(0, qvwire::kBlock) || block.size() != static_cast<size_t>(code) * width || block.size() > room)
    return kNoServer;
  if (names) std::memcpy(names, block.data(), block.size());
  return code;
}

}  // namespace

extern "C" {

// The flag "1" when the registry requires no logon, "0" when it does.
int32_t _C_RPR01(QvText host, QvText dir, char* flag, void* out1, void* out2) {
  QV_ENTER("_C_RPR01");
  if (!flag) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = ask_registry(host, qvwire::Builder::request(qvwire::kCkHed).text(host).text(dir), a);
  if (code == 0) copy_out(a.str(0), flag, 2);
  return code;
}

// The default logon: the registry's default account (8 characters, blank
// padded) and the token that the server takes as its password while it
// runs.  The two fields are the caller's logon record (9 bytes each).
int32_t _C_RPR02(QvText host, QvText dir, int32_t option, QvText user_id, QvText password,
                 void* out) {
  QV_ENTER("_C_RPR02");
  if (!user_id || !password) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = ask_registry(
      host, qvwire::Builder::request(qvwire::kGtUid).text(host).text(dir).num(option), a);
  if (code == 0) {
    copy_out(a.str(0), const_cast<char*>(user_id), 9);
    copy_out(a.str(1), const_cast<char*>(password), 9);
  }
  return code;
}

#ifndef QVTCPT41_PARTIAL
// 0 and the account's class (its letter) when the logon is valid.
int32_t _C_RPR03(QvText host, QvText dir, QvText user_id, QvText password, int32_t* user_class) {
  QV_ENTER("_C_RPR03");
  qvwire::Message a;
  int code = ask_registry(host, logon_request(qvwire::kFnUid, host, dir, user_id, password), a);
  if (code == 0 && user_class) *user_class = a.num(0);
  return code;
}
#endif

int32_t _C_RPR04(QvText host, QvText dir, QvText user_id, QvText password, int32_t start,
                 int32_t wanted, void* names) {
  QV_ENTER("_C_RPR04");
  return registry_names(host, logon_request(qvwire::kGtGrp, host, dir, user_id, password).num(start).num(wanted),
                        wanted, 4, names);
}

int32_t _C_RPR06(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 int16_t* widths8, void* labels) {
  QV_ENTER("_C_RPR06");
  if (!widths8 || !labels) return DWG_ERR_PARAM;
  qvwire::Message a;
  int32_t code = ask_registry(host, logon_request(qvwire::kCkGrp, host, dir, user_id, password).text(group), a);
  if (code < 0) return code;
  if (!a.is(0, qvwire::kBlock) || !a.is(1, qvwire::kBlock) || a.str(0).size() != 32 || a.str(1).size() != 16)
    return kNoServer;
  for (int i = 0; i < 8; ++i) {
    const auto* w = reinterpret_cast<const uint8_t*>(a.str(0).data()) + 4 * i;
    widths8[i] = static_cast<int16_t>(w[0] | (w[1] << 8));
  }
  std::memcpy(labels, a.str(1).data(), 16);
  return code;
}

int32_t _C_RPR07(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 QvText user) {
  QV_ENTER("_C_RPR07");
  qvwire::Message a;
  return ask_registry(host, logon_request(qvwire::kFnUsr, host, dir, user_id, password).text(group).text(user), a);
}

int32_t _C_RPR08(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 int32_t start, int32_t wanted, void* names) {
  QV_ENTER("_C_RPR08");
  return registry_names(
      host, logon_request(qvwire::kGtUsr, host, dir, user_id, password).text(group).num(start).num(wanted), wanted,
      6, names);
}

// Takes note of the logon for this connection; 0 whether the server could
// verify it or not (then the connection acts for no account).
int32_t _C_RPR09(QvText host, QvText user_id, QvText password) {
  QV_ENTER("_C_RPR09");
  qvwire::Message a;
  return ask_registry(
      host, qvwire::Builder::request(qvwire::kInfUid).text(host).text(user_id).text(password), a);
}

int32_t _C_RPR15(QvText host, QvText dir, QvText user_id, QvText password, int32_t operation,
                 QvText group, QvText user) {
  QV_ENTER("_C_RPR15");
  qvwire::Message a;
  return ask_registry(host,
                      privilege_request(qvwire::kCkPrv, host, dir, user_id, password, operation,
                                        group, user),
                      a);
}

int32_t _C_RPR16(QvText host, QvText dir, QvText user_id, QvText password, int32_t operation,
                 QvText group, QvText user, QvText host2, QvText dir2, QvText group2,
                 QvText user2) {
  QV_ENTER("_C_RPR16");
  qvwire::Message a;
  return ask_registry(host,
                      privilege_request(qvwire::kCkPr2, host, dir, user_id, password, operation,
                                        group, user)
                          .text(host2)
                          .text(dir2)
                          .text(group2)
                          .text(user2),
                      a);
}

}  // extern "C"
