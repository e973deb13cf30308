// parts-hidden FILE [--svg OUT]: builds the drawing the file describes,
// runs hidden-line processing over its view and prints each element's
// hidden stretches.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/hidden/hidden_drawing.h"

int main(int argc, char** argv) {
  std::string file, svg;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--svg" && i + 1 < argc) svg = argv[++i];
    else if (file.empty() && a.rfind("--", 0) != 0) file = a;
    else file.clear(), i = argc;
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: parts-hidden FILE [--svg OUT]\n");
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<parts_hidden::Item> items;
  parts_hidden::Outcome out;
  std::string error;
  if (!parts_hidden::read_drawing(text.str(), &items, &error) || !parts_hidden::run_drawing(items, svg, &out, &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 2;
  }
  for (const std::string& line : out.elements) std::printf("%s\n", line.c_str());
  if (out.result != 0) {
    std::fprintf(stderr, "the run answered %d\n", out.result);
    return 1;
  }
  return 0;
}
