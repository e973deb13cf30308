// Names of the drawing server's store: how the texts of a request become
// file and directory names below the store, and which texts are refused.
//
// The store holds, for each of its hosts, a directory DIR/<host>/ with
//   volumes/<volume path>/<group>/<user>/<model>.dwg   drawings
//   files/<path>                                       drawing files of
//                                                      directories and
//                                                      general files
// where every name is escaped: the bytes 0-9, A-Z, a-z, blank, "-", "_"
// and every byte from 0x80 up stay, every other byte becomes "%" and two
// upper-case hexadecimal digits.  So an escaped name holds no separator,
// no control byte, never begins with a dot and is never "." or "..", and
// different texts never meet in one name.  Temporary files begin with a
// dot, which no escaped name does.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_STORE_NAMES_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_STORE_NAMES_H

#include <string>
#include <string_view>
#include <vector>

namespace qvserver {

// Lengths of the fields of a drawing's address, in bytes.
constexpr size_t kHostMax = 32;
constexpr size_t kGroupMax = 4;
constexpr size_t kUserMax = 6;
constexpr size_t kModelMax = 40;  // 20 characters, each of one or two bytes
constexpr size_t kAccountMax = 8;

std::string escape_name(std::string_view raw);
// The text of an escaped name; false for a name that escape_name cannot
// have made.
bool unescape_name(std::string_view name, std::string& out);

// A text of the request without its trailing blanks; false when nothing is
// left or more than max bytes are.
bool trimmed(const std::string& text, size_t max, std::string& out);

// A text without its trailing blanks (passwords may be empty).
std::string without_blanks(const std::string& text);

// A group or user name: trimmed, at most max bytes of letters, digits, "_",
// "-", half-width katakana and whole two-byte characters.
bool checked_name(const std::string& text, size_t max, std::string& out);

// The key of a host: trimmed, at most kHostMax bytes without control
// bytes, letters upper-cased (two-byte characters kept), since host names
// that differ only in case name one host.
bool host_key(const std::string& text, std::string& out);

// A path of the system's form ("D:\DWG\A", "/usr/dwg", "A\B") as escaped
// components below a root: separators are "/" and "\", a leading drive
// "X:" becomes the component "X", empty and "." components drop out.  For
// a volume directory every ".." is refused (false); for a file path it
// climbs one component, and one that would climb above the root refuses
// the path with *leaves set.
bool path_parts(const std::string& text, bool climb, std::vector<std::string>& parts,
                bool* leaves = nullptr);
std::string join_parts(const std::vector<std::string>& parts);

}  // namespace qvserver

#endif
