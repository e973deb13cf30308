#include "common/drive_table.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace sys {

namespace {

std::string trim_root(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

bool under_root(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

std::string slashes(const char* s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string join(const std::string& root, const std::string& rest) {
  size_t i = 0;
  while (i < rest.size() && rest[i] == '/') ++i;
  if (root == "/") return "/" + rest.substr(i);
  if (i == rest.size()) return root;
  return root + "/" + rest.substr(i);
}

}  // namespace

std::string drive_root(char letter) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return {};
  char name[] = "QVDRIVE_X";
  name[8] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const char* v = std::getenv(name);
  if (v != nullptr && v[0] == '/') return trim_root(v);
  if (name[8] == 'C' && v == nullptr) return "/";
  return {};
}

bool drive_exists(char letter) { return !drive_root(letter).empty(); }

int drive_type(char letter) {
  std::string root = drive_root(letter);
  struct stat st;
  if (root.empty() || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return kDriveNoRoot;
  char name[] = "QVDRIVETYPE_X";
  name[12] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const char* kind = std::getenv(name);
  if (kind == nullptr || *kind == '\0') return kDriveFixed;
  static const struct { const char* name; int type; } kinds[] = {
      {"fixed", kDriveFixed},   {"removable", kDriveRemovable},
      {"remote", kDriveRemote}, {"cdrom", kDriveCdrom},
      {"ramdisk", kDriveRamDisk},
  };
  for (const auto& k : kinds)
    if (strcasecmp(kind, k.name) == 0) return k.type;
  return kDriveUnknown;
}

char current_drive() {
  char buf[4096];
  if (getcwd(buf, sizeof buf) == nullptr) return 'C';
  std::string cwd(buf);
  char best = 'C';
  size_t best_len = 0;
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string root = drive_root(l);
    if (root.empty() || !under_root(cwd, root)) continue;
    if (best_len == 0 || root.size() > best_len) {
      best = l;
      best_len = root.size();
    }
  }
  return best;
}

bool path_to_host(const char* path, std::string& out) {
  out.clear();
  if (path == nullptr) return false;
  if (path[0] == '/') {
    out = path;
    return true;
  }
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    if (path[2] != '\\' && path[2] != '/' && path[2] != '\0') return false;
    std::string root = drive_root(path[0]);
    if (root.empty()) return false;
    out = join(root, slashes(path + 2));
    return true;
  }
  if (path[0] == '\\') {
    std::string root = drive_root(current_drive());
    if (root.empty()) return false;
    out = join(root, slashes(path));
    return true;
  }
  out = slashes(path);
  return true;
}

std::string path_from_host(const std::string& host) {
  char best = 0;
  size_t best_len = 0;
  std::string best_root;
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string root = drive_root(l);
    if (root.empty() || !under_root(host, root)) continue;
    if (best == 0 || root.size() > best_len) {
      best = l;
      best_len = root.size();
      best_root = root;
    }
  }
  if (best == 0) return host;
  std::string rest = best_root == "/" ? host.substr(1) : host.substr(best_root.size());
  while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  std::string out{best, ':', '\\'};
  for (char c : rest) out += (c == '/') ? '\\' : c;
  return out;
}

}  // namespace sys
