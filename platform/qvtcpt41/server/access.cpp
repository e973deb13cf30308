// The rights of the drawing server: where objects lie, how a request's
// object is resolved, and the answer whether the session may do a kind of
// thing to it (access.h).  The logons are in access_logons.cpp, the trail
// of moves and copies in access_moves.cpp.
#include "platform/qvtcpt41/server/access.h"

#include <climits>
#include <cstdlib>

#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/store_names.h"

namespace qvserver {

// --- Where objects lie -------------------------------------------------------

std::string Access::host_dir(const std::string& host) const { return root_ + "/" + escape_name(host); }

std::string Access::volume_dir(const std::string& host, const std::string& volume) const {
  return host == kLocalHost ? volume : host_dir(host) + "/volumes/" + volume;
}

std::string Access::drawing_path(const ModelKey& key) const {
  return volume_dir(key.host, key.volume) + "/" + key.group + "/" + key.user + "/" + escape_name(key.name) +
         kDrawingSuffix;
}

// --- Objects -----------------------------------------------------------------

int Access::local_directory(const std::string& given, std::string& out) {
  if (given.empty() || given[0] != '/') return DWG_ERR_PATH;
  char real[PATH_MAX];
  if (!realpath(given.c_str(), real) || !is_dir(real)) return DWG_ERR_PATH;
  out = real;
  // The store itself is never a client's drive.
  if (out == root_ || out.compare(0, root_.size() + 1, root_ + "/") == 0) return DWG_ERR_ACCESS;
  return DWG_OK;
}

int Access::place(const Message& m, size_t root_at, bool for_write, Place& p) {
  int code = host(m.str(0), p.host);
  if (code != DWG_OK) return code;
  std::string group, user;
  if (!checked_name(m.str(2), kGroupMax, group) || !checked_name(m.str(3), kUserMax, user))
    return DWG_ERR_PARAM;
  p.key = ModelKey{p.host.name, "", group, user, ""};
  p.local = p.host.name == kLocalHost;
  if (p.local) {
    std::string vol;
    if ((code = local_directory(m.str(root_at), vol)) != DWG_OK) return code;
    p.key.volume = vol;
    if (!db_.has_volume(p.host.name, vol)) db_.add_volume(p.host.name, vol);
    p.user_dir = vol + "/" + group + "/" + user;
    p.user_known = is_dir(p.user_dir);
    return DWG_OK;
  }
  std::vector<std::string> parts;
  if (!path_parts(m.str(1), false, parts) || parts.empty()) return DWG_ERR_PARAM;
  p.key.volume = join_parts(parts);
  bool single = db_.single_user();
  if (!db_.has_volume(p.host.name, p.key.volume)) {
    if (!single) return DWG_ERR_PATH;
    db_.add_volume(p.host.name, p.key.volume);
  }
  p.user_dir = volume_dir(p.host.name, p.key.volume) + "/" + group + "/" + user;
  p.user_known = (single ? for_write : db_.has_user(p.host.registry, group, user)) || is_dir(p.user_dir);
  return DWG_OK;
}

int Access::model(const Session& s, const Message& m, size_t root_at, bool for_write, Place& p) {
  int code = place(m, root_at, for_write, p);
  if (code != DWG_OK) return code;
  if (!trimmed(m.str(4), kModelMax, p.key.name)) return DWG_ERR_PARAM;
  if (!p.user_known) return DWG_ERR_PATH;
  return acting(s, p.host, p.account) ? DWG_OK : DWG_ERR_ACCESS;
}

int Access::models_place(const Session& s, const Message& m, Place& p) {
  int code = place(m, 5, false, p);
  if (code != DWG_OK) return code;
  if (!p.user_known) return DWG_ERR_PATH;
  if (!acting(s, p.host, p.account)) return DWG_ERR_ACCESS;
  return may(p, 1);
}

int Access::file(const Session& s, const std::string& host_text, const std::string& dir, const std::string* file,
                 int kind, std::string& path) {
  HostRow h;
  int code = host(host_text, h);
  if (code != DWG_OK) return code;
  if (h.name == kLocalHost) return DWG_ERR_PARAM;  // the library serves these
  Account a;
  if (!acting(s, h, a)) return DWG_ERR_ACCESS;
  std::vector<std::string> parts;
  bool leaves = false;
  if (!path_parts(dir, true, parts, &leaves)) return leaves ? DWG_ERR_ACCESS : DWG_ERR_PARAM;
  if (file) {
    std::string name;
    if (!trimmed(*file, 255, name) || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
      return DWG_ERR_PARAM;
    parts.push_back(escape_name(name));
  }
  path = host_dir(h.name) + "/files" + (parts.empty() ? "" : "/" + join_parts(parts));
  if (kind == 0) kind = regular_file(path) ? 3 : 2;
  if (a.admin()) return DWG_OK;
  // The folder reached is what counts, not the spelling: every reading of
  // the stored path names group and user folders, all of which must allow.
  for (size_t at = 0; at < parts.size() && at < 2; ++at) {
    if (at == 1 && parts[0].size() != 1) break;  // only a one-letter first folder may be a drive
    const std::string* user = at + 1 < parts.size() ? &parts[at + 1] : nullptr;
    if (!folder_allowed(h, a, parts[at], user, kind)) return DWG_ERR_ACCESS;
  }
  return DWG_OK;
}

bool Access::folder_allowed(const HostRow& h, const Account& a, const std::string& group, const std::string* user,
                            int kind) {
  if (!db_.has_group(h.registry, group)) return true;
  if (user && db_.has_user(h.registry, group, *user)) return holds(a, group, *user, kind);
  // The group's own folder: the kind on any of its users.
  if (db_.holds(a.registry, a.id, group, "*", kind)) return true;
  bool any = false;
  db_.each_user(h.registry, group, [&](const std::string& u) { any = any || db_.holds(a.registry, a.id, group, u, kind); });
  return any;
}

bool Access::drive_folder(const HostRow& h, const std::string& name) {
  std::string upper(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
  return !db_.has_group(h.registry, name) && !db_.has_group(h.registry, upper);
}

// --- The answer --------------------------------------------------------------

bool Access::holds(const Account& a, const std::string& group, const std::string& user, int kind) {
  return a.admin() || db_.holds(a.registry, a.id, group, user, kind);
}

int Access::may(const Place& p, int kind) {
  return holds(p.account, p.key.group, p.key.user, kind) ? DWG_OK : DWG_ERR_ACCESS;
}

int Access::change(const Place& p, const ModelRow& row, std::initializer_list<int> kinds, bool protected_too,
                   bool being_written) {
  bool held = false;
  for (int kind : kinds) held = held || holds(p.account, p.key.group, p.key.user, kind);
  if (!held) return DWG_ERR_ACCESS;
  if (being_written || (row.status == 4 && row.owner != p.account.id)) return DWG_ERR_BUSY;
  if (!protected_too && (row.status == 2 || row.status == 3)) return DWG_ERR_ATTRIBUTE;
  return DWG_OK;
}

int Access::status_change(const Place& p, const ModelRow& row, int op, bool being_written) {
  if (being_written) return DWG_ERR_BUSY;
  // A lock takes the place of a read-only status, and its unlock leaves the
  // drawing free: locking a read-only drawing needs the kind that clears the
  // read-only status too, or a lock would lift the protection.
  if (op == 41 && row.status == 3 && !holds(p.account, p.key.group, p.key.user, 12)) return DWG_ERR_ATTRIBUTE;
  if (row.status == 4 && row.owner != p.account.id) {
    if (op != 42) return DWG_ERR_BUSY;
    if (!p.account.admin()) return DWG_ERR_ACCESS;
  }
  return DWG_OK;
}

int Access::member(const HostRow& h, const Account& a, const std::string& group_text, const std::string& user_text,
                   int kind) {
  std::string group, user;
  if (!checked_name(group_text, kGroupMax, group)) return kRprNoGroup;
  bool any_user = without_blanks(user_text).empty();
  if (!any_user && !checked_name(user_text, kUserMax, user)) return kRprNoMember;
  if (!db_.single_user()) {
    if (!db_.has_group(h.registry, group)) return kRprNoGroup;
    if (!any_user && !db_.has_user(h.registry, group, user)) return kRprNoMember;
  }
  if (a.admin()) return 0;
  if (any_user) user = "*";
  return db_.holds(a.registry, a.id, group, user, kind) ? 0 : kRprRefused;
}

}  // namespace qvserver
