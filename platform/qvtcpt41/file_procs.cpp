// Open, read, write, seek and close of drawings on server volumes, drawing
// files in operating-system directories and general files.  Drawings of
// every host are the drawing server's; the other files are the server's
// for its hosts and this library's own for the local host.
#include <fcntl.h>

#include "common/drive_table.h"
#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"
#include "platform/qvtcpt41/server_link.h"

using qvstore::Kind;

namespace {

// Opens a local drawing file for writing (mode 1: replaced when it is
// closed) or reading (mode 2).
int open_local_drawing(const std::string& path, int32_t mode, int32_t* handle) {
  if (mode == 1) return qvstore::open_file(Kind::ClientDrawing, path, 0, true, handle);
  if (mode == 2) return qvstore::open_file(Kind::ClientDrawing, path, O_RDONLY, false, handle);
  return DWG_ERR_PARAM;
}

// A file that the server opens: the server's code, and its handle made
// one of ours.
int open_remote(Kind kind, const char* host, const qvwire::Builder& request, int32_t* handle) {
  qvwire::Message a;
  int code = qvaddr::ask(host, request, a);
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt)) return DWG_ERR_SERVER;
  qvstore::add_remote(kind, host, a.num(0), handle);
  return DWG_OK;
}

}  // namespace

// The read, write, seek and close of an open handle of one kind: the same
// four procedures for drawings, client drawings and general files.
#define QV_HANDLE_PROCS(kind, read, write, seek, close)                                    \
  int32_t read(int32_t handle, void* buffer, int32_t length, int32_t* count) {            \
    QV_ENTER(#read);                                                                       \
    return qvstore::read_file(kind, handle, buffer, length, count);                        \
  }                                                                                        \
  int32_t write(int32_t handle, const void* buffer, int32_t length, int32_t* count) {     \
    QV_ENTER(#write);                                                                      \
    return qvstore::write_file(kind, handle, buffer, length, count);                       \
  }                                                                                        \
  int32_t seek(int32_t handle, int32_t origin, int32_t offset, int32_t* position) {       \
    QV_ENTER(#seek);                                                                       \
    return qvstore::seek_file(kind, handle, origin, offset, position);                     \
  }                                                                                        \
  int32_t close(int32_t handle) {                                                          \
    QV_ENTER(#close);                                                                      \
    return qvstore::close_file(kind, handle);                                              \
  }

extern "C" {

int32_t _C_DWG07A(QvText host, QvText dir, QvText group, QvText user, QvText name,
                  int32_t mode, QvText kind, int32_t one, int32_t size, int32_t* handle) {
  QV_ENTER("_C_DWG07A");
  if (!handle) return DWG_ERR_PARAM;
  qvwire::Builder request = qvwire::Builder::request(qvwire::kDwgOpen);
  int code = qvaddr::address(request, host, dir, group, user, name);
  if (code != DWG_OK) return code;
  request.num(mode).text(kind).num(size);
  return open_remote(Kind::Drawing, host, request, handle);
}

QV_HANDLE_PROCS(Kind::Drawing, _C_DWG07B, _C_DWG07C, _C_DWG07D, _C_DWG07E)

int32_t _C_DWGC07A(QvText host, QvText dir, QvText file, int32_t mode, QvText kind,
                   int32_t one, int32_t size, int32_t* handle) {
  QV_ENTER("_C_DWGC07A");
  if (!handle) return DWG_ERR_PARAM;
  if (!qvlink::is_local_host(host))
    return open_remote(Kind::ClientDrawing, host,
                       qvwire::Builder::request(qvwire::kFileOpen)
                           .text(host)
                           .text(dir)
                           .text(file)
                           .num(qvwire::kClientFile)
                           .num(mode),
                       handle);
  std::string path;
  int code = qvstore::client_path(dir, file, path);
  return code != DWG_OK ? code : open_local_drawing(path, mode, handle);
}

QV_HANDLE_PROCS(Kind::ClientDrawing, _C_DWGC07B, _C_DWGC07C, _C_DWGC07D, _C_DWGC07E)

// General files: mode 1 creates (or empties), 2 reads, 3 reads and writes
// an existing file.
int32_t _C_GFL01A(QvText host, QvText path, int32_t mode, int32_t* handle) {
  QV_ENTER("_C_GFL01A");
  if (!handle) return DWG_ERR_PARAM;
  if (mode < 1 || mode > 3) return DWG_ERR_PARAM;
  if (!qvlink::is_local_host(host))
    return open_remote(Kind::General, host,
                       qvwire::Builder::request(qvwire::kFileOpen)
                           .text(host)
                           .text(path)
                           .text("")
                           .num(qvwire::kGeneralFile)
                           .num(mode),
                       handle);
  std::string host_path;
  int code = qvstore::general_path(path, host_path);
  if (code != DWG_OK) return code;
  int flags = mode == 1 ? O_RDWR | O_CREAT | O_TRUNC : mode == 2 ? O_RDONLY : O_RDWR;
  return qvstore::open_file(Kind::General, host_path, flags, false, handle);
}

QV_HANDLE_PROCS(Kind::General, _C_GFL01B, _C_GFL01C, _C_GFL01D, _C_GFL01E)

}  // extern "C"
