// A drawing's short text and application-data tables, and the lists of a
// GX host's group and user, answered by the drawing server.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"

namespace {

// Answers questions about one stored drawing, and lists drawings of a GX host, by sending a single
// request to the drawing server and copying the reply into the caller's memory. Output pointers
// are checked before anything is sent, and error codes from the server are passed on. No state is
// kept between calls.
constexpr size_t kShortTextBytes = 200, kGxRecordBytes = 180, kAplInfoBytes = 20;

// Copies an answer's block of exactly `size` bytes (any size when 0).
int take_block(const qvwire::Message& a, size_t size, void* out) {
  // The size is checked before the copy because out carries no length: where 200 bytes are
  // expected, 199 or 201 are refused and out stays untouched.
  if (!a.is(0, qvwire::kBlock) || (size != 0 && a.str(0).size() != size)) return DWG_ERR_SERVER;
  if (!a.str(0).empty()) std::memcpy(out, a.str(0).data(), a.str(0).size());
  return DWG_OK;
}

}  // namespace

extern "C" {

int32_t _C_DWG18(QvText host, QvText dir, QvText group, QvText user, QvText name, void* record) {
  QV_ENTER("_C_DWG18");
  if (!record) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kShortText, host, dir, group, user, name, a);
  return code != DWG_OK ? code : take_block(a, kShortTextBytes, record);
}

// number is written only on success. The count must fit 16 bits: 32767 passes, while 32768 gives
// DWG_ERR_SERVER instead of wrapping to a negative number.
int32_t _C_APL01(QvText host, QvText dir, QvText group, QvText user, QvText name, int16_t* number) {
  QV_ENTER("_C_APL01");
  if (!number) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kAplCount, host, dir, group, user, name, a);
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt) || a.num(0) < 0 || a.num(0) > INT16_MAX) return DWG_ERR_SERVER;
  *number = static_cast<int16_t>(a.num(0));
  return DWG_OK;
}

// ids: room for as many pairs as _C_APL01 counts.
int32_t _C_APL03(QvText host, QvText dir, QvText group, QvText user, QvText name, void* ids) {
  QV_ENTER("_C_APL03");
  if (!ids) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kAplIds, host, dir, group, user, name, a);
  if (code != DWG_OK) return code;
  // take_block is given size 0 and checks no length, so whole 8-byte pairs are enforced here: 24
  // bytes pass as three pairs, 20 are refused. An empty list succeeds and leaves ids untouched.
  if (!a.is(0, qvwire::kBlock) || a.str(0).size() % 8 != 0) return DWG_ERR_SERVER;
  return take_block(a, 0, ids);
}

int32_t _C_APL07(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t item, void* info) {
  QV_ENTER("_C_APL07");
  if (!info) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kAplItem, host, dir, group, user, name, a,
                                 [&](qvwire::Builder& request) { request.num(item); });
  return code != DWG_OK ? code : take_block(a, kAplInfoBytes, info);
}

// first and last are a 1-based, inclusive range and are only read. count is cleared before the
// range is checked, so a bad range also reports no records.
int32_t _C_DWG01(QvText host, QvText, QvText group, QvText user, QvText pattern, int32_t, int32_t,
                 int32_t* first, int32_t* last, int32_t* count, void* records) {
  QV_ENTER("_C_DWG01");
  if (!first || !last || !count || !records) return DWG_ERR_PARAM;
  *count = 0;
  if (*first < 1 || *last < *first) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask(host,
                         qvwire::Builder::request(qvwire::kGxList)
                             .text(host ? host : "")
                             .text(group ? group : "")
                             .text(user ? user : "")
                             .text(pattern ? pattern : "")
                             .num(*first)
                             .num(*last),
                         a);
  // The end of the list is no failure here: the reply is still unpacked, and the code is returned
  // afterwards so that the caller knows to stop.
  if (code != DWG_OK && code != DWG_ERR_END_OF_LIST) return code;
  // The range sets how many records may be taken: 11 to 20 allows 10, so records needs room for
  // 1800 bytes. An unpacking error takes precedence over the end-of-list code.
  int taken = qvaddr::take_records(a, kGxRecordBytes, static_cast<size_t>(*last - *first + 1), records, count);
  return taken != DWG_OK ? taken : code;
}

}  // extern "C"
