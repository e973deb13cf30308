// The directories of a host's files: whether one exists, its
// subdirectories, and the host's drives (the one-letter directories at the
// top of its files that are no group's folders).  The local host's are the
// library's own; a daemon host's are those below DIR/<host>/files, read by
// any account the host admits, except in the folders of its registry's
// groups and users, which their drawing kinds guard (access.h).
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

int Server::Impl::check_dir(Session& s, const Message& m) {
  std::string path;
  int code = access.file(s, m.str(0), m.str(1), nullptr, 1, path);
  return code == DWG_OK && !is_dir(path) ? DWG_ERR_PATH : code;
}

std::string Server::Impl::subdirs_answer(Session& s, const Message& m) {
  std::string path;
  int code = access.file(s, m.str(0), m.str(1), nullptr, 1, path);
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
  int code = access.file(s, m.str(0), "", nullptr, 1, path);
  HostRow h;
  if (code == DWG_OK) code = access.host(m.str(0), h);
  int32_t from = m.num(1), to = m.num(2);
  if (code == DWG_OK && from < 1) code = DWG_ERR_PARAM;
  if (code != DWG_OK) return Builder::answer(code).frame();
  std::string letters;
  for (const auto& [text, file] : store_subdirs(path))
    if (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) && access.drive_folder(h, text))
      letters.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
  if (static_cast<size_t>(from) > letters.size()) return Builder::answer(DWG_ERR_NO_MORE).frame();
  std::string block = letters.substr(static_cast<size_t>(from - 1),
                                     to >= from ? static_cast<size_t>(to - from + 1) : 0);
  return Builder::answer(DWG_OK).block(block.data(), block.size()).frame();
}

}  // namespace qvserver
