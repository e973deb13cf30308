/*
 * Turns the texts of requests into names that can stand below the store, and back again. Escaping
 * and unescaping rest on one byte test, so they agree on which bytes stay plain. The name checks
 * trim blanks first and then apply their own byte rules, while paths are split, resolved and
 * escaped component by component before being joined with "/". Nothing is kept between calls.
 * After a false result an output may hold a partial value, so callers must not use it.
 */
#include "platform/qvtcpt41/server/store_names.h"

#include "common/sjis.h"

namespace qvserver {

namespace {

bool kept_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         c == ' ' || c == '-' || c == '_' || c >= 0x80;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string escape_name(std::string_view raw) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : raw) {
    if (kept_byte(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool unescape_name(std::string_view name, std::string& out) {
  out.clear();
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c != '%') {
      if (!kept_byte(c)) return false;
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Two digits must follow the "%": in "%4" i is 0 and the size 2, so the name is refused before
    // name[i + 2] is read.
    if (i + 2 >= name.size()) return false;
    int hi = hex_value(name[i + 1]), lo = hex_value(name[i + 2]);
    if (hi < 0 || lo < 0) return false;
    unsigned char v = static_cast<unsigned char>(hi * 16 + lo);
    // So "%41" is refused, because "A" is written plain; each text keeps exactly one escaped
    // spelling.
    if (kept_byte(v)) return false;  // escape_name keeps these as they are
    out.push_back(static_cast<char>(v));
    i += 2;
  }
  return true;
}

bool trimmed(const std::string& text, size_t max, std::string& out) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  // The limit counts what is left after trimming: "AB  " passes with max 2. A refusal leaves out
  // untouched.
  if (n == 0 || n > max) return false;
  out.assign(text, 0, n);
  return true;
}

std::string without_blanks(const std::string& text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

bool checked_name(const std::string& text, size_t max, std::string& out) {
  if (!trimmed(text, max, out)) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // Lead and trail byte are consumed together, since a trail byte may equal an ASCII character
    // the test below would refuse.
    if (sys::sjis_lead(c)) {
      if (i + 1 >= out.size()) return false;
      unsigned char t = static_cast<unsigned char>(out[++i]);
      if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
      continue;
    }
    bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              c == '_' || c == '-' || (c >= 0xA1 && c <= 0xDF);
    if (!ok) return false;
  }
  return true;
}

bool host_key(const std::string& text, std::string& out) {
  if (!trimmed(text, kHostMax, out)) return false;
  for (unsigned char c : out)
    if (c < 0x20 || c == 0x7F) return false;
  sys::sjis_upper(out.data());
  return true;
}

bool path_parts(const std::string& text, bool climb, std::vector<std::string>& parts,
                bool* leaves) {
  parts.clear();
  if (leaves) *leaves = false;
  std::string part;
  size_t at = 0;
  bool first = true;
  // Using <= lets an empty last part through once; at then passes the size and the loop ends.
  while (at <= text.size()) {
    size_t end = text.find_first_of("/\\", at);
    if (end == std::string::npos) end = text.size();
    part.assign(text, at, end - at);
    at = end + 1;
    if (first && part.size() == 2 && part[1] == ':' &&
        ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z')))
      part.resize(1);
    first = false;
    if (part.empty() || part == ".") continue;
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7F) return false;
    // Compared before escaping, which would turn the dots into "%2E". With climb, "A/../B" gives
    // just "B".
    if (part == "..") {
      if (!climb) return false;
      if (parts.empty()) {
        if (leaves) *leaves = true;
        return false;
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(escape_name(part));
  }
  return true;
}

std::string join_parts(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out.push_back('/');
    out += p;
  }
  return out;
}

}  // namespace qvserver
