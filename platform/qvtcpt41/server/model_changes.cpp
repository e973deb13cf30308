// The directory of a group and user made on a volume, a volume's free
// space, and a stored drawing compressed or expanded in place.
#include <cstdlib>

#include "idmsys/dwgformat/drawing_pack.h"
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

namespace {

// The bytes of the regular files below a directory (group, user, file).
int64_t bytes_below(const std::string& dir, int depth) {
  int64_t sum = 0;
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (depth > 0 && S_ISDIR(st.st_mode)) sum += bytes_below(path, depth - 1);
    else if (depth == 0 && S_ISREG(st.st_mode)) sum += st.st_size;
  }
  closedir(d);
  return sum;
}

// The codes of the pack engines that the drawing services pass on; any
// other failure is a drawing the engines could not take.
int pack_service_code(int rc) {
  switch (rc) {
    case DWG_PACK_NOTHING_TO_PACK:
    case DWG_PACK_NOTHING_TO_UNPACK:
    case DWG_PACK_VERSION2:
    case DWG_PACK_NO_MEMORY:
    case DWG_PACK_NOT_DRAWING: return rc;
    default: return DWG_ERR_FORMAT;
  }
}

}  // namespace

int Server::Impl::make_user_dir(Session& s, const Message& m) {
  Place p;
  int code = access.place(m, 5, false, p);
  if (code != DWG_OK) return code;
  if (!access.acting(s, p.host, p.account)) return DWG_ERR_ACCESS;
  // A volume of a registry takes the directories of its groups and users
  // only.
  if (!p.local && !db.single_user() && !db.has_user(p.host.registry, p.key.group, p.key.user))
    return DWG_ERR_PATH;
  if ((code = access.may(p, 2)) != DWG_OK) return code;
  if (is_dir(p.user_dir)) return DWG_OK;
  if (!make_dirs(p.user_dir)) return errno_code(errno);
  if (options.durable) sync_dir(p.user_dir.substr(0, p.user_dir.find_last_of('/')));
  return DWG_OK;
}

int Server::Impl::free_space(Session& s, const Message& m, int32_t& bytes) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return code;
  Account a;
  if (!access.acting(s, h, a)) return DWG_ERR_ACCESS;
  std::string volume, path;
  if (h.name == kLocalHost) {
    const std::string& given = m.str(2);
    char real[PATH_MAX];
    if (given.empty() || given[0] != '/' || !realpath(given.c_str(), real) || !is_dir(real)) return DWG_ERR_PATH;
    volume = path = real;
  } else {
    std::vector<std::string> parts;
    if (!path_parts(m.str(1), false, parts) || parts.empty()) return DWG_ERR_PARAM;
    volume = join_parts(parts);
    if (!db.has_volume(h.name, volume)) return DWG_ERR_PATH;
    path = access.volume_dir(h.name, volume);
    if (!make_dirs(path)) return errno_code(errno);
  }
  int64_t room = volume_room(h.name, volume, path, 0);
  if (room < 0) return errno_code(errno);
  bytes = static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX));
  return DWG_OK;
}

int64_t Server::Impl::volume_room(const std::string& host, const std::string& volume, const std::string& path,
                                  int64_t replaced) {
  int64_t free = free_bytes(path);
  int64_t quota = db.quota(host, volume);
  if (free >= 0 && quota >= 0) free = std::min(free, std::max<int64_t>(0, quota - bytes_below(path, 2) + replaced));
  return free;
}

int Server::Impl::compress_drawing(Session& s, const Message& m) {
  int mode = m.num(6);
  if (mode != 0 && mode != 1) return DWG_ERR_PARAM;
  Rewrite w;
  int code = enter_rewrite(s, m, w);
  if (code != DWG_OK) return code;
  DwgPackSource source{nullptr, w.data.data(), static_cast<int32_t>(w.data.size())};
  DwgPackTarget target{nullptr, nullptr, static_cast<int32_t>(w.data.size()), 0};
  int rc = mode == 0 ? dwg_pack(DWG_SRC_MEM, &source, 1, DWG_KIND_ALL, DWG_TGT_MEM, &target)
                     : dwg_unpack(DWG_SRC_MEM, &source, DWG_KIND_ALL, DWG_TGT_MEM, &target);
  if (rc != DWG_PACK_OK) {
    std::free(target.address);
    return pack_service_code(rc);
  }
  code = finish_rewrite(w, static_cast<const char*>(target.address), static_cast<size_t>(target.length));
  std::free(target.address);
  return code;
}

}  // namespace qvserver
