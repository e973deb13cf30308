// Runs a program of the build's bin folder in a given directory, its
// standard output and error caught in files there.
#ifndef TARVEX_TESTS_SUPPORT_RUN_IN_DIR_H
#define TARVEX_TESTS_SUPPORT_RUN_IN_DIR_H

#include <string>
#include <vector>

namespace testsupport {

// The program's exit status (-1 when it could not start or did not exit),
// with what it wrote to its standard output and error.
int run_in_dir(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
               std::string* out, std::string* err);

}  // namespace testsupport

#endif
