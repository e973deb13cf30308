// Transfers between GX hosts and the managed hosts, served by the drawing
// server.  A copy goes on the connection to the managed host, so that the
// managed side acts for the logon verified there; the GX side of a copy
// from a GX host acts for the logon that the request carries.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"

namespace {

// Offsets of the request of a transfer from a GX host.
constexpr size_t kGxCount = 14, kGxGroup = 16, kGxUser = 20, kGxUserId = 26, kGxPassword = 34,
                 kGxSourceGroup = 42, kGxSourceUser = 46, kGxNames = 52, kGxNameWidth = 20;

// "HOST:DIRECTORY": the host before the first colon, the directory after it.
bool split_location(QvText text, std::string& host, std::string& dir) {
  std::string t = text ? text : "";
  size_t colon = t.find(':');
  if (colon == 0 || colon == std::string::npos || colon + 1 == t.size()) return false;
  host = t.substr(0, colon);
  dir = t.substr(colon + 1);
  return true;
}

std::string field(const uint8_t* request, size_t at, size_t width) {
  return std::string(reinterpret_cast<const char*>(request) + at, strnlen(reinterpret_cast<const char*>(request) + at, width));
}

// One line per model into the caller's result file: its name and code.
void write_results(QvText file, const std::string& names, const std::string& codes) {
  std::string path;
  if (!file || !*file || qvstore::general_path(file, path) != DWG_OK) return;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string text;
  for (size_t i = 0; (i + 1) * 4 <= codes.size() && (i + 1) * kGxNameWidth <= names.size(); ++i) {
    std::string name = names.substr(i * kGxNameWidth, kGxNameWidth);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    int32_t code;
    std::memcpy(&code, codes.data() + 4 * i, 4);
    text += name + " " + std::to_string(code) + "\n";
  }
  ssize_t put = write(fd, text.data(), text.size());
  (void)put;  // a result file that cannot be written loses only its report
  close(fd);
}

}  // namespace

extern "C" {

int32_t _C_DWGH1(QvText host, QvText, QvText group, QvText user) {
  QV_ENTER("_C_DWGH1");
  qvwire::Message a;
  return qvaddr::ask(host, qvwire::Builder::request(qvwire::kGxNew).text(host).text(group).text(user), a);
}

int32_t _C_DWGH2(QvText host, QvText arg1, QvText arg2, int32_t) {
  QV_ENTER("_C_DWGH2");
  std::string managed, dir, root, what = arg2 ? arg2 : "";
  size_t comma = what.find(','), slash = what.find('/');
  if (!split_location(arg1, managed, dir) || comma == std::string::npos || slash == std::string::npos || slash < comma)
    return DWG_ERR_PARAM;
  int code = qvaddr::local_root(managed.c_str(), dir.c_str(), root);
  if (code != DWG_OK) return code;
  qvwire::Message a;
  return qvaddr::ask(managed.c_str(),
                     qvwire::Builder::request(qvwire::kGxToGx)
                         .text(host)
                         .text(managed)
                         .text(dir)
                         .text(root)
                         .text(what.substr(0, comma))
                         .text(what.substr(comma + 1, slash - comma - 1))
                         .text(what.substr(slash + 1)),
                     a);
}

int32_t _C_DWGH3(QvText host, QvGxRecord record) {
  QV_ENTER("_C_DWGH3");
  const uint8_t* r = record.request;
  int16_t count;
  std::memcpy(&count, r + kGxCount, 2);
  if (count < 0 || count > kQvGxNamesMax) return DWG_ERR_OVERFLOW;
  std::string managed, dir, root;
  if (!split_location(record.target, managed, dir)) return DWG_ERR_PARAM;
  int code = qvaddr::local_root(managed.c_str(), dir.c_str(), root);
  if (code != DWG_OK) return code;
  std::string names(reinterpret_cast<const char*>(r) + kGxNames, static_cast<size_t>(count) * kGxNameWidth);
  std::string password = field(r, kGxPassword, 8);
  qvwire::Builder request = qvwire::Builder::request(qvwire::kGxFromGx);
  request.text(host)
      .text(field(r, kGxUserId, 8))
      .text(password)
      .text(field(r, kGxSourceGroup, 4))
      .text(field(r, kGxSourceUser, 6))
      .text(managed)
      .text(dir)
      .text(root)
      .text(field(r, kGxGroup, 4))
      .text(field(r, kGxUser, 6))
      .block(names.data(), names.size());
  std::fill(password.begin(), password.end(), '\0');
  qvwire::Message a;
  code = qvaddr::ask(managed.c_str(), request, a);
  if (code != DWG_OK) return code;
  const std::string& codes = a.str(0);
  if (!a.is(0, qvwire::kBlock) || codes.size() != static_cast<size_t>(count) * 4) return DWG_ERR_SERVER;
  write_results(record.result_file, names, codes);
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    int32_t c;
    std::memcpy(&c, codes.data() + 4 * i, 4);
    if (c != DWG_OK) return c;
  }
  return DWG_OK;
}

}  // extern "C"
