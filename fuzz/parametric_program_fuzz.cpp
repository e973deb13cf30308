// Parametric program files.  The input is a program text: its lines (ended
// by LF or CR LF) are loaded in PDFILE, NUL-ended, and read from memory by
// the statement checker.  Every line then goes through the statement
// syntax checks at its full length, and, compressed as the checker
// compresses statements, through the evaluator as one text run when it
// fits one.  The first 1,024 bytes of the input are also handed to the
// evaluator as a token buffer of their own, padded with end items.
//
// Seeds: fuzz/corpus/parametric_program (the tests' program files).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "paramdes/binding/expression_eval.h"
#include "paramdes/binding/program_file.h"
#include "platform/coredata/coredata.h"

namespace {

constexpr size_t kRunMax = 255;

std::vector<std::string> split_lines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

void check_loaded(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + '\0';
  // A block of exactly the text's size, so that a read past it is caught.
  std::unique_ptr<char[]> block(new char[text.size()]);
  std::memcpy(block.get(), text.data(), text.size());
  PDFILE = PdfileBlock{};
  PDFILE.current.loaded = 1;
  PDFILE.current.text = block.get();
  PDFILE.current.size = static_cast<int32_t>(text.size());
  PDFILE.read_from_memory = 1;
  int line = 0;
  fkpd_prog_check(0, &line);
  PDFILE = PdfileBlock{};
}

void check_statement(const std::string& line) {
  std::vector<char> a(line.size() + 1), b(line.size() + 1);
  pdu_stmt_section(line.c_str());
  pdu_stmt_keyword(line.c_str(), a.data());
  pdu_stmt_kind(line.c_str());
  pdu_expr_check(line.c_str());
  pdu_cond_check(line.c_str());
  char name[kPduNameMax + 1];
  pdu_stmt_assign(line.c_str(), name, a.data());
  pdu_cond_split(line.c_str(), a.data(), b.data());
}

void evaluate(const std::string& line) {
  std::string text(line.size(), '\0');
  pdu_text_compress(line.c_str(), text.data());
  text.resize(std::strlen(text.c_str()));
  if (text.size() > kRunMax) return;
  std::vector<unsigned char> tokens{PDU_TOKEN_TEXT, static_cast<unsigned char>(text.size())};
  tokens.insert(tokens.end(), text.begin(), text.end());
  tokens.push_back(PDU_TOKEN_END);
  tokens.push_back(0);
  double v = 0.0;
  C_pdu_formval(tokens.data(), &v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<std::string> lines = split_lines(data, size);
  check_loaded(lines);
  for (const std::string& line : lines) {
    std::string c_line = line.substr(0, line.find('\0'));
    check_statement(c_line);
    evaluate(c_line);
  }
  std::vector<unsigned char> raw(kPduTokenMax, 0);
  std::memcpy(raw.data(), data, size < raw.size() ? size : raw.size());
  double v = 0.0;
  C_pdu_formval(raw.data(), &v);
  return 0;
}
