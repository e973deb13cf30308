// A host's directories, drives and devices, the drawing file-type notice
// and the fast socket mode.  The local host's directories and drives are
// the drive table's, served here; a daemon host's are the server's.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "common/drive_table.h"
#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/name_lists.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"
#include "platform/qvtcpt41/server_link.h"

namespace {

// The host path of an existing directory of the local host.
bool local_directory(QvText dir, std::string& out) {
  struct stat st;
  return dir && sys::path_to_host(dir, out) && stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> local_subdirectories(const std::string& path) {
  std::vector<std::string> out;
  DIR* d = opendir(path.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    struct stat st;
    if (name != "." && name != ".." && stat((path + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      out.push_back(name);
  }
  closedir(d);
  return out;
}

// Copies a page of a list into the caller's buffer, at most room bytes.
void copy_page(const std::string& block, void* out, size_t room) {
  if (out) std::memcpy(out, block.data(), std::min(block.size(), room));
}

// Room of a page of from..to entries of width bytes each.
size_t page_room(int32_t from, int32_t to, size_t width) {
  return to >= from && from >= 1 ? static_cast<size_t>(to - from + 1) * width : 0;
}

}  // namespace

extern "C" {

// The server's socket has no slow mode to leave: both modes are taken as
// they are.
int32_t _C_CTL09(int32_t mode, int32_t, int32_t) {
  QV_ENTER("_C_CTL09");
  return mode == 1 || mode == 2 ? DWG_OK : DWG_ERR_PARAM;
}

int32_t _C_CTL11(QvText host, char* record) {
  QV_ENTER("_C_CTL11");
  if (!record) return DWG_ERR_PARAM;
  qvwire::Message a;
  int code = qvaddr::ask(host,
                         qvwire::Builder::request(qvwire::kFileType)
                             .text(host)
                             .num(static_cast<unsigned char>(record[0]))
                             .num(static_cast<unsigned char>(record[1])),
                         a);
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt)) return DWG_ERR_SERVER;
  record[2] = static_cast<char>(a.num(0));
  return DWG_OK;
}

int32_t _C_GFL06(QvText host, QvText dir) {
  QV_ENTER("_C_GFL06");
  if (qvlink::is_local_host(host)) {
    std::string path;
    return local_directory(dir, path) ? DWG_OK : DWG_ERR_PATH;
  }
  qvwire::Message a;
  return qvaddr::ask(host, qvwire::Builder::request(qvwire::kCkDir).text(host).text(dir), a);
}

// The local host's drives are the drive table's; every other host's are
// fixed disks as far as this check goes.
int32_t _C_GFL11(QvText host, void* record) {
  QV_ENTER("_C_GFL11");
  if (!record) return DWG_ERR_PARAM;
  auto* r = static_cast<QvDevCheck*>(record);
  const char* path = r->path ? r->path : "";
  r->drive_type = 0;
  r->device_class = 1;
  r->medium_state = sys::kMediumReady;
  if (qvlink::is_local_host(host) && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    r->drive_type = sys::drive_type(letter);
    if (r->drive_type == sys::kDriveRemovable || r->drive_type == sys::kDriveCdrom) {
      r->device_class = 2;
      r->medium_state = sys::drive_medium(letter);
    }
  }
  return DWG_OK;
}

int32_t _C_GFL15(QvText host, QvText dir, QvText pattern, int32_t width, int32_t from, int32_t to,
                 int32_t* count, void* names) {
  QV_ENTER("_C_GFL15");
  if (!count) return DWG_ERR_PARAM;
  std::string block;
  int code;
  if (qvlink::is_local_host(host)) {
    std::string path;
    if (!local_directory(dir, path)) return DWG_ERR_PATH;
    int n = 0;
    code = qvnames::name_page(local_subdirectories(path), pattern ? pattern : "", width, from, to, block, &n);
  } else {
    qvwire::Message a;
    code = qvaddr::ask(host,
                       qvwire::Builder::request(qvwire::kSubDirs)
                           .text(host)
                           .text(dir)
                           .text(pattern)
                           .num(width)
                           .num(from)
                           .num(to),
                       a);
    if (code == DWG_OK) block = a.str(0);
  }
  if (code != DWG_OK) return code;
  block.resize(std::min(block.size(), page_room(from, to, static_cast<size_t>(std::max(width, 0)) + 1)));
  *count = static_cast<int32_t>(std::count(block.begin(), block.end(), '\0'));
  copy_page(block, names, block.size());
  return DWG_OK;
}

// Each drive as 4 bytes: its letter, a colon and two zero bytes.
int32_t _C_DWG10(QvText host, int32_t from, int32_t to, int16_t* count, void* names) {
  QV_ENTER("_C_DWG10");
  if (!count) return DWG_ERR_PARAM;
  std::string letters;
  if (qvlink::is_local_host(host)) {
    if (from < 1) return DWG_ERR_PARAM;
    for (char l = 'A'; l <= 'Z'; ++l)
      if (sys::drive_exists(l)) letters.push_back(l);
    if (static_cast<size_t>(from) > letters.size()) return DWG_ERR_NO_MORE;
    letters = letters.substr(static_cast<size_t>(from - 1), to >= from ? static_cast<size_t>(to - from + 1) : 0);
  } else {
    qvwire::Message a;
    int code = qvaddr::ask(host, qvwire::Builder::request(qvwire::kDrives).text(host).num(from).num(to), a);
    if (code != DWG_OK) return code;
    letters = a.str(0).substr(0, page_room(from, to, 1));
  }
  std::string block;
  for (char l : letters) block += std::string{l, ':', '\0', '\0'};
  *count = static_cast<int16_t>(letters.size());
  copy_page(block, names, block.size());
  return DWG_OK;
}

}  // extern "C"
