/*
 * Writes a text journal of calls, their arguments and results. A signature string names the type
 * of each argument; format_arguments walks it beside the argument list and lets format_keyword
 * turn each value into text, and write_line folds the finished line into the output. An api_call
 * writes one line when constructed and another from returns, whereas a callout_call writes its
 * only line from done. The single journal_stream holds the output and the callout depth, and the
 * kit state supplies the call numbers.
 */
#include "paramdes/solver/kit/call_journal.h"

#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "paramdes/solver/kit/enum_names.h"
#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

namespace {

// The signature keywords; the position is the keyword's code below.
const char* const kKeywords[] = {
    "void*",    "void**",     "int",       "int*",      "dbl",       "dbl*",
    "logical",  "d_type",     "d_status",  "g_status",  "drag_opt",  "solve_mode",
    "longevity", "dir_type",  "ad_g_type", "ad_d_type", "ad_mask",   "logical*",
    "drag_res*", "vec",       "matrix",    "void*[]",   "dbl[]",     "matrix[]"};

// The order must follow kKeywords entry by entry. The assertion below compares only the counts, so
// two exchanged entries would go unnoticed by it. kNoKeyword is both the count and the answer for
// an unknown word.
enum keyword : int {
  kVoidPtr, kVoidPtrPtr, kInt, kIntPtr, kDbl, kDblPtr,
  kLogical, kDType, kDStatus, kGStatus, kDragOpt, kSolveMode,
  kLongevity, kDirType, kAdGType, kAdDType, kAdMask, kLogicalPtr,
  kDragResPtr, kVec, kMatrix, kVoidPtrArray, kDblArray, kMatrixArray,
  kNoKeyword
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == kNoKeyword, "one name per keyword");

// The token is not terminated, so its length is compared first; this also keeps "int" from
// matching "int*".
keyword find_keyword(const char* token, size_t length) {
  for (int k = 0; k < kNoKeyword; ++k)
    if (std::strlen(kKeywords[k]) == length && std::memcmp(kKeywords[k], token, length) == 0)
      return static_cast<keyword>(k);
  return kNoKeyword;
}

// Array keywords take the array and its count.
int arguments_taken(keyword k) {
  return k == kVoidPtrArray || k == kDblArray || k == kMatrixArray ? 2 : 1;
}

// The attribute has the compiler check the arguments against the format. In this position it is
// accepted on a declaration only, hence the separate prototype.
void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append_format(std::string& out, const char* format, ...) {
  char buf[128];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  // vsnprintf answers the length the full text would have had, so a longer text is clipped to the
  // 127 characters in buf. A negative answer, an error, appends nothing.
  if (n > 0) out.append(buf, static_cast<size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

// Sixteen digits print 0.1 as 0.1, but they do not tell all doubles apart: 0.1 + 0.2 is printed as
// 0.3.
void append_double(std::string& out, double v) { append_format(out, "%.16g", v); }
void append_pointer(std::string& out, const void* p) { append_format(out, "%%%p", p); }

// Nine values stored row by row; the identity gives [ [ 1 0 0 ] [ 0 1 0 ] [ 0 0 1 ] ].
void append_matrix(std::string& out, const double* m) {
  if (!m) {
    out += "NULL";
    return;
  }
  out += "[";
  for (int row = 0; row < 3; ++row) {
    out += " [";
    for (int col = 0; col < 3; ++col) {
      out += ' ';
      append_double(out, m[3 * row + col]);
    }
    out += " ]";
  }
  out += " ]";
}

// Gives null for a keyword that is not an enumeration; format_keyword handles those in cases of
// their own.
const char* enum_name(keyword k, int32_t v) {
  switch (k) {
    case kLogical: return logical_name(v);
    case kDType: return d_type_name(v);
    case kDStatus: return d_status_name(v);
    case kGStatus: return g_status_name(v);
    case kDragOpt: return drag_opt_name(v);
    case kSolveMode: return solve_mode_name(v);
    case kLongevity: return longevity_name(v);
    case kDirType: return dir_type_name(v);
    case kAdGType: return ad_g_type_name(v);
    case kAdDType: return ad_d_type_name(v);
    case kAdMask: return ad_mask_name(v);
    default: return nullptr;
  }
}

// Formats the value(s) of one keyword; a is the first argument, b the count
// of an array keyword.
std::string format_keyword(keyword k, const journal_arg& a, const journal_arg& b) {
  std::string out;
  switch (k) {
    case kVoidPtr:
      if (a.p) append_pointer(out, a.p);
      else out = "NULL";
      break;
    case kVoidPtrPtr:
      if (a.p) {
        out = "&";
        append_pointer(out, *static_cast<void* const*>(a.p));
      } else {
        out = "NULL";
      }
      break;
    case kInt:
      append_format(out, "%d", static_cast<int>(a.i));
      break;
    case kIntPtr:
      if (a.p) append_format(out, "&%d", *static_cast<const int*>(a.p));
      else out = "NULL";
      break;
    case kDbl:
      append_double(out, a.d);
      break;
    case kDblPtr:
      if (a.p) {
        out = "&";
        append_double(out, *static_cast<const double*>(a.p));
      } else {
        out = "NULL";
      }
      break;
    case kLogicalPtr:
      if (a.p) out = "&" + name_text(logical_name(*static_cast<const int32_t*>(a.p)));
      else out = "NULL";
      break;
    case kDragResPtr:
      if (!a.p) {
        out = "NULL";
      } else {
        int32_t v = *static_cast<const int32_t*>(a.p);
        if (v == 0) out = "&KSL_DRAG_SUCCEEDED";
        else if (v == 1) out = "&KSL_DRAG_FAILED";
      }
      break;
    case kVec:
      if (a.p) {
        const vec& v = *static_cast<const vec*>(a.p);
        append_format(out, "&(%.16g, %.16g)", v.x, v.y);
      } else {
        out = "NULL";
      }
      break;
    case kMatrix:
      append_matrix(out, static_cast<const double*>(a.p));
      break;
    case kVoidPtrArray:
      if (!a.p) {
        out = "NULL";
        break;
      }
      out = "[";
      // The count comes from the argument after the array; a count of 0 leaves "[ ]".
      for (int64_t n = 0; n < b.i; ++n) {
        out += ' ';
        append_pointer(out, static_cast<void* const*>(a.p)[n]);
      }
      out += " ]";
      break;
    case kDblArray:
      if (!a.p) {
        out = "NULL";
        break;
      }
      out = "[";
      for (int64_t n = 0; n < b.i; ++n) {
        out += ' ';
        append_double(out, static_cast<const double*>(a.p)[n]);
      }
      out += " ]";
      break;
    case kMatrixArray:
      if (!a.p) {
        out = "NULL";
        break;
      }
      out = "[ ";
      // The array holds pointers to matrices, and a null among them is printed as NULL.
      for (int64_t n = 0; n < b.i; ++n)
        append_matrix(out, static_cast<const double* const*>(a.p)[n]);
      out += " ]";
      break;
    case kNoKeyword:
      break;
    default:
      out = name_text(enum_name(k, static_cast<int32_t>(a.i)));
      break;
  }
  return out;
}

// Lines are indented by 12 blanks per nesting level.
std::string indentation(int32_t depth, int extra) {
  // A negative depth counts as 0. Callout lines pass 6 as extra, half a level: depth 2 then gives
  // 30 blanks.
  int n = 12 * (depth > 0 ? depth : 0) + extra;
  return std::string(static_cast<size_t>(n), ' ');
}

std::string call_number(uint64_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%" PRIu64, n);
  return buf;
}

}  // namespace

journal_stream& journal_stream::instance() {
  static journal_stream stream;
  return stream;
}

std::string journal_stream::format_arguments(const char* signature,
                                             std::initializer_list<journal_arg> args) {
  return format_arguments(signature, args.begin(), args.end());
}

std::string journal_stream::format_arguments(const char* signature, const journal_arg* next,
                                             const journal_arg* end) {
  std::string text;
  const journal_arg none(0);
  const char* s = signature ? signature : "";
  while (*s) {
    while (*s == ' ') ++s;
    const char* token = s;
    while (*s && *s != ' ') ++s;
    if (s == token) break;
    keyword k = find_keyword(token, static_cast<size_t>(s - token));
    if (k == kNoKeyword) continue;
    int taken = arguments_taken(k);
    if (end - next < taken) break;
    std::string value = format_keyword(k, next[0], taken == 2 ? next[1] : none);
    next += taken;
    if (!text.empty()) text += ' ';
    text += value;
  }
  return text;
}

// An array keyword yields an empty text, as there is no count to go with the value.
std::string journal_stream::format_value(const char* keyword_text, journal_arg value) {
  keyword k = find_keyword(keyword_text, std::strlen(keyword_text));
  return arguments_taken(k) == 1 ? format_keyword(k, value, journal_arg(0)) : std::string();
}

void journal_stream::write_line(const std::string& text) {
  if (!out_) return;
  size_t start = 0;
  // A backslash replaces the blank at each fold: in a text of 100 characters with its last usable
  // blank at index 70, 70 characters go out first and 29 follow. Without a blank in reach the rest
  // is written unfolded.
  while (text.size() - start >= 80) {
    // The last blank among the first 79 characters of what is left.
    size_t blank = text.rfind(' ', start + 78);
    if (blank == std::string::npos || blank < start) break;
    std::fprintf(out_, "%.*s\\\n", static_cast<int>(blank - start), text.c_str() + start);
    start = blank + 1;
  }
  std::fprintf(out_, "%s\n", text.c_str() + start);
  std::fflush(out_);
}

// write_line tests only the stream, so the journal_on switch has to be asked here.
bool journal_active() { return kit().journal_on && journal_stream::instance().output(); }

// The number is kept because the counter may have moved on by the time the call returns. The line
// is written before the depth rises, so call and return lines are indented alike. Pointer
// arguments are read again for the return line and must stay valid until then.
api_call::api_call(int32_t& depth, const dimension_system* object, const char* name,
                   const char* signature, std::initializer_list<journal_arg> args)
    : depth_(depth),
      object_(object),
      name_(name),
      signature_(signature),
      args_(args),
      number_(kit().call_counter) {
  journal_stream::instance().write_line(line(false, std::string()));
  ++depth_;
}

// Undoes the increment of the constructor, so exactly one of the two forms of returns should run
// per call.
void api_call::returns() {
  --depth_;
  journal_stream::instance().write_line(line(false, std::string()));
}

void api_call::returns(const std::string& result) {
  --depth_;
  journal_stream::instance().write_line(line(true, result));
}

std::string api_call::line(bool with_result, const std::string& result) const {
  std::string text = indentation(depth_, 0) + call_number(number_) + ' ';
  append_pointer(text, object_);
  text += " -> ";
  text += name_;
  // The short form applies only without a result; an empty signature with a result prints two
  // blanks between the parentheses.
  if (!with_result && *signature_ == '\0') return text + "( )";
  // The argument list is formatted anew for every line.
  text += "( " +
          journal_stream::instance().format_arguments(signature_, args_.data(),
                                                      args_.data() + args_.size()) +
          " )";
  if (with_result) text += " : " + result;
  return text;
}

// The new object stands in the place of the result, since there is none to call on yet.
void journal_creation(const dimension_system* object) {
  std::string text = call_number(kit().call_counter) + " dimension_system(  ) : ";
  append_pointer(text, object);
  journal_stream::instance().write_line(text);
}

// Nothing is written yet, so callouts nested inside this one appear before it in the journal, one
// level deeper. The number is that of the start.
callout_call::callout_call() : number_(kit().call_counter) {
  ++journal_stream::instance().callout_depth;
}

void callout_call::done(const char* name, const char* signature,
                        std::initializer_list<journal_arg> args, const std::string* result) {
  journal_stream& j = journal_stream::instance();
  // Lowered before the indentation is computed, which puts the line at the level where the callout
  // began.
  --j.callout_depth;
  std::string text = indentation(j.callout_depth, 6) + call_number(number_) + ' ' + name + "( " +
                     j.format_arguments(signature, args) + " )";
  if (result) text += " : " + *result;
  j.write_line(text);
}

// Writes its line ahead of the callout, with the current call number, and leaves the depth alone,
// so no matching call is needed.
void callout_before(const char* name, const char* signature,
                    std::initializer_list<journal_arg> args) {
  journal_stream& j = journal_stream::instance();
  std::string text = indentation(j.callout_depth, 6) + call_number(kit().call_counter) + ' ' +
                     name + "( " + j.format_arguments(signature, args) + " )";
  j.write_line(text);
}

}  // namespace ksl
