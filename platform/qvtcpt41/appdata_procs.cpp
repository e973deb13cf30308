// Reading, replacing and removing the application-data tables of drawings
// on server volumes, and the streams over one table.  A stream opened for
// reading holds the whole table, fetched at the open; one opened for
// writing collects its bytes and replaces the table when it is closed.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"

namespace {

// A read asks for pieces of at most this size; the server answers no more.
constexpr int32_t kAplPiece = 1 << 20;
constexpr int32_t kAplStreamRead = 1, kAplStreamWrite = 2;

int ask_table(qvwire::Builder request, QvText host, QvText dir, QvText group, QvText user, QvText name,
              int32_t id, qvwire::Message& a, const std::function<void(qvwire::Builder&)>& more) {
  int code = qvaddr::address(request, host, dir, group, user, name);
  if (code != DWG_OK) return code;
  request.num(id);
  more(request);
  return qvaddr::ask(host, request, a);
}

// Reads up to length bytes of the table from offset.
int read_piece(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id, int32_t offset,
               int32_t length, std::string& out) {
  qvwire::Message a;
  int code = ask_table(qvwire::Builder::request(qvwire::kAplRead), host, dir, group, user, name, id, a,
                       [&](qvwire::Builder& r) { r.num(offset).num(length); });
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kBlock) || a.str(0).size() > static_cast<size_t>(length)) return DWG_ERR_SERVER;
  out = a.str(0);
  return DWG_OK;
}

struct AplStream {
  int32_t direction = 0;
  std::string host, dir, group, user, name;
  int32_t id = 0;
  std::string bytes;
  size_t at = 0;
};

std::mutex g_apl_mutex;
std::map<int16_t, AplStream> g_apl_streams;

// A free 16-bit handle (0 when every one is taken).
int16_t free_handle() {
  for (int16_t h = 1; h > 0; ++h)
    if (!g_apl_streams.count(h)) return h;
  return 0;
}

std::string text_of(QvText t) { return t ? std::string(t) : std::string(); }

}  // namespace

