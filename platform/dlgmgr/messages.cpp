// Message blocks, messages with values, withdrawal and cleared lines, the
// message box, and the numbered texts of text blocks.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using namespace dlgmgr_state;

namespace {

// Turns message and text calls into transcript records and fills the numbered texts that commands
// read back. Messages go through record_message, with the block taken from the msg_blocks stack or
// from the call, so that a script can expect them. Withdrawing or clearing adds a plain record and
// leaves the earlier message in place. Text calls find their pattern by the innermost text block
// and the number, and put_text fills it into the caller's buffer. The two kinds of block have
// separate stacks but share block_set and block_end.
constexpr int32_t kMaxValues = 16;  // values of one message or text, at most

int32_t msg_block() { return current_block(state().msg_blocks); }

// Typed values (1 text, 2 int32, 3 double) up to the kind 0; the doubles
// also as numbers (NaN for the others) when asked.
std::vector<std::string> typed_values(va_list ap, bool* ok, std::vector<double>* numbers = nullptr) {
  std::vector<std::string> out;
  *ok = true;
  // The list runs as kind, value, kind, value, 0: the arguments 3, 2.5, 1, "mm", 0 give "2.5" and
  // "mm". An unknown kind ends the reading, because the type of its value, and so the way to step
  // over it, is not known.
  for (int32_t n = 0;; ++n) {
    int32_t kind = va_arg(ap, int32_t);
    if (kind == 0) break;
    // Tested after the closing 0, so sixteen values pass and a seventeenth fails.
    if (n == kMaxValues) {
      *ok = false;
      break;
    }
    if (kind == 1) {
      const char* t = va_arg(ap, const char*);
      out.emplace_back(t ? t : "");
      // The NaN keeps numbers in step with the strings, so that one index serves both lists in
      // put_text.
      if (numbers) numbers->push_back(NAN);
    } else if (kind == 2) {
      out.push_back(std::to_string(va_arg(ap, int32_t)));
      if (numbers) numbers->push_back(NAN);
    } else if (kind == 3) {
      double v = va_arg(ap, double);
      out.push_back(fmt_double(v));
      if (numbers) numbers->push_back(v);
    } else {
      *ok = false;
      break;
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  // The blank depends on what is already joined, so empty values at the front leave no blank
  // before the first filled one.
  for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

bool block_set(std::vector<int32_t>& stack, int32_t block, const char* what) {
  if (block <= 0) return false;
  stack.push_back(block);
  record(std::string(what) + " block " + std::to_string(block));
  return true;
}

bool block_end(std::vector<int32_t>& stack, int32_t block, const char* what) {
  // Searched from the innermost block outwards, so when a block was set twice the later setting
  // ends first.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (*it != block) continue;
    stack.erase(std::next(it).base());
    record(std::string(what) + " endblock " + std::to_string(block));
    return true;
  }
  return false;
}

// The text of a text block with %1 ... %9 filled; 1 when cut to size.  A
// double value written %N.D shows D decimals.
int32_t put_text(int32_t number, int32_t size, char* buffer, const std::vector<std::string>& values,
                 const std::vector<double>& numbers = {}) {
  State& s = state();
  int32_t block = current_block(s.text_blocks);
  if (size <= 0 || !buffer) return 1;
  auto it = s.texts.find({block, number});
  // A text not loaded shows as its block and number, such as T7/3, instead of failing the call.
  std::string pattern = it != s.texts.end() ? it->second : "T" + std::to_string(block) + "/" + std::to_string(number);
  std::string out;
  bool used = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only %1 to %9 are filled; a lone %, %% or %0 is copied as it stands.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      size_t k = static_cast<size_t>(pattern[i + 1] - '1');
      // With 1.23456 as the second value, %2.3 gives 1.235. The form is recognised before the
      // value is looked at, so for a text or an integer the ".3" is dropped and the plain value
      // shown.
      bool decimals = i + 3 < pattern.size() && pattern[i + 2] == '.' && pattern[i + 3] >= '0' && pattern[i + 3] <= '9';
      if (decimals && k < numbers.size() && !std::isnan(numbers[k])) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", pattern[i + 3] - '0', numbers[k]);
        // A value that rounds to zero shows no sign.
        bool zero = std::strspn(buf, "-0.") == std::strlen(buf);
        // -0.0004 shown with two decimals prints as -0.00; it holds nothing but the characters
        // "-0.", so the sign is stepped over and 0.00 remains.
        out += buf + (zero && buf[0] == '-' ? 1 : 0);
      } else if (k < values.size()) {
        // A placeholder without a value disappears from the text but still counts as used.
        out += values[k];
      }
      used = true;
      // The loop adds one more, so two characters are consumed for %1 and four for %1.2.
      i += decimals ? 3 : 1;
    } else {
      out += pattern[i];
    }
  }
  // Values that a pattern has no place for are appended, as in T7/3(2.5 mm), so they are not lost.
  if (!used && !values.empty()) out += "(" + joined(values) + ")";
  // Recorded before the cut, so the transcript holds the full text even when the buffer is short.
  record("text " + std::to_string(block) + " " + std::to_string(number) + ": " + out);
  // The size includes the closing zero: "Radius" into a buffer of 5 leaves "Radi" and answers 1.
  size_t n = std::min(out.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, out.data(), n);
  buffer[n] = '\0';
  return n < out.size() ? 1 : 0;
}

}  // namespace

