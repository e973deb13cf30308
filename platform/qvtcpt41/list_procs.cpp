// List files of a group and user's models and of a directory's drawing
// files, made and kept by the drawing server (one per request, in the
// connection to the host), and the sort that orders the next ones.  This
// library hands out handles of its own for them.
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "common/result_codes.h"
#include "common/sjis.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"
#include "platform/qvtcpt41/server_link.h"

namespace {

// What stands behind a handle of this library: the host that made the list, the number the list
// has there, and its family. Pages and closes are sent with the remote number, never with the
// handle itself.
struct RemoteList {
  std::string host;
  int32_t remote = 0;
  // Picks the request codes and the record width, and must match the family of the procedure that
  // is given the handle.
  bool client = false;
};

std::map<int32_t, RemoteList> g_lists;
// Starts at 1 and wraps back to 1, so 0 is never handed out as a handle.
int32_t g_next_list = 1;

// The last sort and range records of each host (upper-cased), for the lists
// of its directories.
struct SortRecords {
  std::string sort, range;
};
std::map<std::string, SortRecords> g_sorts;

// Hosts that differ only in case share one entry, and a null host gets the empty key.
std::string host_key(QvText host) {
  std::string key = host ? host : "";
  sys::sjis_upper(key.data());
  return key;
}

// The first four bytes of a sort or range record (zero for none).
std::string head_of(const void* record) {
  std::string out(4, '\0');
  if (record) std::memcpy(out.data(), record, 4);
  return out;
}

// Tries numbers upwards from the last one and skips those still open. After 32767 comes 1 again;
// if lists 1 and 2 are still open then, the new list gets 3.
int32_t add_list(QvText host, int32_t remote, bool client) {
  int32_t handle;
  do {
    handle = g_next_list;
    g_next_list = g_next_list >= INT16_MAX ? 1 : g_next_list + 1;  // some callers keep it in 16 bits
  } while (g_lists.count(handle));
  g_lists[handle] = RemoteList{host ? host : "", remote, client};
  return handle;
}

// The server's count and list of a make: 0, and the list made ours.
int made(QvText host, qvwire::Message& a, int code, bool client, int32_t* count, int32_t* handle) {
  if (code != DWG_OK) return code;
  // Without an integer in item 1 there is no list to refer to, so no handle is registered and the
  // caller's outputs stay as they were.
  if (!a.is(1, qvwire::kInt)) return DWG_ERR_SERVER;
  *count = a.num(0);
  *handle = add_list(host, a.num(1), client);
  return DWG_OK;
}

// Layout 3 sends a search block of QvListParams3, the other layout one of QvListParams4. The
// caller's block must have that full size, as it is copied by size alone.
int make_list(QvText host, QvText dir, QvText group, QvText user, const void* search, int layout,
              int32_t* count, int32_t* handle) {
  if (!search || !count || !handle) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kListMake, host, dir, group, user, "", a, [&](qvwire::Builder& request) {
    request.num(layout).block(search, layout == 3 ? sizeof(QvListParams3) : sizeof(QvListParams4));
  });
  return made(host, a, code, false, count, handle);
}

// Unlike a model list, this needs the directory's local root, which is resolved first; if that
// fails, nothing is sent to the host.
int make_client_list(QvText host, QvText dir, const void* search, int layout, int32_t* count,
                     int32_t* handle) {
  if (!search || !count || !handle) return DWG_ERR_PARAM;
  std::string root;
  int code = qvaddr::local_root(host, dir, root);
  if (code != DWG_OK) return code;
  // A host without an earlier _C_CTL08 gets an empty entry here, so both blocks go out with length
  // 0. After such a call each has 4 bytes, zeros where the record was null.
  const SortRecords& sort = g_sorts[host_key(host)];
  qvwire::Message a;
  code = qvaddr::ask(host,
                     qvwire::Builder::request(qvwire::kCListMake)
                         .text(host)
                         .text(dir)
                         .text(root)
                         .num(layout)
                         .block(search, layout == 3 ? sizeof(QvListParams3) : sizeof(QvListParams4))
                         .block(sort.sort.data(), sort.sort.size())
                         .block(sort.range.data(), sort.range.size()),
                     a);
  return made(host, a, code, true, count, handle);
}

