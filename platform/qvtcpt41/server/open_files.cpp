// Open files of a session: drawing files of directories and general files
// of a daemon host opened, and every open file (drawings too) read,
// written, sought and closed.  A file opened for writing is written
// through a temporary file beside it that replaces the target only at a
// clean close.  The bytes of a drawing pass the digest that the rights'
// trail of moves and copies keeps (access.h).
#include <signal.h>

#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

// Mode 1 starts empty, mode 3 of a general file from a copy of the file.
int Server::Impl::open_file(Session& s, const Message& m, int32_t& handle) {
  int32_t kind = m.num(3), mode = m.num(4);
  if (kind == qvwire::kClientFile) {
    if (mode != 1 && mode != 2) return DWG_ERR_PARAM;
  } else if (kind == qvwire::kGeneralFile) {
    if (!m.str(2).empty() || mode < 1 || mode > 3) return DWG_ERR_PARAM;
  } else {
    return DWG_ERR_PARAM;
  }
  std::string path;
  int code = access.file(s, m.str(0), m.str(1), kind == qvwire::kClientFile ? &m.str(2) : nullptr,
                         mode == 2 ? 1 : 0, path);
  if (code != DWG_OK) return code;
  if (is_dir(path)) return DWG_ERR_PARAM;  // a folder, or the top of the files
  size_t slash = path.find_last_of('/');
  std::string dir = path.substr(0, slash), base = path.substr(slash + 1);
  OpenFile f;
  f.kind = kind;
  f.target = path;
  if (mode == 2) {
    f.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (f.fd < 0) return errno_code(errno);
    handle = s.add(std::move(f));
    return DWG_OK;
  }
  int from = -1;
  if (mode == 3 && (from = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) < 0)
    return errno_code(errno);
  if (mode == 1 && !make_dirs(dir)) return errno_code(errno);
  f.fd = make_temp(dir, temp_tag, base, f.temp);
  if (f.fd < 0) {
    int err = errno;
    if (from >= 0) close(from);
    return errno_code(err);
  }
  if (from >= 0) {
    code = copy_file(from, f.fd);
    close(from);
    if (code == DWG_OK && lseek(f.fd, 0, SEEK_SET) != 0) code = errno_code(errno);
    if (code != DWG_OK) return abandon(f, code);
  }
  // Measured by position against the file system's free space; the bytes
  // of a changed file's copy are its own.
  struct stat st;
  int64_t free = free_bytes(dir);
  if (free >= 0 && fstat(f.fd, &st) == 0) f.room = free + st.st_size;
  f.keep_unwritten = kind == qvwire::kClientFile;
  handle = s.add(std::move(f));
  return DWG_OK;
}

OpenFile* Server::Impl::find_file(Session& s, int32_t handle, int32_t kind) {
  auto it = s.files.find(handle);
  return it == s.files.end() || it->second.kind != kind ? nullptr : &it->second;
}

std::string Server::Impl::file_read_answer(Session& s, const Message& m) {
  std::string data;
  int code = read_file(s, m, data);
  Builder b = Builder::answer(code);
  if (code == DWG_OK) b.block(data.data(), data.size());
  return b.frame();
}

