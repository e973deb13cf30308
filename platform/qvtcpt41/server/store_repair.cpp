// The store's repair at start-up: the rows of the models made to agree
// with the drawing files that a crash or a kill left.
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

// Removes stray temporary files and makes the rows of the models agree
// with the drawing files: a rename that a crash cut short is finished or
// undone, a file without a row gets one (free), a row whose file is gone
// from its directory goes, sizes and dates are taken from the files.  A
// row whose whole directory is missing (a volume unmounted or renamed
// for the moment) stays with its read status and lock.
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
  std::vector<std::pair<std::string, std::string>> volumes;
  db.each_volume([&](const std::string& host, const std::string& volume) {
    volumes.emplace_back(host, volume);
  });
  for (const auto& place : volumes) {
    const std::string& host = place.first;
    const std::string& volume = place.second;
    std::string base = access.volume_dir(host, volume);
    for (const std::string& group : subdirs(base, kGroupMax))
      for (const std::string& user : subdirs(base + "/" + group, kUserMax))
        repair_user_dir(ModelKey{host, volume, group, user, ""}, base + "/" + group + "/" + user);
  }
  db.each_model([&](const ModelKey& key, const ModelRow&) {
    std::string path = access.drawing_path(key);
    if (!regular_file(path) && is_dir(path.substr(0, path.find_last_of('/')))) db.delete_model(key);
  });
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
    if (!db.find_model(key, row)) {
      rowless.emplace_back(key, st);
      return;
    }
    booked.insert({st.st_dev, st.st_ino});
    if (row.size == st.st_size && row.mtime == st.st_mtime) return;
    row.size = st.st_size;
    row.mtime = st.st_mtime;
    db.put_model(key, row);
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
