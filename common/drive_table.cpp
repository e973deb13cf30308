/*
 * Maps drive letters to host directories by reading environment variables, and translates paths in
 * both directions. Each question about a letter's directory goes through drive_root, which reads
 * the environment anew on each call, so no table is cached and a changed variable counts from the
 * next call. Towards the host, path_to_host picks a letter and joins the cleaned rest of the path
 * to that drive's root. The way back, and the search for the current drive, try the letters A to Z
 * and take the longest root that holds the path.
 */
#include "common/drive_table.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

namespace sys {

namespace {

std::string trim_root(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

bool under_root(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  // The character after the prefix must end a component: with root "/srv/c", "/srv/c/A" matches
  // but "/srv/cd" does not.
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

std::string slashes(const char* s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Joins the rest of a drive path to the drive's root.  "." components go
// and ".." takes back the component before it, as the system reads a path,
// so that the result says itself where it leads; a ".." with nothing left
// to take back would climb above the drive's root, and the path is refused.
// A closing separator stays.
bool join(const std::string& root, const std::string& rest, std::string& out) {
  std::vector<std::string> parts;
  for (size_t i = 0; i <= rest.size();) {
    size_t end = rest.find('/', i);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(i, end - i);
    if (part == "..") {
      // Returning here leaves out unwritten.
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = end + 1;
  }
  // A root of "/" becomes empty because each part brings its own slash; otherwise the result would
  // begin with "//". With root "/srv/c", "/A/../B/" gives "/srv/c/B/".
  out = root == "/" ? "" : root;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty()) out = "/";
  if (!parts.empty() && !rest.empty() && rest.back() == '/') out += '/';
  return true;
}

// The drive whose root holds a host path, the longest root winning, with
// that root; 0 when no drive's root holds it.
char drive_holding(const std::string& host, std::string& root_out) {
  char best = 0;
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string root = drive_root(l);
    if (root.empty() || !under_root(host, root)) continue;
    // The strict comparison leaves a tie to the earlier letter. Testing best first keeps whatever
    // the caller left in root_out from counting.
    if (best == 0 || root.size() > root_out.size()) {
      best = l;
      root_out = root;
    }
  }
  return best;
}

}  // namespace

std::string drive_root(char letter) {
  // The cast matters because isalpha is undefined for negative char values.
  if (!std::isalpha(static_cast<unsigned char>(letter))) return {};
  char name[] = "QVDRIVE_X";
  name[8] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const char* v = std::getenv(name);
  if (v != nullptr && v[0] == '/') return trim_root(v);
  // Only an unset variable gives C the default; one set to an empty or relative value makes C
  // nonexistent, like any other letter.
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
  // An empty value counts as unset, so it gives a fixed disk and not an unknown type.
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

// The drive's root is not consulted, so a letter without a drive can still report a state.
int drive_medium(char letter) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return kMediumReady;
  char name[] = "QVDRIVESTATE_X";
  name[13] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const char* state = std::getenv(name);
  if (state == nullptr) return kMediumReady;
  static const struct { const char* name; int state; } states[] = {
      {"notready", kMediumNotReady}, {"unformatted", kMediumUnformatted}, {"protected", kMediumProtected}};
  for (const auto& s : states)
    if (strcasecmp(state, s.name) == 0) return s.state;
  return kMediumReady;
}

char current_drive() {
  char buf[4096];
  // A working directory that cannot be read, or does not fit the buffer, also gives C.
  if (getcwd(buf, sizeof buf) == nullptr) return 'C';
  std::string root;
  char letter = drive_holding(buf, root);
  return letter != 0 ? letter : 'C';
}

bool path_to_host(const char* path, std::string& out) {
  // The path must not point into out, which is cleared before the path is read.
  out.clear();
  if (path == nullptr) return false;
  if (path[0] == '/') {
    out = path;
    return true;
  }
  char letter;
  const char* rest;
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    // "C:" alone passes with an empty rest and gives the drive's root.
    if (path[2] != '\\' && path[2] != '/' && path[2] != '\0') return false;
    letter = path[0];
    rest = path + 2;
  } else if (path[0] == '\\') {
    letter = current_drive();
    rest = path;
  } else {
    // No drive is looked up for a relative path; only its separators change, and an empty path
    // succeeds with an empty result.
    out = slashes(path);
    return true;
  }
  std::string root = drive_root(letter);
  if (root.empty() || !join(root, slashes(rest), out)) {
    out.clear();
    return false;
  }
  return true;
}

std::string path_from_host(const std::string& host) {
  std::string best_root;
  char best = drive_holding(host, best_root);
  if (best == 0) return host;
  // With root "/srv/c" on C, "/srv/c/A/B" leaves "/A/B", then "A/B", and ends as "C:\A\B"; the
  // root itself gives "C:\".
  std::string rest = best_root == "/" ? host.substr(1) : host.substr(best_root.size());
  while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  std::string out{best, ':', '\\'};
  for (char c : rest) out += (c == '/') ? '\\' : c;
  return out;
}

}  // namespace sys
