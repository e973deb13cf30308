// ksl-sketch: evaluates a sketch with the constraint solver and prints one
// line per geometry and per dimension.
//
//   ksl-sketch [--change NAME=value]... [--svg FILE] [--journal FILE]
//              [--xmit FILE] SKETCH
//   ksl-sketch --help | -h
//
//   --journal FILE  writes the solver's call journal (every operation and
//                   callback, one numbered line each) to FILE; "-" is the
//                   standard output, where the journal comes before the
//                   result lines.
//   --xmit FILE     writes the solver's debug transmit file of the sketch as
//                   read (before it is evaluated) to FILE.
//
// Exit 0 when the evaluation ran, whatever the statuses; 2 for a malformed
// sketch or command line (nothing is evaluated); 1 when the picture, the
// journal or the transmit file cannot be written.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sketch/sketch_app.h"
#include "tools/sketch/sketch_file.h"
#include "tools/sketch/sketch_svg.h"

namespace {

const char kUsage[] =
    "usage: ksl-sketch [--change NAME=value]... [--svg FILE] [--journal FILE]\n"
    "                  [--xmit FILE] SKETCH\n";

const char kHelp[] =
    "Evaluates the sketch with the constraint solver and prints one line per\n"
    "geometry (its solved values and status) and one per dimension (its status).\n"
    "\n"
    "  --change NAME=value  asks a new value of the dimension NAME and evaluates\n"
    "                       again (may be given more than once)\n"
    "  --svg FILE           writes a picture of the sketch before and after the\n"
    "                       evaluation, with every dimension's name and value\n"
    "  --journal FILE       writes the solver's call journal to FILE (\"-\": the\n"
    "                       standard output, before the result lines)\n"
    "  --xmit FILE          writes the solver's debug transmit file of the sketch\n"
    "                       as read\n"
    "  -h, --help           prints this help\n"
    "\n"
    "Exit status: 0 when the evaluation ran, whatever the statuses; 2 for a\n"
    "malformed sketch or command line; 1 when a file cannot be written.\n"
    "The sketch format is described at the top of tools/sketch/sketch_file.h.\n";

int usage(const char* message) {
  if (message) std::fprintf(stderr, "ksl-sketch: %s\n", message);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sketch::run_options options;
  std::string path;
  std::string journal_path;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(a, "--change") == 0 || std::strcmp(a, "--svg") == 0 ||
        std::strcmp(a, "--journal") == 0 || std::strcmp(a, "--xmit") == 0) {
      if (i + 1 >= argc) return usage((std::string(a) + " lacks its argument").c_str());
      const char* value = argv[++i];
      if (value[0] == '\0') return usage((std::string(a) + "'s argument is empty").c_str());
      if (std::strcmp(a, "--svg") == 0) {
        options.svg_path = value;
        continue;
      }
      if (std::strcmp(a, "--journal") == 0) {
        journal_path = value;
        continue;
      }
      if (std::strcmp(a, "--xmit") == 0) {
        options.xmit_path = value;
        continue;
      }
      const char* eq = std::strchr(value, '=');
      double v;
      if (!eq || eq == value)
        return usage((std::string("--change takes NAME=value, not '") + value + "'").c_str());
      if (!sketch::parse_number(eq + 1, &v))
        return usage((std::string("--change ") + value + ": '" + (eq + 1) + "' is not a number").c_str());
      options.changes.emplace_back(std::string(value, eq), v);
    } else if (a[0] == '-' && a[1] != '\0') {
      return usage((std::string("unknown option ") + a).c_str());
    } else if (path.empty()) {
      path = a;
    } else {
      return usage((std::string("one sketch at a time: ") + a + " is one word too many").c_str());
    }
  }
  if (path.empty()) return usage(nullptr);

  sketch::sketch s;
  std::string error;
  if (!sketch::read_sketch_file(path, &s, &error)) {
    std::fprintf(stderr, "ksl-sketch: %s\n", error.c_str());
    return 2;
  }
  std::FILE* journal = nullptr;
  if (!journal_path.empty()) {
    journal = journal_path == "-" ? stdout : std::fopen(journal_path.c_str(), "w");
    if (!journal) {
      std::fprintf(stderr, "ksl-sketch: cannot write the journal %s\n", journal_path.c_str());
      return 1;
    }
    ksl::set_journal_output(journal);
  }
  sketch::run_result result;
  bool ran = sketch::run_sketch(s, options, &result, &error);
  if (journal) {
    ksl::set_journal_output(nullptr);
    if (journal != stdout) std::fclose(journal);
  }
  if (!ran) {
    std::fprintf(stderr, "ksl-sketch: %s\n", error.c_str());
    return 2;
  }
  for (size_t i = 0; i < s.dimensions.size(); ++i) {
    if (result.refused[i])
      std::fprintf(stderr, "ksl-sketch: %s:%d: the solver refused dimension '%s'\n", path.c_str(),
                   s.dimensions[i].line, s.dimensions[i].name.c_str());
  }
  sketch::print_result(s, result, stdout);
  if (!options.xmit_path.empty() && !result.xmit_written) {
    std::fprintf(stderr, "ksl-sketch: cannot write the transmit file %s\n",
                 options.xmit_path.c_str());
    return 1;
  }
  if (!options.svg_path.empty() &&
      !sketch::write_sketch_svg(options.svg_path, s, options, result, &error)) {
    std::fprintf(stderr, "ksl-sketch: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