int get_list(int32_t handle, int32_t first, int32_t wanted, int32_t* delivered, void* entries,
             bool client) {
  // The count is set to 0 before the handle is looked at, so a failed call with a valid pointer
  // does not leave an old count behind.
  if (!delivered) return DWG_ERR_PARAM;
  *delivered = 0;
  auto it = g_lists.find(handle);
  if (it == g_lists.end() || it->second.client != client) return DWG_ERR_PARAM;
  size_t width = client ? kQvClientRecordSize : kQvListRecordSize;
  // A negative number becomes 0 and a large one kQvListPageMax. The same limit goes to the server
  // and to take_records, so the caller's buffer needs room for that many records at most.
  wanted = std::clamp(wanted, 0, kQvListPageMax);
  qvwire::Message a;
  int code = qvaddr::ask(it->second.host.c_str(),
                         qvwire::Builder::request(client ? qvwire::kCListGet : qvwire::kListGet)
                             .num(it->second.remote)
                             .num(first)
                             .num(wanted),
                         a);
  return code != DWG_OK ? code : qvaddr::take_records(a, width, static_cast<size_t>(wanted), entries, delivered);
}

int close_list(int32_t handle, bool client) {
  auto it = g_lists.find(handle);
  if (it == g_lists.end() || it->second.client != client) return DWG_ERR_PARAM;
  // The entry is copied because erasing it invalidates the iterator. It goes before the server is
  // asked, so the handle is gone even when the request fails, and a second close gets
  // DWG_ERR_PARAM.
  RemoteList list = it->second;
  g_lists.erase(it);
  qvwire::Message a;
  return qvaddr::ask(list.host.c_str(),
                     qvwire::Builder::request(client ? qvwire::kCListClose : qvwire::kListClose).num(list.remote), a);
}

}  // namespace

// The page and close procedures of one list family: model lists and client
// lists, each in the layout of 3 and of 4.
#define QV_LIST_PAGES(get, close, client)                                                          \
  int32_t get(int32_t list, int32_t first, int32_t wanted, int32_t* delivered, void* entries) {    \
    QV_ENTER(#get);                                                                                \
    return get_list(list, first, wanted, delivered, entries, client);                              \
  }                                                                                                \
  int32_t close(int32_t list) {                                                                    \
    QV_ENTER(#close);                                                                              \
    return close_list(list, client);                                                               \
  }

extern "C" {

// The records are kept before the host is asked, so later client lists use them even if the
// request fails. For the local host, keeping them is all that happens.
int32_t _C_CTL08(QvText host, QvText, QvText, QvText, void* block1, void* block2, void*) {
  QV_ENTER("_C_CTL08");
  SortRecords records{head_of(block1), head_of(block2)};
  g_sorts[host_key(host)] = records;
  if (qvlink::is_local_host(host)) return DWG_OK;
  qvwire::Message a;
  return qvaddr::ask(host,
                     qvwire::Builder::request(qvwire::kSrtMod)
                         .text(host)
                         .block(records.sort.data(), records.sort.size())
                         .block(records.range.data(), records.range.size()),
                     a);
}

int32_t _C_DWG36A(QvText host, QvText dir, QvText group, QvText user, const void* search,
                  int32_t* count, int16_t* list) {
  QV_ENTER("_C_DWG36A");
  if (!list) return DWG_ERR_PARAM;
  // make_list writes 32 bits, so it gets a variable of its own and not the caller's 16-bit field.
  // The narrowing loses nothing, as add_list stays within 1 to 32767.
  int32_t handle = 0;
  int code = make_list(host, dir, group, user, search, 3, count, &handle);
  if (code == DWG_OK) *list = static_cast<int16_t>(handle);
  return code;
}

// The check compares only the family, so these also take handles from _C_DWG43A; the record width
// is the same for both layouts.
QV_LIST_PAGES(_C_DWG36B, _C_DWG36C, false)

int32_t _C_DWG43A(QvText host, QvText dir, QvText group, QvText user, const void* search,
                  int32_t* count, int32_t* list) {
  QV_ENTER("_C_DWG43A");
  return make_list(host, dir, group, user, search, 4, count, list);
}

QV_LIST_PAGES(_C_DWG43B, _C_DWG43C, false)

int32_t _C_DWGC36A(QvText host, QvText dir, const void* search, int32_t* count, int32_t* list) {
  QV_ENTER("_C_DWGC36A");
  return make_client_list(host, dir, search, 3, count, list);
}

QV_LIST_PAGES(_C_DWGC36B, _C_DWGC36C, true)

int32_t _C_DWGC43A(QvText host, QvText dir, const void* search, int32_t* count, int32_t* list) {
  QV_ENTER("_C_DWGC43A");
  return make_client_list(host, dir, search, 4, count, list);
}

QV_LIST_PAGES(_C_DWGC43B, _C_DWGC43C, true)

}  // extern "C"
