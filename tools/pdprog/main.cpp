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
//   pdprog run FILE [NAME=VALUE...]
//       runs the program on an empty drawing whose parameter table holds
//       the given parameters, then prints "NAME VALUE" for every parameter
//       of the table in its order (VALUE with %.10g) and "conditions CODE
//       LINE": the answer of the condition test and the line it read last.
//       When the program is refused it prints "open CODE" instead and
//       exits 1.
//
// Exit 0 when the file was read, the expressions evaluated or the program
// run, whatever their codes; 2 for a file that cannot be opened (check), an
// expression longer than a text run holds (255 characters once compressed)
// or a malformed command line.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/drive_table.h"
#include "common/program_args.h"
#include "idmsys/sys/line_file.h"
#include "paramdes/binding/expression_eval.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/program_file.h"
#include "paramdes/binding/program_run.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

constexpr size_t kRunMax = 255;  // characters of one text run

const char kUsage[] =
    "usage: pdprog check FILE\n"
    "       pdprog eval [--units U] EXPR...\n"
    "       pdprog run FILE [NAME=VALUE...]\n";

const char kHelp[] =
    "\n"
    "Checks parametric program files and evaluates expressions from a shell,\n"
    "with the parametric design module's own checker and evaluator.  A\n"
    "program file is a text file of statements, one a line: assignments of\n"
    "parameters (W=2*L), conditions and their actions.\n"
    "\n"
    "  check FILE   prints \"CODE LINE\": the checker's code and the number of the\n"
    "               last line it read (the offending line when it refused)\n"
    "  eval EXPR... prints \"CODE VALUE\" for each expression; U is the length\n"
    "               of an inch for numbers in feet and inches (1 by default)\n"
    "  run FILE     runs the program on an empty drawing whose parameter table\n"
    "               holds the given parameters, then prints \"NAME VALUE\" for\n"
    "               each parameter and \"conditions CODE LINE\"\n"
    "\n"
    "Exit status: 0 when the file was read, the expressions evaluated or the\n"
    "program run, whatever their codes; 1 when run's program is refused; 2\n"
    "for a file that cannot be read, an expression longer than 255\n"
    "characters once compressed, or a wrong use.\n";

int usage(const char* message) { return program_args::usage_error("pdprog", message ? message : "", kUsage); }

// A program file that cannot be read is refused with its name and why.
bool readable(const char* path) {
  std::string host;
  std::string why = sys::path_to_host(path, host) ? program_args::unreadable(host.c_str()) : "its drive does not exist";
  if (why.empty()) return true;
  std::fprintf(stderr, "pdprog: %s: %s\n", path, why.c_str());
  return false;
}

int check(const char* path) {
  if (!readable(path)) return 2;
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
  // A word like an option is one: no expression begins with two minus signs
  // and a letter.
  for (int j = i; j < argc; ++j)
    if (argv[j][0] == '-' && argv[j][1] == '-' && std::isalpha(static_cast<unsigned char>(argv[j][2])))
      return usage((std::strcmp(argv[j], "--units") == 0 ? std::string("--units comes before the expressions")
                                                          : std::string("unknown option ") + argv[j])
                       .c_str());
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

// NAME=VALUE: the name upper-cased, the value a whole number text.
bool parse_param(const char* arg, std::string* name, double* value) {
  const char* eq = std::strchr(arg, '=');
  if (eq == nullptr || eq == arg || eq - arg > kPduNameMax) return false;
  name->assign(arg, eq);
  for (char& c : *name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (pdu_name_check(name->c_str()) != 0) return false;
  return parse_units(eq + 1, value);
}

int run(int argc, char** argv) {
  if (argc < 1) return usage("run takes a file");
  if (!readable(argv[0])) return 2;
  coreutil_host::reset();
  if (coreutil_host::new_model() == 0) {
    std::fprintf(stderr, "pdprog: no drawing could be opened\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::string name;
    double value = 0.0;
    if (!parse_param(argv[i], &name, &value))
      return usage((std::string("a parameter is NAME=VALUE with VALUE a number: ") + argv[i] + " is not").c_str());
    if (C_pdu_prmadd(name.c_str(), value) == 1) {
      std::fprintf(stderr, "pdprog: the parameter table cannot take %s\n", name.c_str());
      return 2;
    }
  }
  int code = fkpd_prog_open(argv[0]);
  if (code != 0) {
    std::printf("open %d\n", code);
    return 1;
  }
  ElemPtr table{};
  int32_t used = 0;
  if (C_pdu_qrycptb(1, &table, &used) < 0) used = 0;
  for (int32_t i = 0; i < used; ++i) {
    char name[kPduParamNameChars + 1] = {}, text[kPduParamTextChars];
    double value = 0.0;
    int32_t fields[4];
    if (C_pdu_rtcprm(&table, i, name, text, &value, fields) != 0) continue;
    std::string trimmed(name, kPduParamNameChars);
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    std::printf("%s %.10g\n", trimmed.c_str(), value);
  }
  ChkexeResult result{};
  int conditions = C_fkpd_chkexe(&result);
  std::printf("conditions %d %d\n", conditions, result.line);
  fkpd_prog_unload();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(nullptr);
  if (program_args::is_help(argv[1])) return program_args::help(kUsage, kHelp);
  if (std::strcmp(argv[1], "check") == 0) {
    if (argc < 3) return usage("check takes one file");
    if (argc > 3) return usage((std::string("check takes one file: ") + argv[3] + " is one word too many").c_str());
    return check(argv[2]);
  }
  if (std::strcmp(argv[1], "eval") == 0) return eval(argc - 2, argv + 2);
  if (std::strcmp(argv[1], "run") == 0) return run(argc - 2, argv + 2);
  return usage((std::string(argv[1][0] == '-' ? "unknown option " : "unknown command ") + argv[1] +
                " (the command is check, eval or run)").c_str());
}
