// The parts registry of a library location, answered by the drawing server
// from its bookkeeping: the number of registrations of a library and the
// registrations whose part id and suffix match a key, ten at most a call.
// The library's name travels where a drawing's model name would.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"

namespace {

constexpr size_t kRegistryRecordBytes = 340, kRegistryKeyBytes = 20;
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

}  // extern "C"
