// Whole-text pattern matches (ECMAScript regular expressions) for tests that
// check the shape of a generated name or line.  The matcher is compiled once,
// in the test-support object: the regular-expression templates are costly
// to compile in every test file.
#ifndef TARVEX_TESTS_SUPPORT_TEXT_MATCH_H
#define TARVEX_TESTS_SUPPORT_TEXT_MATCH_H

#include <string>
#include <vector>

namespace testsupport {

// True when the whole of text matches pattern; groups, when given, receives
// the whole match followed by each capture group (empty for a group that
// took no part).
bool full_match(const std::string& text, const std::string& pattern,
                std::vector<std::string>* groups = nullptr);

}  // namespace testsupport

#endif
