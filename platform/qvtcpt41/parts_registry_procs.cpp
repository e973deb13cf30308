// The parts registry of a library location, answered by the drawing server
// from its bookkeeping: the number of registrations of a library, the
// registrations whose part id and suffix match a key, ten at most a call,
// and the registrations added, changed, re-keyed and deleted.  The
// library's name travels where a drawing's model name would.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"

namespace {

constexpr size_t kRegistryRecordBytes = 340, kRegistryKeyBytes = 20, kDrawingKeyBytes = 40;
constexpr int32_t kFindMost = 10;

// The number of registrations an answer carries.
int take_count(const qvwire::Message& a, int32_t* count) {
  if (!a.is(0, qvwire::kInt) || a.num(0) < 0) return DWG_ERR_SERVER;
  *count = a.num(0);
  return DWG_OK;
}

}  // namespace

extern "C" {

int32_t _C_PAR01(QvText volume, QvText library, QvText dir, QvText group, QvText user, int32_t* count) {
  QV_ENTER("_C_PAR01");
  if (!count) return DWG_ERR_PARAM;
  *count = 0;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kParCount, volume, dir, group, user, library, a);
  return code != DWG_OK ? code : take_count(a, count);
}

// key: 16 bytes of part id and 4 of suffix (a shorter text is blank
// padded); records: room for last - first + 1 records, ten at most.
int32_t _C_PAR02(QvText volume, QvText library, QvText dir, QvText group, QvText user, int32_t first,
                 int32_t last, int32_t separator, QvText key, int32_t* count, void* records) {
  QV_ENTER("_C_PAR02");
  if (!count || !records || !key) return DWG_ERR_PARAM;
  *count = 0;
  if (first < 1 || last < first) return DWG_ERR_PARAM;
  char padded[kRegistryKeyBytes];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, key, strnlen(key, sizeof padded));
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kParFind, volume, dir, group, user, library, a, [&](qvwire::Builder& request) {
    request.num(first).num(last).num(separator).block(padded, sizeof padded);
  });
  if (code != DWG_OK) return code;
  size_t room = static_cast<size_t>(std::min<int64_t>(int64_t{last} - first + 1, kFindMost));
  return qvaddr::take_records(a, kRegistryRecordBytes, room, records, count);
}

// Operation 1 adds, 2 adds backup copies, 3 changes registrations by id
// and suffix: count records of 340 bytes; results: one 32-bit result a
// record (operation 1: 0 added, 5001 registered already).
int32_t _C_PAR04(QvText volume, QvText library, QvText dir, QvText group, QvText user, int32_t operation,
                 int32_t count, const void* records, void* results) {
  QV_ENTER("_C_PAR04");
  if (!records || count < 1) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kParAdd, volume, dir, group, user, library, a, [&](qvwire::Builder& request) {
    request.num(operation).block(records, static_cast<size_t>(count) * kRegistryRecordBytes);
  });
  if (code != DWG_OK) return code;
  const std::string& codes = a.str(0);
  if (!a.is(0, qvwire::kBlock) || codes.size() != static_cast<size_t>(count) * 4) return DWG_ERR_SERVER;
  for (int32_t i = 0; results && i < count; ++i) {
    uint32_t c = 0;
    for (int b = 0; b < 4; ++b) c |= static_cast<uint32_t>(static_cast<unsigned char>(codes[4 * i + b])) << (8 * b);
    static_cast<int32_t*>(results)[i] = static_cast<int32_t>(c);
  }
  return DWG_OK;
}

// Keys of 40 bytes (zeros allowed): the registrations keyed with from_key
// get to_key (all zeros: the plain key of the drawing in from_key's bytes
// 20 to 39); count: how many.
int32_t _C_PAR06(QvText volume, QvText library, QvText dir, QvText group, QvText user, QvText from_key,
                 QvText to_key, int32_t* count) {
  QV_ENTER("_C_PAR06");
  if (!count || !from_key || !to_key) return DWG_ERR_PARAM;
  *count = 0;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(
      qvwire::kParRekey, volume, dir, group, user, library, a,
      [&](qvwire::Builder& request) { request.block(from_key, kDrawingKeyBytes).block(to_key, kDrawingKeyBytes); });
  return code != DWG_OK ? code : take_count(a, count);
}

// A key of 40 bytes: bytes 20 to 39 zero delete by type and process tag, a
// plain key the plain registrations of its drawing; count: how many.
int32_t _C_PAR07(QvText volume, QvText library, QvText dir, QvText group, QvText user, QvText key,
                 int32_t* count) {
  QV_ENTER("_C_PAR07");
  if (!count || !key) return DWG_ERR_PARAM;
  *count = 0;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kParDelete, volume, dir, group, user, library, a,
                                 [&](qvwire::Builder& request) { request.block(key, kDrawingKeyBytes); });
  return code != DWG_OK ? code : take_count(a, count);
}

}  // extern "C"
