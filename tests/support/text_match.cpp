/*
 * Compiles the pattern anew on each call; groups is cleared and filled only after a match,
 * otherwise left alone.
 */
#include "support/text_match.h"

#include <regex>

namespace testsupport {

bool full_match(const std::string& text, const std::string& pattern,
                std::vector<std::string>* groups) {
  std::smatch m;
  if (!std::regex_match(text, m, std::regex(pattern))) return false;
  if (groups) {
    groups->clear();
    for (const auto& g : m) groups->push_back(g.str());
  }
  return true;
}

}  // namespace testsupport
