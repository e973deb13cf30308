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

int ask_registry(qvwire::Builder request, QvText volume, QvText library, QvText dir, QvText group,
                 QvText user, qvwire::Message& a) {
  int code = qvaddr::address(request, volume, dir, group, user, library);
  return code != DWG_OK ? code : qvaddr::ask(volume, request, a);
}

}  // namespace

extern "C" {

int32_t _C_PAR01(QvText volume, QvText library, QvText dir, QvText group, QvText user, int32_t* count) {
  QV_ENTER("_C_PAR01");
  if (!count) return DWG_ERR_PARAM;
  *count = 0;
  qvwire::Message a;
  int code = ask_registry(qvwire::Builder::request(qvwire::kParCount), volume, library, dir, group, user, a);
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt) || a.num(0) < 0) return DWG_ERR_SERVER;
  *count = a.num(0);
  return DWG_OK;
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
  qvwire::Builder request = qvwire::Builder::request(qvwire::kParFind);
  int code = qvaddr::address(request, volume, dir, group, user, library);
  if (code != DWG_OK) return code;
  request.num(first).num(last).num(separator).block(padded, sizeof padded);
  qvwire::Message a;
  code = qvaddr::ask(volume, request, a);
  if (code != DWG_OK) return code;
  const std::string& block = a.str(0);
  size_t room = static_cast<size_t>(std::min<int64_t>(int64_t{last} - first + 1, kFindMost));
  if (!a.is(0, qvwire::kBlock) || block.size() % kRegistryRecordBytes != 0 ||
      block.size() / kRegistryRecordBytes > room)
    return DWG_ERR_SERVER;
  if (!block.empty()) std::memcpy(records, block.data(), block.size());
  *count = static_cast<int32_t>(block.size() / kRegistryRecordBytes);
  return DWG_OK;
}

// Operation 1 adds, 2 adds backup copies, 3 changes registrations by id
// and suffix: count records of 340 bytes; results: one 32-bit result a
// record (operation 1: 0 added, 5001 registered already).
int32_t _C_PAR04(QvText volume, QvText library, QvText dir, QvText group, QvText user, int32_t operation,
                 int32_t count, const void* records, void* results) {
  QV_ENTER("_C_PAR04");
  if (!records || count < 1) return DWG_ERR_PARAM;
  qvwire::Builder request = qvwire::Builder::request(qvwire::kParAdd);
  int code = qvaddr::address(request, volume, dir, group, user, library);
  if (code != DWG_OK) return code;
  request.num(operation).block(records, static_cast<size_t>(count) * kRegistryRecordBytes);
  qvwire::Message a;
  code = qvaddr::ask(volume, request, a);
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
  qvwire::Builder request = qvwire::Builder::request(qvwire::kParRekey);
  int code = qvaddr::address(request, volume, dir, group, user, library);
  if (code != DWG_OK) return code;
  request.block(from_key, kDrawingKeyBytes).block(to_key, kDrawingKeyBytes);
  qvwire::Message a;
  code = qvaddr::ask(volume, request, a);
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt) || a.num(0) < 0) return DWG_ERR_SERVER;
  *count = a.num(0);
  return DWG_OK;
}

// A key of 40 bytes: bytes 20 to 39 zero delete by type and process tag, a
// plain key the plain registrations of its drawing; count: how many.
int32_t _C_PAR07(QvText volume, QvText library, QvText dir, QvText group, QvText user, QvText key,
                 int32_t* count) {
  QV_ENTER("_C_PAR07");
  if (!count || !key) return DWG_ERR_PARAM;
  *count = 0;
  qvwire::Builder request = qvwire::Builder::request(qvwire::kParDelete);
  int code = qvaddr::address(request, volume, dir, group, user, library);
  if (code != DWG_OK) return code;
  request.block(key, kDrawingKeyBytes);
  qvwire::Message a;
  code = qvaddr::ask(volume, request, a);
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt) || a.num(0) < 0) return DWG_ERR_SERVER;
  *count = a.num(0);
  return DWG_OK;
}

}  // extern "C"
