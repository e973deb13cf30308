// The SVG reader of the display tests (platform/ssrlib/svg_scan.h), compiled
// once for every test program that reads pictures.
#include "platform/ssrlib/svg_scan.h"

#include <regex>

namespace svgscan {

Picture scan(const std::string& s) {
  Picture p;
  // Takes only double-quoted attributes; what does not fit the pattern, such as an XML
  // declaration, is skipped.
  std::regex tag_re(R"(<(/?)([a-zA-Z]+)((?:\s+[a-zA-Z0-9:-]+="[^"]*")*)\s*(/?)>)");
  std::regex attr_re(R"re(([a-zA-Z0-9:-]+)="([^"]*)")re");
  // Holds indices into p.groups, innermost last, because push_back may move the groups themselves.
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
        // A closing g without an open one ends the scan before well_formed is worked out.
        if (open.empty()) return p;
        open.pop_back();
        continue;
      }
      Group g;
      g.cls = t.attrs["class"];
      g.elem = t.attrs["data-elem"];
      // For a g inside a g, the groups get indices 0 and 1, parents -1 and 0, and group 0 lists 1
      // as its child.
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
      // The text is the raw source up to the next closing text tag, entities left undecoded.
      size_t start = static_cast<size_t>(m.position(0) + m.length(0));
      t.text = s.substr(start, s.find("</text>", start) - start);
    }
    if (!self) ++depth_other;
    // A shape belongs to the innermost open group only; outside every group it is counted but not
    // kept.
    if (!open.empty()) p.groups[static_cast<size_t>(open.back())].shapes.push_back(t);
  }
  p.well_formed = open.empty() && closed_svg && depth_other == 0;
  return p;
}

}  // namespace svgscan
