// The drawings of volumes: opened for reading or writing, their read
// status and locks changed, deleted, renamed, and rewritten whole.  The
// rights of each are the access module's; a drawing is written through a
// temporary file that replaces it only when complete.
#include <signal.h>

#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

namespace {

// The privilege kind of a status change of _C_DWG05, 0 for none.
int attr_kind(int op) {
  switch (op) {
    case 1: return 1;
    case 21: return 11;
    case 22: return 12;
    case 31: return 13;
    case 32: return 14;
    case 41: return 15;
    case 42: return 16;
    default: return 0;
  }
}

}  // namespace

std::string Server::Impl::model_path(const Place& p) {
  return p.user_dir + "/" + escape_name(p.key.name) + kDrawingSuffix;
}

ModelRow Server::Impl::row_of(const ModelKey& key) {
  ModelRow row;
  if (!db.find_model(key, row)) row = ModelRow{};
  return row;
}

int Server::Impl::open_drawing(Session& s, const Message& m, int32_t& handle) {
  int mode = m.num(6);
  if (mode != 1 && mode != 2) return DWG_ERR_PARAM;
  Place p;
  int code = access.model(s, m, 5, mode == 1, p);
  if (code != DWG_OK) return code;
  OpenFile f;
  if (mode == 1) {
    if ((code = begin_write(s, p, std::max<int32_t>(m.num(8), 0), f)) != DWG_OK) return code;
    write_locks[p.key] = s.id;
  } else {
    if ((code = access.may(p, 1)) != DWG_OK) return code;
    f.kind = qvwire::kDrawing;
    f.target = model_path(p);
    f.key = p.key;
    access.trace(f);
    f.fd = ::open(f.target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (f.fd < 0) return errno_code(errno);
    fstat(f.fd, &f.opened);
  }
  handle = s.add(std::move(f));
  return DWG_OK;
}

int Server::Impl::begin_write(Session& s, const Place& p, int64_t announced, OpenFile& f) {
  std::string path = model_path(p);
  bool exists = regular_file(path);
  int code = access.may(p, exists ? 3 : 2);
  if (code != DWG_OK) return code;
  f.kind = qvwire::kDrawing;
  f.target = path;
  f.key = p.key;
  access.trace(f);
  if (exists) {
    code = access.replace(s, p, row_of(p.key), announced, being_written(p.key), f.replacing, f.replaces_with);
    if (code != DWG_OK) return code;
  } else {
    if (being_written(p.key)) return DWG_ERR_BUSY;
    int64_t limit = db.limit(p.host.registry, p.key.group, p.key.user);
    if (limit >= 0 && db.count_models(p.host.name, p.key.group, p.key.user) >= limit) return DWG_ERR_OVERFLOW;
  }
  if (!p.local && !make_dirs(p.user_dir)) return errno_code(errno);
  if ((code = note_write(p)) != DWG_OK) return code;
  f.fd = make_temp(p.user_dir, temp_tag, escape_name(p.key.name), f.temp);
  if (f.fd < 0) return errno_code(errno);
  f.model = true;
  f.existed = exists;
  f.announced = announced;
  // Measured by position: a write far past the end takes no blocks of the
  // disk, but a drawing of that length all the same.
  struct stat st;
  int64_t room = volume_room(p.host.name, p.key.volume, access.volume_dir(p.host.name, p.key.volume),
                             exists && regular_file(path, &st) ? st.st_size : 0);
  if (room >= 0) f.room = room;
  if (announced > 0) f.room = std::min(f.room, announced);
  return DWG_OK;
}

int Server::Impl::note_write(const Place& p) {
  if (!p.local || local_dirs.count(p.user_dir)) return DWG_OK;
  Bookkeeping::Transaction t(db);
  if (!db.add_local_dir(p.user_dir) || !t.commit()) return DWG_ERR_IO;
  local_dirs.insert(p.user_dir);
  return DWG_OK;
}

// A write whose length differs from the size announced at its open is
// abandoned: the model stays as it was; so is a copy that replaces a
// protected drawing with bytes other than those of the drawing it copies.
int Server::Impl::finish_model(OpenFile& f) {
  if (f.announced > 0 && lseek(f.fd, 0, SEEK_END) != static_cast<off_t>(f.announced))
    return abandon(f, DWG_ERR_IO);
  uint64_t copied = 0;
  if (f.replacing && (!f.content.finish(f.announced, copied) || copied != f.replaces_with))
    return abandon(f, DWG_ERR_ATTRIBUTE);
  // A replaced drawing keeps its row; a copy that replaces a protected one
  // leaves a new, free drawing, as any copy is.
  ModelRow row = f.existed && !f.replacing ? row_of(f.key) : ModelRow{};
  stamp_status(f.fd, row.status);
  int code = install_temp(f.fd, f.temp, f.target, options.durable);
  f.fd = -1;
  f.temp.clear();
  if (code != DWG_OK) return code;
  return record_file(f.key, row, f.target);
}

int Server::Impl::record_file(const ModelKey& key, ModelRow& row, const std::string& path) {
  struct stat st;
  if (!regular_file(path, &st)) return DWG_ERR_IO;
  row.size = st.st_size;
  row.mtime = st.st_mtime;
  Bookkeeping::Transaction t(db);
  if (!db.put_model(key, row) || !t.commit()) return DWG_ERR_IO;
  return DWG_OK;
}

std::string Server::Impl::attr_answer(Session& s, const Message& m) {
  std::string status;
  int code = attr(s, m, status);
  Builder b = Builder::answer(code);
  if (code == DWG_OK && !status.empty()) b.block(status.data(), status.size());
  return b.frame();
}

int Server::Impl::attr(Session& s, const Message& m, std::string& status_out) {
  int op = m.num(6);
  int kind = attr_kind(op);
  if (kind == 0) return DWG_ERR_PARAM;
  Place p;
  int code = access.model(s, m, 5, false, p);
  if (code != DWG_OK) return code;
  // A group and user that the registry knows but whose directory this
  // volume lacks hold no models: the path is not found.
  if (!is_dir(p.user_dir)) return DWG_ERR_PATH;
  std::string path = model_path(p);
  struct stat st;
  if (!regular_file(path, &st)) return DWG_ERR_FILE_NOT_FOUND;
  if ((code = access.may(p, kind)) != DWG_OK) return code;
  ModelRow row = row_of(p.key);
  if (op == 1) {
    status_out = std::string("0") + static_cast<char>('0' + row.status) + "00";
    return DWG_OK;
  }
  if ((code = access.status_change(p, row, op, being_written(p.key))) != DWG_OK) return code;
  // A drawing password is hashed, or compared with its hash, by the hash
  // workers: the request is then served again from the start, so that the
  // read status and the write lock are checked anew before the row is kept.
  std::string password;
  bool matches = false;
  switch (op) {
    case 21:
      if (row.status == 2) return DWG_ERR_ATTRIBUTE;
      row.status = 3;
      row.owner.clear();
      break;
    case 22:
      if (row.status != 3) return DWG_ERR_ATTRIBUTE;
      row.status = 1;
      break;
    case 31:
      if (row.status != 1) return DWG_ERR_ATTRIBUTE;
      password = without_blanks(m.str(7).substr(0, 8));
      if (password.empty()) return DWG_ERR_PASSWORD;
      code = access.hash_check(s, password, "", matches, &row.password);
      wipe(password);
      if (code != DWG_OK) return code;
      if (row.password.empty()) return DWG_ERR_SERVER;
      row.status = 2;
      break;
    case 32:
      if (row.status != 2) return DWG_ERR_ATTRIBUTE;
      password = without_blanks(m.str(7).substr(0, 8));
      code = access.hash_check(s, password, row.password, matches);
      wipe(password);
      if (code != DWG_OK) return code;
      if (!matches) return DWG_ERR_PASSWORD;
      row.status = 1;
      row.password.clear();
      break;
    case 41:
      if (row.status == 2) return DWG_ERR_ATTRIBUTE;
      row.status = 4;
      row.owner = p.account.id;
      break;
    case 42:
      if (row.status != 4) return DWG_ERR_ATTRIBUTE;
      row.status = 1;
      row.owner.clear();
      break;
  }
  row.size = st.st_size;
  row.mtime = st.st_mtime;
  Bookkeeping::Transaction t(db);
  if (!db.put_model(p.key, row) || !t.commit()) return DWG_ERR_IO;
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    stamp_status(fd, row.status);
    if (options.durable) fsync(fd);
    close(fd);
  }
  return DWG_OK;
}

