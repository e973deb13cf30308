// Reads back the SVG pictures of the display: the element groups with
// their classes and the shapes inside them.
#ifndef TARVEX_TESTS_PLATFORM_SSRLIB_SVG_SCAN_H
#define TARVEX_TESTS_PLATFORM_SSRLIB_SVG_SCAN_H

#include <map>
#include <regex>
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

inline Picture scan(const std::string& s) {
  Picture p;
  std::regex tag_re(R"(<(/?)([a-zA-Z]+)((?:\s+[a-zA-Z0-9:-]+="[^"]*")*)\s*(/?)>)");
  std::regex attr_re(R"re(([a-zA-Z0-9:-]+)="([^"]*)")re");
  std::vector<int> open;  // open groups
  int depth_other = 0;
  bool closed_svg = false;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), tag_re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    Tag t;
    t.name = m[2];
    bool closing = m[1] == "/", self = m[4] == "/";
    std::string attrs = m[3];
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attr_re); a != std::sregex_iterator(); ++a)
      t.attrs[(*a)[1]] = (*a)[2];
    if (t.name == "svg") {
      if (closing) closed_svg = true;
      else p.svg = t;
      continue;
    }
    if (t.name == "g") {
      if (closing) {
        if (open.empty()) return p;
        open.pop_back();
        continue;
      }
      Group g;
      g.cls = t.attrs["class"];
      g.elem = t.attrs["data-elem"];
      g.parent = open.empty() ? -1 : open.back();
      p.groups.push_back(g);
      int index = static_cast<int>(p.groups.size()) - 1;
      if (g.parent >= 0) p.groups[static_cast<size_t>(g.parent)].children.push_back(index);
      if (!self) open.push_back(index);
      continue;
    }
    if (closing) {
      --depth_other;
      continue;
    }
    if (t.name == "text") {
      size_t start = static_cast<size_t>(m.position(0) + m.length(0));
      t.text = s.substr(start, s.find("</text>", start) - start);
    }
    if (!self) ++depth_other;
    if (!open.empty()) p.groups[static_cast<size_t>(open.back())].shapes.push_back(t);
  }
  p.well_formed = open.empty() && closed_svg && depth_other == 0;
  return p;
}

inline double num(const Tag& t, const std::string& a) { return std::stod(t.attrs.at(a)); }

}  // namespace svgscan

#endif
