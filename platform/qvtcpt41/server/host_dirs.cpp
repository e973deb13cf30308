// The directories of a host's files: whether one exists, its
// subdirectories, and the host's drives (the one-letter directories at the
// top of its files).  The local host's are the library's own; a daemon
// host's are those below DIR/<host>/files, read by any account the host
// admits, except in the folders of its registry's groups and users, which
// their drawing kinds guard (server_core.h).
#include "platform/qvtcpt41/server/server_impl.h"

#include "platform/qvtcpt41/name_lists.h"

namespace qvserver {

namespace {

// Subdirectories of a directory of the store: (text, escaped name), in the
// order of their texts.
std::vector<std::pair<std::string, std::string>> store_subdirs(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string file = e->d_name, text;
    if (file[0] == '.' || !unescape_name(file, text) || text.empty()) continue;
    if (is_dir(dir + "/" + file)) out.emplace_back(text, file);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int Server::Impl::host_directory(Session& s, const std::string& host, const std::string& dir,
                                 std::string& path, int kind) {
  return host_file(s, host, dir, nullptr, kind, path);
}

int Server::Impl::host_file(Session& s, const std::string& host, const std::string& dir,
                            const std::string* file, int kind, std::string& path) {
  HostRow h;
  int code = resolve_host(host, h);
  if (code != DWG_OK) return code;
  if (h.name == kLocalHost) return DWG_ERR_PARAM;  // the library serves these
  Account a;
  if (!effective_account(s, h, a)) return DWG_ERR_ACCESS;
  std::vector<std::string> parts;
  bool leaves = false;
  if (!path_parts(dir, true, parts, &leaves)) return leaves ? DWG_ERR_ACCESS : DWG_ERR_PARAM;
  if (file) {
    std::string name;
    if (!trimmed(*file, 255, name) || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
      return DWG_ERR_PARAM;
    parts.push_back(escape_name(name));
  }
  path = host_dir(h.name) + "/files" + (parts.empty() ? "" : "/" + join_parts(parts));
  if (kind == 0) kind = regular_file(path) ? 3 : 2;
  return file_allowed(h, a, parts, kind) ? DWG_OK : DWG_ERR_ACCESS;
}

bool Server::Impl::file_allowed(const HostRow& h, const Account& a,
                                const std::vector<std::string>& parts, int kind) {
  if (a.admin()) return true;
  // The folder of a group may lie at the top or below a drive letter.
  for (size_t at = 0; at < parts.size() && at < 2; ++at) {
    if (at == 1 && parts[0].size() != 1) break;
    const std::string& group = parts[at];
    if (!db.has_group(h.registry, group)) continue;
    if (at + 1 < parts.size() && db.has_user(h.registry, group, parts[at + 1]))
      return allowed(a, group, parts[at + 1], kind);
    // The group's own folder: the kind on any of its users.
    if (db.holds(a.registry, a.id, group, "*", kind)) return true;
    bool any = false;
    db.each_user(h.registry, group, [&](const std::string& user) {
      any = any || db.holds(a.registry, a.id, group, user, kind);
    });
    return any;
  }
  return true;
}

std::string Server::Impl::subdirs_answer(Session& s, const Message& m) {
  std::string path;
  int code = host_directory(s, m.str(0), m.str(1), path);
  int32_t width = m.num(3), from = m.num(4), to = m.num(5);
  if (code == DWG_OK && !is_dir(path)) code = DWG_ERR_PATH;
  if (code != DWG_OK) return Builder::answer(code).frame();
  std::vector<std::string> names;
  for (const auto& [text, file] : store_subdirs(path)) names.push_back(text);
  std::string block;
  int count = 0;
  code = qvnames::name_page(names, m.str(2), width, from, to, block, &count);
  Builder b = Builder::answer(code);
  if (code == DWG_OK) b.block(block.data(), block.size());
  return b.frame();
}

std::string Server::Impl::drives_answer(Session& s, const Message& m) {
  std::string path;
  int code = host_directory(s, m.str(0), "", path);
  int32_t from = m.num(1), to = m.num(2);
  if (code == DWG_OK && from < 1) code = DWG_ERR_PARAM;
  if (code != DWG_OK) return Builder::answer(code).frame();
  std::string letters;
  for (const auto& [text, file] : store_subdirs(path))
    if (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])))
      letters.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
  if (static_cast<size_t>(from) > letters.size()) return Builder::answer(DWG_ERR_NO_MORE).frame();
  std::string block = letters.substr(static_cast<size_t>(from - 1),
                                     to >= from ? static_cast<size_t>(to - from + 1) : 0);
  return Builder::answer(DWG_OK).block(block.data(), block.size()).frame();
}

}  // namespace qvserver
