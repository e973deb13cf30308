// Golden-file comparison for the solver's text outputs (the call journal and
// the debug transmit file).  Addresses printed with "%p" change from run to
// run, so they are masked: each distinct address becomes "@1", "@2", ... in
// the order of its first appearance, which keeps visible whether two lines
// name the same object.
//
// The journal breaks lines of 80 characters or more at a blank; where it
// breaks depends on how wide the addresses are, so journals are compared
// with the broken lines joined again (the break itself has its own test).
//
// KSL_WRITE_GOLDEN=1 in the environment writes the actual text into the
// golden file instead of comparing (to renew a file after a deliberate
// change of layout; review the difference before committing it).
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_GOLDEN_H
#define TARVEX_TESTS_PARAMDES_SOLVER_GOLDEN_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace ksl_test {

inline std::string mask_addresses(const std::string& text) {
  std::map<std::string, int> seen;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "0x") == 0 && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      size_t end = i + 2;
      while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
      std::string address = text.substr(i, end - i);
      auto it = seen.emplace(address, static_cast<int>(seen.size()) + 1).first;
      out += "@" + std::to_string(it->second);
      i = end;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Joins every line that ends in a backslash with the next, with the blank
// that the break took out.
inline std::string join_broken_lines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A journal as compared: broken lines joined, addresses masked.
inline std::string comparable_journal(const std::string& text) {
  return mask_addresses(join_broken_lines(text));
}

inline std::string golden_path(const std::string& name) {
  std::string path = TARVEX_SOURCE_DIR;
  path += "/tests/fixtures/ksl/";
  return path + name;
}

inline void expect_golden(const std::string& name, const std::string& actual) {
  const char* write = std::getenv("KSL_WRITE_GOLDEN");
  if (write && *write == '1') {
    testsupport::write_file(golden_path(name), actual);
    return;
  }
  std::string expected = testsupport::read_file(golden_path(name));
  ASSERT_FALSE(expected.empty()) << "missing golden file " << golden_path(name);
  EXPECT_EQ(expected, actual) << "differs from " << golden_path(name);
}

}  // namespace ksl_test

#endif
