// The store's repair at start-up: the rows of the models made to agree
// with the drawing files that a crash or a kill left, and the temporary
// files of the writes it cut short removed.
#include "platform/qvtcpt41/server/server_impl.h"

#include "platform/qvtcpt41/server/logon_guard.h"

namespace qvserver {

// Removes the temporary files of writes that a kill cut short and makes
// the rows of the models agree with the drawing files: a rename that a
// crash cut short is finished or undone, a file of the server's own
// volumes without a row gets one (free), sizes and dates are taken from
// the files.  A row whose file is missing (a volume unmounted, a folder
// emptied, a link that leads nowhere) stays with its read status and lock,
// marked and logged, until its file is back, a new drawing takes its name
// or an administrator drops it (qvserveradm missing drop).
void Server::Impl::repair() {
  Bookkeeping::Transaction t(db);
  db.each_rename([&](const ModelKey& from, const std::string& new_name) {
    ModelKey to = from;
    to.name = new_name;
    std::string dir = access.drawing_path(from);
    if (!is_dir(dir.substr(0, dir.find_last_of('/')))) return;  // decided when it is back
    struct stat old_st {}, new_st {};
    bool old_there = regular_file(access.drawing_path(from), &old_st);
    bool new_there = regular_file(access.drawing_path(to), &new_st);
    if (old_there && new_there && old_st.st_ino == new_st.st_ino && old_st.st_dev == new_st.st_dev) {
      unlink(access.drawing_path(to).c_str());  // linked but not yet unlinked: undone
    } else if (!old_there && new_there) {
      ModelRow row;
      if (db.find_model(from, row)) {  // renamed, the row not yet moved
        db.delete_model(from);
        db.put_model(to, row);
      }
    }
    db.end_rename(from);
  });
  // The server's own volumes are folders that only the store writes: each
  // user directory is walked.
  std::vector<std::pair<std::string, std::string>> volumes;
  db.each_volume([&](const std::string& host, const std::string& volume) {
    if (host != kLocalHost) volumes.emplace_back(host, volume);
  });
  for (const auto& [host, volume] : volumes) {
    std::string base = access.volume_dir(host, volume);
    for (const std::string& group : subdirs(base, kGroupMax))
      for (const std::string& user : subdirs(base + "/" + group, kUserMax))
        repair_user_dir(ModelKey{host, volume, group, user, ""}, base + "/" + group + "/" + user);
  }
  // The local host's volumes are folders of the workstation: the repair
  // looks only at the files of its rows and, for its own temporary files,
  // at the user directories of those rows and of the writes since the last
  // start.
  std::set<std::string> local;
  db.each_local_dir([&](const std::string& dir) { local.insert(dir); });
  int log = ::open((root + "/" + kLogFile).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  db.each_model([&](const ModelKey& key, const ModelRow& row) {
    std::string path = access.drawing_path(key);
    if (key.host == kLocalHost) local.insert(path.substr(0, path.find_last_of('/')));
    struct stat st;
    if (regular_file(path, &st)) {
      if (!row.missing && row.size == st.st_size && row.mtime == st.st_mtime) return;
      ModelRow back = row;  // back, or changed: its status stays
      back.size = st.st_size;
      back.mtime = st.st_mtime;
      db.put_model(key, back);
    } else if (!row.missing) {
      db.mark_missing(key);
      log_line(log, "drawing missing, its row kept: host " + log_printable(key.host) + " volume " +
                        log_printable(key.volume) + " group " + log_printable(key.group) + " user " +
                        log_printable(key.user) + " model " + log_printable(key.name));
    }
  });
  if (log >= 0) close(log);
  for (const std::string& dir : local) remove_temps(dir, temp_tag);
  db.clear_local_dirs();
  // The client and general files of the server's hosts: folders of the
  // store's own, every depth.
  if (DIR* d = opendir(root.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') remove_temps(root + "/" + e->d_name + "/files", "");
    closedir(d);
  }
  t.commit();
}

// The files of one user directory.  A file without a row that shares its
// inode with one that has a row is the new name of a rename made by
// link and unlink that a crash cut short: it goes, the row's name stays.
void Server::Impl::repair_user_dir(const ModelKey& place, const std::string& dir) {
  std::vector<std::pair<ModelKey, struct stat>> rowless;
  std::set<std::pair<dev_t, ino_t>> booked;
  scan_user_dir(dir, [&](const std::string& file, const struct stat& st) {
    ModelKey key = place;
    if (!unescape_name(file, key.name) || key.name.empty()) return;
    ModelRow row;
    if (db.find_model(key, row)) booked.insert({st.st_dev, st.st_ino});
    else rowless.emplace_back(key, st);
  });
  for (const auto& [key, st] : rowless) {
    if (st.st_nlink > 1 && booked.count({st.st_dev, st.st_ino})) {
      unlink(access.drawing_path(key).c_str());
      continue;
    }
    ModelRow row;
    row.size = st.st_size;
    row.mtime = st.st_mtime;
    db.put_model(key, row);
  }
}

std::vector<std::string> Server::Impl::subdirs(const std::string& dir, size_t max) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name, checked;
    if (checked_name(name, max, checked) && checked == name && is_dir(dir + "/" + name))
      out.push_back(name);
  }
  closedir(d);
  return out;
}

}  // namespace qvserver