int Server::Impl::enter_existing(Session& s, const Message& m, Place& p, struct stat& st) {
  int code = access.model(s, m, 5, false, p);
  if (code != DWG_OK) return code;
  return regular_file(model_path(p), &st) ? DWG_OK : DWG_ERR_FILE_NOT_FOUND;
}

int Server::Impl::enter_change(Session& s, const Message& m, int kind, Place& p, ModelRow& row) {
  struct stat st;
  int code = enter_existing(s, m, p, st);
  if (code != DWG_OK) return code;
  row = row_of(p.key);
  return access.change(p, row, {kind}, false, being_written(p.key));
}

int Server::Impl::enter_rewrite(Session& s, const Message& m, Rewrite& w) {
  int code = enter_change(s, m, 3, w.p, w.row);
  if (code != DWG_OK) return code;
  w.path = model_path(w.p);
  return read_whole_file(w.path, w.data);
}

int Server::Impl::finish_rewrite(Rewrite& w, const char* data, size_t size) {
  int code = note_write(w.p);
  if (code == DWG_OK)
    code = write_through_temp(w.p.user_dir, temp_tag, escape_name(w.p.key.name), w.path, data, size, options.durable);
  return code != DWG_OK ? code : record_file(w.p.key, w.row, w.path);
}

// Mode 2 ends a move: the data manager deletes the source after its own
// checks of the move; what the rights take for one is theirs.
int Server::Impl::remove_drawing(Session& s, const Message& m) {
  Place p;
  struct stat st;
  int code = enter_existing(s, m, p, st);
  if (code != DWG_OK) return code;
  if ((code = access.remove(s, p, st, m.num(6), row_of(p.key), being_written(p.key))) != DWG_OK) return code;
  if (unlink(model_path(p).c_str()) != 0) return errno_code(errno);
  if (options.durable) sync_dir(p.user_dir);
  Bookkeeping::Transaction t(db);
  if (!db.delete_model(p.key) || !t.commit()) return DWG_ERR_IO;
  return DWG_OK;
}

