// pdprog: the checker of parametric program files and the expression
// evaluator, run from a shell.
//
//   pdprog check FILE
//       prints "CODE LINE": the checker's code and the number of the last
//       line it read (the offending line when it refused the file).
//   pdprog eval [--units U] EXPR...
//       prints "CODE VALUE" for each expression, VALUE with %.10g.  Each
//       expression is compressed as the checker compresses statements and
//       evaluated as one text run.  U is the length of an inch for numbers
//       written in feet and inches (1 by default).
//
// Exit 0 when the file was read or the expressions evaluated, whatever
// their codes; 2 for a file that cannot be opened, an expression longer
// than a text run holds (255 characters once compressed) or a malformed
// command line.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/sys/line_file.h"
#include "paramdes/binding/expression_eval.h"
#include "paramdes/binding/program_file.h"
#include "platform/coredata/coredata.h"

namespace {

constexpr size_t kRunMax = 255;  // characters of one text run

int usage(const char* message) {
  if (message) std::fprintf(stderr, "pdprog: %s\n", message);
  std::fprintf(stderr, "usage: pdprog check FILE\n       pdprog eval [--units U] EXPR...\n");
  return 2;
}

int check(const char* path) {
  int file = SYS_file_open(path, "r", 3);
  if (file == 0) {
    std::fprintf(stderr, "pdprog: cannot open %s\n", path);
    return 2;
  }
  PDFILE.read_from_memory = 0;
  int line = 0;
  int code = fkpd_prog_check(file, &line);
  SYS_file_close(file);
  std::printf("%d %d\n", code, line);
  return 0;
}

bool parse_units(const char* text, double* units) {
  errno = 0;
  char* end = nullptr;
  *units = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(*units);
}

int eval(int argc, char** argv) {
  int i = 0;
  UNITS.unit_length = 1.0;
  if (i < argc && std::strcmp(argv[i], "--units") == 0) {
    if (i + 1 >= argc || !parse_units(argv[i + 1], &UNITS.unit_length)) return usage("--units takes a number");
    i += 2;
  }
  if (i >= argc) return usage("eval takes one expression or more");
  // Every expression is made into its token buffer before any is evaluated.
  std::vector<std::vector<unsigned char>> buffers;
  for (; i < argc; ++i) {
    std::string text(std::strlen(argv[i]), '\0');
    pdu_text_compress(argv[i], text.data());
    text.resize(std::strlen(text.c_str()));
    if (text.size() > kRunMax) {
      std::fprintf(stderr, "pdprog: expression %d is longer than %zu characters\n",
                   static_cast<int>(buffers.size()) + 1, kRunMax);
      return 2;
    }
    std::vector<unsigned char> tokens{PDU_TOKEN_TEXT, static_cast<unsigned char>(text.size())};
    tokens.insert(tokens.end(), text.begin(), text.end());
    tokens.push_back(PDU_TOKEN_END);
    tokens.push_back(0);
    buffers.push_back(std::move(tokens));
  }
  for (const auto& tokens : buffers) {
    double value = 0.0;
    int code = C_pdu_formval(tokens.data(), &value);
    std::printf("%d %.10g\n", code, value);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(nullptr);
  if (std::strcmp(argv[1], "check") == 0) {
    if (argc != 3) return usage("check takes one file");
    return check(argv[2]);
  }
  if (std::strcmp(argv[1], "eval") == 0) return eval(argc - 2, argv + 2);
  return usage("the command is check or eval");
}
