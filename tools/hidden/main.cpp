// parts-hidden FILE [--svg OUT]: builds the drawing the file describes,
// runs hidden-line processing over its view and prints each element's
// hidden stretches.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "common/program_args.h"
#include "tools/hidden/hidden_drawing.h"

namespace {

const char kUsage[] = "usage: parts-hidden FILE [--svg OUT]\n";

const char kHelp[] =
    "\n"
    "Builds the drawing FILE describes in a fresh model, runs the parts\n"
    "module's hidden-line processing over its view and prints one line per\n"
    "element with its hidden stretches; --svg writes a picture of the view\n"
    "with the hidden stretches dashed.\n"
    "\n"
    "FILE holds one item a line ('#' begins a comment): tol T; part NAME Z\n"
    "[in PARENT] (a part with z value Z); loop X1 Y1 ... and circle CX CY R\n"
    "(the current part's contour; a later loop is a hole); free (later\n"
    "elements lie in the view); point X Y, line X1 Y1 X2 Y2, arc CX CY R A1 A2\n"
    "(degrees) and polyline X1 Y1 ... (the elements).  The format is\n"
    "described at the top of tools/hidden/hidden_drawing.h; an example is\n"
    "tools/hidden/examples/two_parts.txt.\n"
    "\n"
    "Exit status: 0; 1 when the run answered an error; 2 for a file that\n"
    "cannot be read or is not understood, or a wrong use.\n";

int usage(const std::string& message) { return program_args::usage_error("parts-hidden", message, kUsage); }

}  // namespace

// Words are judged strictly from left to right and the first one that settles the matter ends the
// loop. With "a.txt b.txt --help" the second file is refused before the help word is reached, and
// in "--svg --help" the word after --svg is taken as the picture's file name without being tested.
int main(int argc, char** argv) {
  std::string file, svg;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (program_args::is_help(argv[i])) return program_args::help(kUsage, kHelp);
    if (a == "--svg") {
      if (i + 1 >= argc) return usage("--svg lacks its file");
      svg = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      // The length test lets a single "-" through, so that word is taken as a file name and not as
      // an option.
      return usage("unknown option " + a);
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("one file at a time: " + a + " is one word too many");
    }
  }
  if (file.empty()) return usage("no file");
  // Asked before the stream is opened because it yields a reason to print; a failed stream further
  // down can only say that the file cannot be read.
  if (std::string why = program_args::unreadable(file.c_str()); !why.empty()) {
    std::fprintf(stderr, "parts-hidden: %s: %s\n", file.c_str(), why.c_str());
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "parts-hidden: %s: cannot be read\n", file.c_str());
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<parts_hidden::Item> items;
  parts_hidden::Outcome out;
  std::string error;
  // The order matters: run_drawing is reached only when read_drawing has filled items, and
  // whichever of the two fails has left its message in the shared error string. An empty svg means
  // that no picture was asked for.
  if (!parts_hidden::read_drawing(text.str(), &items, &error) || !parts_hidden::run_drawing(items, svg, &out, &error)) {
    std::fprintf(stderr, "parts-hidden: %s: %s\n", file.c_str(), error.c_str());
    return 2;
  }
  // The element lines are printed before the result is looked at, so a run that answered an error
  // still lists what was reported on standard output, while the message goes to standard error
  // with exit status 1.
  for (const std::string& line : out.elements) std::printf("%s\n", line.c_str());
  if (out.result != 0) {
    std::fprintf(stderr, "parts-hidden: %s: the hidden-line run answered %d\n", file.c_str(), out.result);
    return 1;
  }
  return 0;
}
