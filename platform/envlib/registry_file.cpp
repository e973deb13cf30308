/*
 * Holds the settings text in memory as sections of raw lines, searches and edits those lines, and
 * writes the whole text back. Loading replaces what was held and puts each line under the latest
 * section header, or in the preamble before the first one. Lines are split into name and value
 * only when a value is looked for, which is why comments and unrecognised lines pass through
 * unchanged. Edits stay in memory until save, so a caller loads, edits and saves the same object.
 * Where keys or names repeat, the first match counts.
 */
#include "platform/envlib/registry_file.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/envlib/envlib.h"

namespace envlib {

namespace {

// Splits "name=value" (name trimmed of blanks); false for other lines.
bool split_value(const std::string& line, std::string& name, std::string& value) {
  // A comment sign counts only in the first column; after a blank it is taken as part of a name.
  if (line.empty() || line[0] == ';' || line[0] == '#') return false;
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  size_t b = line.find_first_not_of(" \t");
  // Searches backwards from just before the '='. For " a = 1" the '=' is at 3, b and e are both 1,
  // and the name is "a". With '=' at 0 the start stays 0 instead of wrapping round, and the b >=
  // eq test then refuses the empty name.
  size_t e = line.find_last_not_of(" \t", eq == 0 ? 0 : eq - 1);
  if (b == std::string::npos || b >= eq || e == std::string::npos || e < b) return false;
  name = line.substr(b, e - b + 1);
  // Only leading blanks are dropped from the value; "a=" is a value with empty text, not a missing
  // one.
  size_t v = line.find_first_not_of(" \t", eq + 1);
  value = v == std::string::npos ? "" : line.substr(v);
  return true;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // One write may take fewer bytes than asked, so the loop carries on from what is done; an
    // interrupted call is simply repeated.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool same_name(const std::string& a, const std::string& b) {
  // The sizes are compared first because strcasecmp stops at a null inside the text.
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string registry_path() {
  const char* p = std::getenv(ENVLIB_REGISTRY_VAR);
  return p ? p : "";
}

bool RegistryFile::load(const std::string& path) {
  preamble_.clear();
  sections_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A missing file loads as empty, which lets the first save create it.
    if (errno == ENOENT) return true;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Line ends are reduced to a bare newline here, and save writes them back that way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t b = line.find_first_not_of(" \t");
    // A header may be indented. A '[' line without a ']' falls through and is kept as an ordinary
    // line.
    if (b != std::string::npos && line[b] == '[') {
      size_t e = line.find(']', b);
      if (e != std::string::npos) {
        sections_.push_back({line.substr(b + 1, e - b - 1), {}});
        continue;
      }
    }
    if (sections_.empty()) preamble_.push_back(line);
    else sections_.back().lines.push_back(line);
  }
  // Reaching the end of the file does not set bad; only a read error makes the load fail.
  return !in.bad();
}

bool RegistryFile::save(const std::string& path) const {
  std::string text;
  for (const std::string& l : preamble_) text += l + "\n";
  for (const Section& s : sections_) {
    text += "[" + s.name + "]\n";
    for (const std::string& l : s.lines) text += l + "\n";
  }
  // The temporary file lies in the same directory because rename cannot move a file across file
  // systems.
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());  // created with mode 0600
  if (fd < 0) return false;
  // The data is forced to disk before the rename, so that the old file is not replaced by one
  // whose contents are still unwritten.
  bool ok = write_all(fd, text) && fsync(fd) == 0;
  // Closing and unlinking can change errno, and callers turn it into their result, so the first
  // failure's value is kept and put back at the end.
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  if (ok) saved = errno;
  ::unlink(tmp.c_str());
  errno = saved;
  return false;
}

RegistryFile::Section* RegistryFile::find(const std::string& key) {
  for (Section& s : sections_)
    if (same_name(s.name, key)) return &s;
  return nullptr;
}

const RegistryFile::Section* RegistryFile::find(const std::string& key) const {
  for (const Section& s : sections_)
    if (same_name(s.name, key)) return &s;
  return nullptr;
}

bool RegistryFile::has_key(const std::string& key) const { return find(key) != nullptr; }

void RegistryFile::add_key(const std::string& key) {
  if (!find(key)) sections_.push_back({key, {}});
}

std::optional<std::string> RegistryFile::get(const std::string& key,
                                             const std::string& name) const {
  const Section* s = find(key);
  if (!s) return std::nullopt;
  std::string n, v;
  for (const std::string& l : s->lines)
    if (split_value(l, n, v) && same_name(n, name)) return v;
  return std::nullopt;
}

void RegistryFile::set(const std::string& key, const std::string& name,
                       const std::string& value) {
  // Has to come before find: adding a section may move the vector and leave an earlier pointer
  // dangling.
  add_key(key);
  Section* s = find(key);
  std::string n, v;
  for (std::string& l : s->lines) {
    if (split_value(l, n, v) && same_name(n, name)) {
      // The line is replaced in place, with the name as the caller spells it.
      l = name + "=" + value;
      return;
    }
  }
  // New values go after the key's last value, before trailing blank lines.
  size_t at = s->lines.size();
  while (at > 0 && s->lines[at - 1].find_first_not_of(" \t") == std::string::npos) --at;
  // With two values followed by two blank lines, at has gone from 4 down to 2, and the new line
  // lands there.
  s->lines.insert(s->lines.begin() + static_cast<long>(at), name + "=" + value);
}

bool RegistryFile::remove(const std::string& key, const std::string& name) {
  Section* s = find(key);
  if (!s) return false;
  std::string n, v;
  for (size_t i = 0; i < s->lines.size(); ++i) {
    if (split_value(s->lines[i], n, v) && same_name(n, name)) {
      s->lines.erase(s->lines.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

}  // namespace envlib
