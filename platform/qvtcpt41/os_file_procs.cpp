// A drawing's model text and short text, and the attributes of drawing
// files in operating-system directories and the free space of those
// directories: the local host's answered here from the files themselves,
// every other host's by the drawing server.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/drive_table.h"
#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"
#include "platform/qvtcpt41/server_link.h"

namespace {

constexpr size_t kOsShortTextBytes = 200, kOsTextAt = 28, kOsTextBytes = 57, kOsTextOut = 100;
constexpr int32_t kOsTextRecordBytes = 104;

// The read status of a drawing file's header: '1' to '4' from byte 1 of
// its flag field (a version-2 header at 50, a version-3 one at 84 behind a
// 20-byte preamble); 0 when the bytes hold no drawing header.
char os_header_status(const unsigned char* h, size_t n) {
  if (n >= 256 && h[0] == 0 && h[1] == 1 && std::memcmp(h + 54, "KWT QV", 6) == 0) return h[51] >= '1' && h[51] <= '4' ? static_cast<char>(h[51]) : '1';
  if (n >= 420 && (h[80] == '3' || (h[80] == 'L' && h[81] == 'D'))) return h[105] >= '1' && h[105] <= '4' ? static_cast<char>(h[105]) : '1';
  return 0;
}

int os_local_attr(const std::string& path, char status[4]) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? DWG_ERR_FILE_NOT_FOUND : DWG_ERR_ACCESS;
  unsigned char head[420] = {};
  ssize_t n = pread(fd, head, sizeof head, 0);
  ::close(fd);
  char c = n > 0 ? os_header_status(head, static_cast<size_t>(n)) : 0;
  if (c == 0) return DWG_ERR_NOT_DRAWING;
  status[0] = '0';
  status[1] = c;
  status[2] = '0';
  status[3] = '0';
  return DWG_OK;
}

}  // namespace

extern "C" {

// The short text's flag and kind bytes (28) and the model text, blank
// padded to 100 characters.
int32_t _C_DWG02(QvText host, QvText dir, QvText group, QvText user, QvText name, void* text_out) {
  QV_ENTER("_C_DWG02");
  if (!text_out) return DWG_ERR_PARAM;
  qvwire::Message a;
  if (int code = qvaddr::ask_drawing(qvwire::kShortText, host, dir, group, user, name, a); code != DWG_OK) return code;
  if (!a.is(0, qvwire::kBlock) || a.str(0).size() != kOsShortTextBytes) return DWG_ERR_SERVER;
  char* out = static_cast<char*>(text_out);
  std::memcpy(out, a.str(0).data(), kOsTextAt);
  std::memset(out + kOsTextAt, ' ', kOsTextOut);
  std::memcpy(out + kOsTextAt, a.str(0).data() + kOsTextAt, kOsTextBytes);
  return DWG_OK;
}

// The text write record (104 bytes): i16 2, i16 1, the model text blank
// padded to 57 bytes, zero bytes.
int32_t _C_DWG37(QvText host, QvText dir, QvText group, QvText user, QvText name, void* record) {
  QV_ENTER("_C_DWG37");
  if (!record) return DWG_ERR_PARAM;
  const auto* r = static_cast<const unsigned char*>(record);
  if (r[0] != 2 || r[1] != 0 || r[2] != 1 || r[3] != 0) return DWG_ERR_PARAM;
  qvwire::Message a;
  return qvaddr::ask_drawing(qvwire::kDwgText, host, dir, group, user, name, a,
                             [&](qvwire::Builder& request) { request.block(record, kOsTextRecordBytes); });
}

// Operation 1: the 4-byte status text of the file's header into both
// records.
int32_t _C_DWGC05(QvText host, QvText dir, QvText file, int32_t operation, void* record, void* record2) {
  QV_ENTER("_C_DWGC05");
  if (operation != 1 || !host || !dir || !file) return DWG_ERR_PARAM;
  char status[4] = {};
  int code;
  if (qvlink::is_local_host(host)) {
    std::string path;
    code = qvstore::client_path(dir, file, path);
    if (code == DWG_OK) code = os_local_attr(path, status);
  } else {
    qvwire::Message a;
    code = qvaddr::ask(host, qvwire::Builder::request(qvwire::kFileAttr).text(host).text(dir).text(file), a);
    if (code == DWG_OK) {
      if (!a.is(0, qvwire::kBlock) || a.str(0).size() != 4) return DWG_ERR_SERVER;
      std::memcpy(status, a.str(0).data(), 4);
    }
  }
  if (code != DWG_OK) return code;
  if (record) std::memcpy(record, status, 4);
  if (record2) std::memcpy(record2, status, 4);
  return DWG_OK;
}

// The first 32-bit word of the record: the directory's free space in bytes
// (at most 2^31 - 1).
int32_t _C_GFL16(QvText host, QvText dir, void* space_out) {
  QV_ENTER("_C_GFL16");
  if (!space_out || !host || !dir) return DWG_ERR_PARAM;
  int32_t bytes = 0;
  if (qvlink::is_local_host(host)) {
    std::string path;
    struct statvfs v;
    if (!sys::path_to_host(dir, path) || statvfs(path.c_str(), &v) != 0) return DWG_ERR_PATH;
    unsigned long long free = static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
    bytes = static_cast<int32_t>(std::min<unsigned long long>(free, INT32_MAX));
  } else {
    qvwire::Message a;
    int code = qvaddr::ask(host, qvwire::Builder::request(qvwire::kDirSpace).text(host).text(dir), a);
    if (code != DWG_OK) return code;
    if (!a.is(0, qvwire::kInt)) return DWG_ERR_SERVER;
    bytes = a.num(0);
  }
  std::memcpy(space_out, &bytes, sizeof bytes);
  return DWG_OK;
}

}  // extern "C"