extern "C" {

int32_t _C_APL04(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id, int32_t offset,
                 int32_t length, void* buffer, int32_t* count) {
  QV_ENTER("_C_APL04");
  if (!buffer || !count) return DWG_ERR_PARAM;
  *count = 0;
  if (id < 0 || offset < 0 || length < 0) return DWG_ERR_PARAM;
  std::string got;
  int32_t done = 0;
  for (;;) {
    int32_t want = std::min(length - done, kAplPiece);
    int code = read_piece(host, dir, group, user, name, id, offset + done, want, got);
    if (code != DWG_OK) return code;
    if (!got.empty()) std::memcpy(static_cast<char*>(buffer) + done, got.data(), got.size());
    done += static_cast<int32_t>(got.size());
    if (static_cast<int32_t>(got.size()) < want || done == length) break;
  }
  *count = done;
  return DWG_OK;
}

int32_t _C_APL05(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id, int32_t length,
                 const void* buffer, int32_t mode) {
  QV_ENTER("_C_APL05");
  if (id < 0 || length < 0 || (length > 0 && !buffer)) return DWG_ERR_PARAM;
  qvwire::Message a;
  return ask_table(qvwire::Builder::request(qvwire::kAplPut), host, dir, group, user, name, id, a,
                   [&](qvwire::Builder& r) { r.num(mode).block(buffer, static_cast<size_t>(length)); });
}

int32_t _C_APL06(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id) {
  QV_ENTER("_C_APL06");
  if (id < 0) return DWG_ERR_PARAM;
  qvwire::Message a;
  return ask_table(qvwire::Builder::request(qvwire::kAplDelete), host, dir, group, user, name, id, a,
                   [](qvwire::Builder&) {});
}

// a: 1 reads the table, 2 writes it anew; b and c are 0.
int32_t _C_APL08(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t record_id, int32_t a,
                 int32_t, int32_t, int16_t* stream) {
  QV_ENTER("_C_APL08");
  if (!stream) return DWG_ERR_PARAM;
  *stream = 0;
  if (record_id < 0 || (a != kAplStreamRead && a != kAplStreamWrite)) return DWG_ERR_PARAM;
  AplStream s;
  s.direction = a;
  s.host = text_of(host);
  s.dir = text_of(dir);
  s.group = text_of(group);
  s.user = text_of(user);
  s.name = text_of(name);
  s.id = record_id;
  if (a == kAplStreamRead) {
    for (std::string got;;) {
      int code = read_piece(host, dir, group, user, name, record_id, static_cast<int32_t>(s.bytes.size()),
                            kAplPiece, got);
      if (code != DWG_OK) return code;
      s.bytes += got;
      if (static_cast<int32_t>(got.size()) < kAplPiece) break;
    }
  }
  std::lock_guard<std::mutex> hold(g_apl_mutex);
  int16_t h = free_handle();
  if (h == 0) return DWG_ERR_NO_MEMORY;
  g_apl_streams.emplace(h, std::move(s));
  *stream = h;
  return DWG_OK;
}

int32_t _C_APL09(int32_t stream, void* buffer, int32_t length, int32_t* count) {
  QV_ENTER("_C_APL09");
  if (!count) return DWG_ERR_PARAM;
  *count = 0;
  std::lock_guard<std::mutex> hold(g_apl_mutex);
  auto it = g_apl_streams.find(static_cast<int16_t>(stream));
  if (it == g_apl_streams.end() || it->second.direction != kAplStreamRead || length < 0 || (length > 0 && !buffer))
    return DWG_ERR_PARAM;
  AplStream& s = it->second;
  size_t n = std::min(static_cast<size_t>(length), s.bytes.size() - std::min(s.at, s.bytes.size()));
  if (n) std::memcpy(buffer, s.bytes.data() + s.at, n);
  s.at += n;
  *count = static_cast<int32_t>(n);
  return DWG_OK;
}

int32_t _C_APL10(int32_t stream, const void* buffer, int32_t length) {
  QV_ENTER("_C_APL10");
  std::lock_guard<std::mutex> hold(g_apl_mutex);
  auto it = g_apl_streams.find(static_cast<int16_t>(stream));
  if (it == g_apl_streams.end() || it->second.direction != kAplStreamWrite || length < 0 || (length > 0 && !buffer))
    return DWG_ERR_PARAM;
  AplStream& s = it->second;
  if (s.bytes.size() + static_cast<size_t>(length) > INT32_MAX) return DWG_ERR_OVERFLOW;
  if (s.at < s.bytes.size()) {
    size_t over = std::min(static_cast<size_t>(length), s.bytes.size() - s.at);
    s.bytes.replace(s.at, over, static_cast<const char*>(buffer), static_cast<size_t>(length));
  } else {
    s.bytes.resize(s.at);
    s.bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(length));
  }
  s.at += static_cast<size_t>(length);
  return DWG_OK;
}

// origin 0 the start, 1 the position, 2 the end; never before the start.
int32_t _C_APL11(int32_t stream, int32_t origin, int32_t offset, int32_t* position) {
  QV_ENTER("_C_APL11");
  if (!position) return DWG_ERR_PARAM;
  std::lock_guard<std::mutex> hold(g_apl_mutex);
  auto it = g_apl_streams.find(static_cast<int16_t>(stream));
  if (it == g_apl_streams.end() || origin < 0 || origin > 2) return DWG_ERR_PARAM;
  AplStream& s = it->second;
  int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(s.at) : static_cast<int64_t>(s.bytes.size());
  int64_t to = base + offset;
  if (to < 0 || to > INT32_MAX) return DWG_ERR_PARAM;
  s.at = static_cast<size_t>(to);
  *position = static_cast<int32_t>(to);
  return DWG_OK;
}

int32_t _C_APL12(int32_t stream, int32_t* status) {
  QV_ENTER("_C_APL12");
  if (!status) return DWG_ERR_PARAM;
  *status = 0;
  AplStream s;
  {
    std::lock_guard<std::mutex> hold(g_apl_mutex);
    auto it = g_apl_streams.find(static_cast<int16_t>(stream));
    if (it == g_apl_streams.end()) return DWG_ERR_PARAM;
    s = std::move(it->second);
    g_apl_streams.erase(it);
  }
  if (s.direction != kAplStreamWrite) return DWG_OK;
  return _C_APL05(s.host.c_str(), s.dir.c_str(), s.group.c_str(), s.user.c_str(), s.name.c_str(), s.id,
                  static_cast<int32_t>(s.bytes.size()), s.bytes.data(), 0);
}

}  // extern "C"
