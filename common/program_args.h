// The command-line manners every program of the tree keeps: `--help` and
// `-h` print the usage and what the program does on standard output and
// exit 0; a wrong use prints the usage on standard error and exits 2; an
// input file that cannot be read is refused with its name and the reason.
#ifndef TARVEX_COMMON_PROGRAM_ARGS_H
#define TARVEX_COMMON_PROGRAM_ARGS_H

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace program_args {

constexpr int kUsageExit = 2;

inline bool is_help(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// True when any argument asks for the help (before a "--").
inline bool asks_help(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (is_help(argv[i])) return true;
  }
  return false;
}

// The usage and the help on standard output; the exit status 0.
inline int help(const char* usage, const char* text) {
  std::fputs(usage, stdout);
  std::fputs(text, stdout);
  return 0;
}

// "PROGRAM: MESSAGE" (when there is one) and the usage on standard error
// (or the stream given); the exit status 2.
inline int usage_error(const char* program, const std::string& message, const char* usage,
                       FILE* to = stderr) {
  if (!message.empty()) std::fprintf(to, "%s: %s\n", program, message.c_str());
  std::fputs(usage, to);
  std::fprintf(to, "(%s --help tells more)\n", program);
  return kUsageExit;
}

// What keeps the host path from being read as an input file: "" when it is
// a regular file this process may read, else the reason ("no such file",
// "is a directory", "is not a regular file", "cannot be read: ...").
inline std::string unreadable(const char* path) {
  struct stat st {};
  if (path == nullptr || path[0] == '\0') return "no file named";
  if (::stat(path, &st) != 0) return errno == ENOENT ? "no such file" : std::string("cannot be read: ") + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (::access(path, R_OK) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  return "";
}

}  // namespace program_args

#endif