extern "C" {

int32_t DLM_msg_setblock(int32_t block) { return block_set(state().msg_blocks, block, "msg") ? 0 : 1; }
int32_t DLM_msg_endblock(int32_t block) { return block_end(state().msg_blocks, block, "msg") ? 0 : 1; }
int32_t DLM_text_setblock(int32_t block) { return block_set(state().text_blocks, block, "text") ? 0 : 1; }
int32_t DLM_text_endblock(int32_t block) { return block_end(state().text_blocks, block, "text") ? 0 : 1; }

int32_t DLM_msg_pcmsg(int32_t number) {
  record_message(msg_block(), number, "");
  return 0;
}

int32_t DLM_msg_pcmsgc(int32_t number, int32_t count, const char* text) {
  if (count < 0 || (count > 0 && !text)) return 1;
  // The count only tells whether there is a text; the text itself is read up to its closing zero.
  record_message(msg_block(), number, count > 0 ? std::string(text) : "");
  return 0;
}

int32_t DLM_msg_pcmsgd(int32_t number, int32_t count, const double* values) {
  if (count < 0 || count > kMaxValues || (count > 0 && !values)) return 1;
  std::vector<std::string> v;
  for (int32_t i = 0; i < count; ++i) v.push_back(fmt_double(values[i]));
  record_message(msg_block(), number, joined(v));
  return 0;
}

int32_t DLM_msg_pcmsgi(int32_t number, int32_t count, const int32_t* values) {
  if (count < 0 || count > kMaxValues || (count > 0 && !values)) return 1;
  std::vector<std::string> v;
  for (int32_t i = 0; i < count; ++i) v.push_back(std::to_string(values[i]));
  record_message(msg_block(), number, joined(v));
  return 0;
}

int32_t DLM_msg_pcmsgxb(int32_t block, int32_t number, ...) {
  va_list ap;
  va_start(ap, number);
  bool ok = true;
  std::vector<std::string> v = typed_values(ap, &ok);
  va_end(ap);
  // A list that cannot be read records nothing, so no half-filled message appears in the
  // transcript.
  if (!ok) return 1;
  record_message(block, number, joined(v));
  return 0;
}

int32_t DLM_msg_clrmsg(int32_t number) {
  record("withdraw " + std::to_string(msg_block()) + " " + std::to_string(number));
  return 0;
}

int32_t DLM_msg_clrlin(int32_t line) {
  record("clear line " + std::to_string(line));
  return 0;
}

int32_t DLM_msg_clrfldb(int32_t block, int32_t number) {
  record("clear field " + std::to_string(block) + " " + std::to_string(number));
  return 0;
}

int32_t DLM_msg_mmdisp() {
  record("redisplay");
  return 0;
}

int32_t DLM_msg_msgboxxb(int32_t block, int32_t number, int32_t buttons, int32_t default_button, int32_t) {
  State& s = state();
  int32_t answer = default_button;
  if (!s.message_box_answers.empty()) {
    // A prepared answer is used up by one box and returned as given, without a comparison with the
    // buttons.
    answer = s.message_box_answers.front();
    s.message_box_answers.erase(s.message_box_answers.begin());
  }
  // The message gets its own record first, so a script can expect it like any other; the answer
  // follows as a plain record.
  record_message(block, number, "");
  record("message box " + std::to_string(buttons) + " answered " + std::to_string(answer));
  return answer;
}

int32_t DLM_msg_detect() {
  record("detect");
  return 0;
}

// With no values to put in, any placeholder in the pattern is left out of the result.
int32_t DLM_text_gettext(int32_t number, int32_t size, char* buffer) { return put_text(number, size, buffer, {}); }

int32_t DLM_text_gettextx(int32_t number, int32_t size, char* buffer, ...) {
  va_list ap;
  va_start(ap, buffer);
  bool ok = true;
  std::vector<double> numbers;
  std::vector<std::string> v = typed_values(ap, &ok, &numbers);
  va_end(ap);
  // The buffer is left untouched when the values cannot be read.
  if (!ok) return 1;
  return put_text(number, size, buffer, v, numbers);
}

}  // extern "C"
