// Reading, replacing and removing the application-data tables of drawings
// on server volumes and of drawing files in operating-system directories,
// and the streams over one table.  The drawing server reads and rewrites
// the tables of both, a local file's in the directory this library maps.
// A stream opened for reading holds the whole table, fetched at the open;
// one opened for writing collects its bytes and replaces the table when it
// is closed.
#include <algorithm>
#include <cstring>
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
constexpr size_t kFileAplInfoBytes = 20, kAplIdPairBytes = 8;

std::string text_of(QvText t) { return t ? std::string(t) : std::string(); }

// Where a table lives: a stored drawing (host, volume directory, group,
// user, model name) or a drawing file (host, directory, file name).
struct TableAt {
  bool file = false;
  std::string host, dir, group, user, name;

  static TableAt drawing(QvText host, QvText dir, QvText group, QvText user, QvText name) {
    return TableAt{false, text_of(host), text_of(dir), text_of(group), text_of(user), text_of(name)};
  }
  static TableAt drawing_file(QvText host, QvText dir, QvText file) {
    return TableAt{true, text_of(host), text_of(dir), "", "", text_of(file)};
  }

  // Asks the server: the request of the drawing's or the file's procedure
  // with the address, then the fields `more` adds.
  template <class More>
  int ask(qvwire::Proc drawing_proc, qvwire::Proc file_proc, qvwire::Message& a, More more) const {
    if (!file)
      return qvaddr::ask_drawing(drawing_proc, host.c_str(), dir.c_str(), group.c_str(), user.c_str(), name.c_str(),
                                 a, more);
    std::string root;
    int code = qvaddr::local_root(host.c_str(), dir.c_str(), root);
    if (code != DWG_OK) return code;
    qvwire::Builder request = qvwire::Builder::request(file_proc);
    request.text(host).text(dir).text(name).text(root);
    more(request);
    return qvaddr::ask(host.c_str(), request, a);
  }
};

// Reads up to length bytes of a table from offset.
int read_piece(const TableAt& at, int32_t id, int32_t offset, int32_t length, std::string& out) {
  qvwire::Message a;
  int code = at.ask(qvwire::kAplRead, qvwire::kFileAplRead, a,
                    [&](qvwire::Builder& r) { r.num(id).num(offset).num(length); });
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kBlock) || a.str(0).size() > static_cast<size_t>(length)) return DWG_ERR_SERVER;
  out = a.str(0);
  return DWG_OK;
}

// Reads length bytes from offset in pieces the server answers, fewer at
// the end of the table.
int read_table(const TableAt& at, int32_t id, int32_t offset, int32_t length, void* buffer, int32_t* count) {
  if (!buffer || !count) return DWG_ERR_PARAM;
  *count = 0;
  if (id < 0 || offset < 0 || length < 0) return DWG_ERR_PARAM;
  std::string got;
  int32_t done = 0;
  for (;;) {
    int32_t want = std::min(length - done, kAplPiece);
    int code = read_piece(at, id, offset + done, want, got);
    if (code != DWG_OK) return code;
    if (!got.empty()) std::memcpy(static_cast<char*>(buffer) + done, got.data(), got.size());
    done += static_cast<int32_t>(got.size());
    if (static_cast<int32_t>(got.size()) < want || done == length) break;
  }
  *count = done;
  return DWG_OK;
}

// mode 0 replaces the table, 1 appends to it.
int put_table(const TableAt& at, int32_t id, int32_t length, const void* buffer, int32_t mode) {
  if (id < 0 || length < 0 || (length > 0 && !buffer)) return DWG_ERR_PARAM;
  qvwire::Message a;
  return at.ask(qvwire::kAplPut, qvwire::kFileAplPut, a,
                [&](qvwire::Builder& r) { r.num(id).num(mode).block(buffer, static_cast<size_t>(length)); });
}

int delete_table(const TableAt& at, int32_t id) {
  if (id < 0) return DWG_ERR_PARAM;
  qvwire::Message a;
  return at.ask(qvwire::kAplDelete, qvwire::kFileAplDelete, a, [&](qvwire::Builder& r) { r.num(id); });
}

// The (id, size) pairs of a drawing file's tables.
int file_table_ids(const TableAt& at, std::string& pairs) {
  qvwire::Message a;
  int code = at.ask(qvwire::kAplIds, qvwire::kFileAplIds, a, [](qvwire::Builder&) {});
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kBlock) || a.str(0).size() % kAplIdPairBytes != 0) return DWG_ERR_SERVER;
  pairs = a.str(0);
  return DWG_OK;
}

struct AplStream {
  int32_t direction = 0;
  TableAt at;
  int32_t id = 0;
  std::string bytes;
  size_t at_byte = 0;
};

std::mutex g_apl_mutex;
std::map<int16_t, AplStream> g_apl_streams;

// A free 16-bit handle (0 when every one is taken).
int16_t free_handle() {
  for (int16_t h = 1; h > 0; ++h)
    if (!g_apl_streams.count(h)) return h;
  return 0;
}

