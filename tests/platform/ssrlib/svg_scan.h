// Reads back the SVG pictures of the display: the element groups with
// their classes and the shapes inside them.
#ifndef TARVEX_TESTS_PLATFORM_SSRLIB_SVG_SCAN_H
#define TARVEX_TESTS_PLATFORM_SSRLIB_SVG_SCAN_H

#include <map>
#include <string>
#include <vector>

namespace svgscan {

struct Tag {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::string text;  // the character data of a <text>
  int depth = 0;     // <g> nesting
};

struct Group {
  std::string cls;
  std::string elem;
  std::vector<Tag> shapes;      // tags directly inside
  std::vector<int> children;    // indexes of nested groups
  int parent = -1;
};

struct Picture {
  Tag svg;
  std::vector<Group> groups;
  bool well_formed = false;
};

// Reads the tags of an SVG text.  Compiled once, in the test-support object
// (tests/support/svg_scan.cpp): its regular expressions are costly to compile.
Picture scan(const std::string& s);

inline double num(const Tag& t, const std::string& a) { return std::stod(t.attrs.at(a)); }

}  // namespace svgscan

#endif