// The file takes its new name in one step that never replaces another
// (renameat2 RENAME_NOREPLACE; where the file system lacks it, link and
// unlink).  A journal entry committed before the step lets the start-up
// repair finish or undo a rename that a crash cut short, so that the row
// (read status, lock) moves with the file.
int Server::Impl::rename_drawing(Session& s, const Message& m) {
  Place p;
  ModelRow row;
  int code = enter_change(s, m, 5, p, row);
  if (code != DWG_OK) return code;
  Place to = p;
  if (!trimmed(m.str(6), kModelMax, to.key.name)) return DWG_ERR_PARAM;
  if (being_written(to.key)) return DWG_ERR_BUSY;
  std::string from_path = model_path(p), to_path = model_path(to);
  if (from_path == to_path) return DWG_OK;
  {
    Bookkeeping::Transaction t(db);
    if (!db.begin_rename(p.key, to.key.name) || !t.commit()) return DWG_ERR_IO;
  }
  if (rename_noreplace(from_path, to_path) != 0) {
    int err = errno;
    Bookkeeping::Transaction t(db);
    db.end_rename(p.key);
    t.commit();
    return errno_code(err);
  }
  if (options.durable) sync_dir(p.user_dir);
  if (options.die_after_rename) kill(getpid(), SIGKILL);  // the test hook
  Bookkeeping::Transaction t(db);
  if (!db.delete_model(p.key) || !db.put_model(to.key, row) || !db.end_rename(p.key) || !t.commit())
    return DWG_ERR_IO;
  return DWG_OK;
}

}  // namespace qvserver