// a: 1 reads the table, 2 writes it anew.
int open_stream(const TableAt& at, int32_t record_id, int32_t a, int16_t* stream) {
  if (!stream) return DWG_ERR_PARAM;
  *stream = 0;
  if (record_id < 0 || (a != kAplStreamRead && a != kAplStreamWrite)) return DWG_ERR_PARAM;
  AplStream s;
  s.direction = a;
  s.at = at;
  s.id = record_id;
  if (a == kAplStreamRead) {
    for (std::string got;;) {
      int code = read_piece(at, record_id, static_cast<int32_t>(s.bytes.size()), kAplPiece, got);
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

}  // namespace

extern "C" {

int32_t _C_APL04(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id, int32_t offset,
                 int32_t length, void* buffer, int32_t* count) {
  QV_ENTER("_C_APL04");
  return read_table(TableAt::drawing(host, dir, group, user, name), id, offset, length, buffer, count);
}

int32_t _C_APL05(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id, int32_t length,
                 const void* buffer, int32_t mode) {
  QV_ENTER("_C_APL05");
  return put_table(TableAt::drawing(host, dir, group, user, name), id, length, buffer, mode);
}

int32_t _C_APL06(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id) {
  QV_ENTER("_C_APL06");
  return delete_table(TableAt::drawing(host, dir, group, user, name), id);
}

// a: 1 reads the table, 2 writes it anew; b and c are 0.
int32_t _C_APL08(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t record_id, int32_t a,
                 int32_t, int32_t, int16_t* stream) {
  QV_ENTER("_C_APL08");
  return open_stream(TableAt::drawing(host, dir, group, user, name), record_id, a, stream);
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
  size_t n = std::min(static_cast<size_t>(length), s.bytes.size() - std::min(s.at_byte, s.bytes.size()));
  if (n) std::memcpy(buffer, s.bytes.data() + s.at_byte, n);
  s.at_byte += n;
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
  if (s.at_byte < s.bytes.size()) {
    size_t over = std::min(static_cast<size_t>(length), s.bytes.size() - s.at_byte);
    s.bytes.replace(s.at_byte, over, static_cast<const char*>(buffer), static_cast<size_t>(length));
  } else {
    s.bytes.resize(s.at_byte);
    s.bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(length));
  }
  s.at_byte += static_cast<size_t>(length);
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
  int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(s.at_byte) : static_cast<int64_t>(s.bytes.size());
  int64_t to = base + offset;
  if (to < 0 || to > INT32_MAX) return DWG_ERR_PARAM;
  s.at_byte = static_cast<size_t>(to);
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
  return put_table(s.at, s.id, static_cast<int32_t>(s.bytes.size()), s.bytes.data(), 0);
}

// Drawing files in directories: the same on (host, directory, file name).

int32_t _C_APLC01(QvText host, QvText dir, QvText file, int16_t* number) {
  QV_ENTER("_C_APLC01");
  if (!number) return DWG_ERR_PARAM;
  *number = 0;
  qvwire::Message a;
  int code = TableAt::drawing_file(host, dir, file).ask(qvwire::kAplCount, qvwire::kFileAplCount, a,
                                                         [](qvwire::Builder&) {});
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt) || a.num(0) < 0 || a.num(0) > INT16_MAX) return DWG_ERR_SERVER;
  *number = static_cast<int16_t>(a.num(0));
  return DWG_OK;
}

// The stored length of one table; 47 when the file has none of that id.
int32_t _C_APLC02(QvText host, QvText dir, QvText file, int32_t id, int32_t* length) {
  QV_ENTER("_C_APLC02");
  if (!length) return DWG_ERR_PARAM;
  *length = 0;
  std::string pairs;
  int code = file_table_ids(TableAt::drawing_file(host, dir, file), pairs);
  if (code != DWG_OK) return code;
  for (size_t at = 0; at < pairs.size(); at += kAplIdPairBytes) {
    int32_t pair[2];
    std::memcpy(pair, pairs.data() + at, sizeof pair);
    if (pair[0] == id) {
      *length = pair[1];
      return DWG_OK;
    }
  }
  return DWG_ERR_NO_DATA;
}

// ids: room for as many (id, size) pairs as _C_APLC01 counts.
int32_t _C_APLC03(QvText host, QvText dir, QvText file, void* ids) {
  QV_ENTER("_C_APLC03");
  if (!ids) return DWG_ERR_PARAM;
  std::string pairs;
  int code = file_table_ids(TableAt::drawing_file(host, dir, file), pairs);
  if (code != DWG_OK) return code;
  if (!pairs.empty()) std::memcpy(ids, pairs.data(), pairs.size());
  return DWG_OK;
}

int32_t _C_APLC04(QvText host, QvText dir, QvText file, int32_t id, int32_t offset, int32_t length, void* buffer,
                  int32_t* count) {
  QV_ENTER("_C_APLC04");
  return read_table(TableAt::drawing_file(host, dir, file), id, offset, length, buffer, count);
}

int32_t _C_APLC05(QvText host, QvText dir, QvText file, int32_t id, int32_t length, const void* buffer,
                  int32_t mode) {
  QV_ENTER("_C_APLC05");
  return put_table(TableAt::drawing_file(host, dir, file), id, length, buffer, mode);
}

int32_t _C_APLC06(QvText host, QvText dir, QvText file, int32_t id) {
  QV_ENTER("_C_APLC06");
  return delete_table(TableAt::drawing_file(host, dir, file), id);
}

// The table's information: its unpacked and stored lengths, its state.
int32_t _C_APLC07(QvText host, QvText dir, QvText file, int32_t item, void* info) {
  QV_ENTER("_C_APLC07");
  if (!info) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = TableAt::drawing_file(host, dir, file).ask(qvwire::kAplItem, qvwire::kFileAplItem, a,
                                                         [&](qvwire::Builder& r) { r.num(item); });
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kBlock) || a.str(0).size() != kFileAplInfoBytes) return DWG_ERR_SERVER;
  std::memcpy(info, a.str(0).data(), kFileAplInfoBytes);
  return DWG_OK;
}

// A stream over a table of the file, read, written, moved and closed by
// _C_APL09 to _C_APL12.
int32_t _C_APLC08(QvText host, QvText dir, QvText file, int32_t record_id, int32_t a, int32_t, int32_t,
                  int16_t* stream) {
  QV_ENTER("_C_APLC08");
  return open_stream(TableAt::drawing_file(host, dir, file), record_id, a, stream);
}

}  // extern "C"