int Server::Impl::read_file(Session& s, const Message& m, std::string& data) {
  OpenFile* f = find_file(s, m.num(0), m.num(1));
  int32_t length = m.num(2);
  if (!f || length < 0 || static_cast<uint32_t>(length) > qvwire::kMaxBlock) return DWG_ERR_PARAM;
  data.resize(static_cast<size_t>(length));
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = read(f->fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      data.resize(got);
      f->content.spoil();
      return DWG_ERR_IO;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  f->content.add(f->at, data.data(), got, true);
  f->at += static_cast<int64_t>(got);
  if (got < static_cast<size_t>(length)) f->read_end = true;
  return DWG_OK;
}

std::string Server::Impl::file_write_answer(Session& s, const Message& m) {
  int32_t count = 0;
  int code = write_file(s, m, count);
  return Builder::answer(code).num(count).frame();
}

namespace {

// A write refused or failed: a file being written keeps its earlier
// version, and its close fails with the code.
int failed_write(OpenFile& f, int code) {
  if (!f.temp.empty()) f.failed = code;
  return code;
}

}  // namespace

// A write of the wrong kind of file, past the 2 GB of a position, or
// whose end passes the file's room (the announced size, the free space)
// fails the handle's write, whatever was written before it.
int Server::Impl::write_file(Session& s, const Message& m, int32_t& count) {
  auto it = s.files.find(m.num(0));
  if (it == s.files.end()) return DWG_ERR_PARAM;
  OpenFile* f = &it->second;
  if (f->kind != m.num(1)) return failed_write(*f, DWG_ERR_PARAM);
  ++f->blocks;
  if (f->model && options.die_at_block > 0 && f->blocks == options.die_at_block)
    kill(getpid(), SIGKILL);  // the test hook: a crash, with no clean-up at all
  const std::string& data = m.str(2);
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  int64_t end = at + static_cast<int64_t>(data.size());
  if (at < 0 || end > INT32_MAX) return failed_write(*f, DWG_ERR_OVERFLOW);
  if (end > f->room) return failed_write(*f, DWG_ERR_NO_MEMORY);
  size_t put = 0;
  int code = DWG_OK;
  while (put < data.size()) {
    ssize_t n = write(f->fd, data.data() + put, data.size() - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      code = errno_code(errno);
      break;
    }
    put += static_cast<size_t>(n);
  }
  f->content.add(at, data.data(), put, false);
  f->at = at + static_cast<off_t>(put);
  count = static_cast<int32_t>(put);
  return code == DWG_OK ? code : failed_write(*f, code);
}

int Server::Impl::seek_file(Session& s, const Message& m, int32_t& position) {
  OpenFile* f = find_file(s, m.num(0), m.num(1));
  int32_t origin = m.num(2);
  if (!f || origin < 0 || origin > 2) return DWG_ERR_PARAM;
  off_t at = lseek(f->fd, m.num(3), origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
  if (at < 0) return DWG_ERR_PARAM;
  f->at = at;
  if (at > INT32_MAX) return DWG_ERR_OVERFLOW;
  position = static_cast<int32_t>(at);
  return DWG_OK;
}

int Server::Impl::close_handle(Session& s, const Message& m) {
  OpenFile* f = find_file(s, m.num(0), m.num(1));
  if (!f) return DWG_ERR_PARAM;
  int code = close_file(s, *f, false);
  s.files.erase(m.num(0));
  return code;
}

int Server::Impl::abandon(OpenFile& f, int code) {
  if (f.fd >= 0) close(f.fd);
  if (!f.temp.empty()) unlink(f.temp.c_str());
  f.fd = -1;
  f.temp.clear();
  return code;
}

// A write that did not end with its close (abandoning), or one of whose
// writes failed, leaves the old file as it was; so does a client file
// that was never written.
int Server::Impl::close_file(Session& s, OpenFile& f, bool abandoning) {
  int code = DWG_OK;
  if (!f.temp.empty()) {
    if (abandoning) {
      abandon(f, DWG_OK);
    } else if (f.failed != DWG_OK) {
      code = abandon(f, f.failed);
    } else if (f.keep_unwritten && f.blocks == 0 && regular_file(f.target)) {
      abandon(f, DWG_OK);
    } else if (f.model) {
      code = finish_model(f);
      if (code == DWG_OK) access.written(s, f);
    } else {
      code = install_temp(f.fd, f.temp, f.target, options.durable);
    }
  } else {
    if (f.kind == qvwire::kDrawing && !abandoning) access.read_whole(s, f);
    if (f.fd >= 0 && close(f.fd) != 0) code = errno_code(errno);
  }
  if (f.model) {
    auto it = write_locks.find(f.key);
    if (it != write_locks.end() && it->second == s.id) write_locks.erase(it);
  }
  return code;
}

}  // namespace qvserver
