/*
 * Reads the text of a sketch, one statement to a line, and stops at the first error with a
 * message. read_sketch_file and parse_sketch each gather the whole text for parse_text, which cuts
 * every line into words and passes them to one reader. The reader resolves names against what it
 * has stored so far, so a geometry must come before the lines that name it, and a dimension before
 * its help points. Names become indices into the sketch's vectors, which stay valid because
 * entries are only appended. After an error the sketch can still hold the statements before it.
 */
#include "tools/sketch/sketch_file.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <sys/stat.h>

namespace sketch {

namespace {

// Longest line accepted; anything longer is not a sketch.  A fix or given
// statement names one geometry after another and may run much longer.
constexpr size_t kMaxLineLength = 4096;
// 16 << 20 is 16777216 bytes.
constexpr size_t kMaxListLineLength = size_t{16} << 20;

// Whether a line holds a fix or given statement.
bool is_list_line(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  for (const char* word : {"fix", "given"}) {
    size_t n = std::char_traits<char>::length(word);
    // The word must end at a blank or at the end of the text, so "fixture" is not taken for "fix".
    // compare stops at the end of a short text, and text[i + n] is read only when i + n lies
    // inside it.
    if (text.compare(i, n, word) == 0 && (i + n == text.size() || text[i + n] == ' ' || text[i + n] == '\t'))
      return true;
  }
  return false;
}

// The two failures are kept apart so that reader::number can word them differently; parse_number
// answers false for both.
enum class number_read { ok, malformed, too_large };

// Reads a decimal number: optional sign, digits with an optional point,
// optional exponent; the whole text.
number_read read_number(const std::string& text, double* out) {
  // The form is checked by hand because strtod alone would also take leading blanks, hexadecimal,
  // "inf" and "nan". Example: "-.5e3" passes as sign, point, one digit and exponent, and reads as
  // -500.
  size_t i = 0, n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
  // "+" fail.
  if (digits == 0) return number_read::malformed;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exp_digits;
    if (exp_digits == 0) return number_read::malformed;
  }
  if (i != n) return number_read::malformed;
  double v = std::strtod(text.c_str(), nullptr);
  // An overflow such as 1e999 comes back from strtod as infinity and fails here. The negated <=
  // would turn away a NaN as well. *out is written only on success.
  if (!(std::fabs(v) <= kMaxMagnitude)) return number_read::too_large;
  *out = v;
  return number_read::ok;
}

bool is_identifier(const std::string& s) {
  // The cast matters: isalpha and isalnum are undefined for a negative char, which a byte above
  // 127 can be.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

struct relation_keyword {
  const char* word;
  ksl::d_type type;
};
// Statements that take just NAME G1 G2, with no value after them.
constexpr relation_keyword kRelations[] = {
    {"concentric", ksl::KSL_CONCENTRIC},       {"parallel", ksl::KSL_PARALLEL},
    {"perpendicular", ksl::KSL_PERPENDICULAR}, {"coincident", ksl::KSL_COINCIDENT},
    {"tangent", ksl::KSL_TANGENT},             {"equal_radius", ksl::KSL_EQUAL_RADIUS},
};

// Turns the words of one statement into an entry of *out, which it does not own and which must
// outlive it. Its methods answer false once *error is written, so callers just pass the false on.
// One reader must serve the whole text, because it remembers which geometries were already fixed
// or given.
class reader {
 public:
  reader(const std::string& file, sketch* out) : file_(file), out_(out) {}

  bool statement(const std::vector<std::string>& w, int line, std::string* error);

 private:
  bool fail(std::string* error, const std::string& what) {
    *error = file_ + ":" + std::to_string(line_) + ": " + what;
    return false;
  }
  // n counts the keyword, the message does not: a circle needs 5 words and is said to take 4
  // arguments. Later code indexes w without further tests, so this check has to come first.
  bool want_count(const std::vector<std::string>& w, size_t n, std::string* error) {
    if (w.size() == n) return true;
    return fail(error, "'" + w[0] + "' takes " + std::to_string(n - 1) + " arguments");
  }
  bool number(const std::string& text, double* x, std::string* error) {
    switch (read_number(text, x)) {
      case number_read::ok:
        return true;
      case number_read::too_large:
        return fail(error, "number '" + text + "' out of range (magnitude above 1e150)");
      case number_read::malformed:
        break;
    }
    return fail(error, "bad number '" + text + "'");
  }
  // Appends to *v, and expects w to hold at least from + count words.
  bool numbers(const std::vector<std::string>& w, size_t from, size_t count, std::vector<double>* v,
               std::string* error) {
    for (size_t i = from; i < from + count; ++i) {
      double x;
      if (!number(w[i], &x, error)) return false;
      v->push_back(x);
    }
    return true;
  }
  bool new_name(const std::string& name, std::string* error) {
    if (!is_identifier(name)) return fail(error, "bad name '" + name + "'");
    // Geometries and dimensions have separate indexes but share one set of names, so a name may
    // appear in only one of them.
    if (out_->geometry_index.count(name) || out_->dimension_index.count(name)) return fail(error, "name '" + name + "' used twice");
    return true;
  }
  // Leaves *index at -1 on failure.
  bool geometry_ref(const std::string& name, int* index, std::string* error) {
    *index = out_->find_geometry(name);
    if (*index < 0) return fail(error, "no geometry '" + name + "'");
    return true;
  }

  bool add_geometry(const std::vector<std::string>& w, std::string* error);
  bool add_dimension(const std::vector<std::string>& w, std::string* error);
  bool add_help(const std::vector<std::string>& w, std::string* error);
  bool add_list(const std::vector<std::string>& w, std::vector<int>* to, std::string* error);

  // Which geometries a fix or a given statement has named so far: fixing
  // toggles in the solver, so a geometry named twice would end up free.
  std::vector<char> fixed_;
  std::vector<char> given_;
  std::string file_;
  sketch* out_;
  int line_ = 0;
};

// w must hold at least one word. A keyword not matched here falls through to add_dimension, which
// also reports unknown ones.
bool reader::statement(const std::vector<std::string>& w, int line, std::string* error) {
  line_ = line;
  const std::string& k = w[0];
  if (k == "point" || k == "line" || k == "circle" || k == "ellipse") return add_geometry(w, error);
  if (k == "help") return add_help(w, error);
  if (k == "fix") return add_list(w, &out_->fixes, error);
  if (k == "given") return add_list(w, &out_->given, error);
  return add_dimension(w, error);
}

// Everything is checked on a local geometry that is stored at the end, so a refused line leaves
// neither an entry nor a name behind.
bool reader::add_geometry(const std::vector<std::string>& w, std::string* error) {
  geometry g;
  g.line = line_;
  const std::string& k = w[0];
  size_t n;
  if (k == "point") {
    g.type = ksl::KSL_POINT;
    n = 2;
  } else if (k == "line") {
    g.type = ksl::KSL_LINE;
    n = 4;
  } else if (k == "circle") {
    g.type = ksl::KSL_CIRCLE;
    n = 3;
  } else {
    g.type = ksl::KSL_ELLIPSE;
    n = 6;
  }
  // n counts the numbers alone; the keyword and the name make two more words.
  if (!want_count(w, n + 2, error)) return false;
  if (!new_name(w[1], error)) return false;
  g.name = w[1];
  if (!numbers(w, 2, n, &g.values, error)) return false;
  const std::vector<double>& v = g.values;
  // Only an exact (0, 0) is refused. Other directions keep the length they were written with.
  if (g.type == ksl::KSL_LINE && v[2] == 0.0 && v[3] == 0.0)
    return fail(error, "line '" + g.name + "' has no direction");
  if (g.type == ksl::KSL_CIRCLE && !(v[2] > 0.0))
    return fail(error, "circle '" + g.name + "' needs a positive radius");
  if (g.type == ksl::KSL_ELLIPSE) {
    if (v[2] == 0.0 && v[3] == 0.0) return fail(error, "ellipse '" + g.name + "' has no direction");
    if (!(v[4] > 0.0 && v[5] > 0.0))
      return fail(error, "ellipse '" + g.name + "' needs positive radii");
  }
  // The size before the push is the new entry's index. The name has to be entered first, since the
  // push moves g away.
  out_->geometry_index[g.name] = static_cast<int>(out_->geometries.size());
  out_->geometries.push_back(std::move(g));
  return true;
}

// First settles the type and the word count from the keyword, then reads name, ends, value and
// tail in that order. As with a geometry, nothing is stored until all of it has passed.
bool reader::add_dimension(const std::vector<std::string>& w, std::string* error) {
  dimension d;
  d.line = line_;
  d.keyword = w[0];
  const std::string& k = w[0];
  bool relation = false;
  for (const relation_keyword& r : kRelations) {
    if (k == r.word) {
      d.type = r.type;
      relation = true;
    }
  }
  if (relation) {
    if (!want_count(w, 4, error)) return false;
  } else if (k == "radius" || k == "major_radius" || k == "minor_radius") {
    d.type = k == "radius" ? ksl::KSL_RADIUS
                           : (k == "major_radius" ? ksl::KSL_MAJOR_RADIUS : ksl::KSL_MINOR_RADIUS);
    d.is_radius = true;
    d.has_value = true;
    if (!want_count(w, 4, error)) return false;
  } else if (k == "angle") {
    d.type = ksl::KSL_ANGLE;
    d.has_value = true;
    if (!want_count(w, 5, error)) return false;
  } else if (k == "distance") {
    d.type = ksl::KSL_DISTANCE;
    d.has_value = true;
    // 5 words without a tail, 7 with perp LINE or par LINE, 8 with dir dx dy.
    if (w.size() != 5 && w.size() != 7 && w.size() != 8)
      return fail(error, "'distance' takes NAME G1 G2 value [dir dx dy | perp LINE | par LINE]");
  } else {
    return fail(error, "unknown statement '" + k + "'");
  }
  if (!new_name(w[1], error)) return false;
  d.name = w[1];
  if (!geometry_ref(w[2], &d.g1, error)) return false;
  // The index of the next unread word. A radius has one end and its value at word 3; the others
  // have two ends, so a value stands at word 4 and a distance's tail starts at word 5.
  size_t next = 3;
  if (!d.is_radius) {
    if (!geometry_ref(w[3], &d.g2, error)) return false;
    next = 4;
  }
  if (d.has_value) {
    if (!number(w[next], &d.value, error)) return false;
    // Zero passes here, unlike the radius of a circle statement, which must be positive.
    if (d.is_radius && d.value < 0.0) return fail(error, "radius '" + d.name + "' is negative");
    if (d.type == ksl::KSL_ANGLE && !(d.value > -360.0 && d.value < 360.0))
      return fail(error, "angle '" + d.name + "' lies outside (-360, 360) degrees");
    ++next;
  }
  if (d.type == ksl::KSL_DISTANCE && next < w.size()) {
    const std::string& tail = w[next];
    // The count above let 7 or 8 words through for either kind of tail, so the length is tested
    // again per keyword: "dir 1" makes 7 words and ends in the error below.
    if (tail == "dir" && w.size() == next + 3) {
      double dx, dy;
      if (!number(w[next + 1], &dx, error) || !number(w[next + 2], &dy, error)) return false;
      if (dx == 0.0 && dy == 0.0) return fail(error, "direction of '" + d.name + "' is zero");
      d.direction_kind = ksl::KSL_FIXED_DIRECTION;
      d.direction = {dx, dy};
    } else if ((tail == "perp" || tail == "par") && w.size() == next + 2) {
      if (!geometry_ref(w[next + 1], &d.direction_line, error)) return false;
      // KSL_directed_distance answers this geometry's node as the line to measure against, so
      // another type must not get in.
      if (out_->geometries[d.direction_line].type != ksl::KSL_LINE)
        return fail(error, "'" + w[next + 1] + "' is not a line");
      d.direction_kind = tail == "perp" ? ksl::KSL_PERPENDICULAR_TO_LINE : ksl::KSL_PARALLEL_TO_LINE;
    } else {
      return fail(error, "bad tail of distance '" + d.name + "': dir dx dy, perp LINE or par LINE");
    }
  }
  out_->dimension_index[d.name] = static_cast<int>(out_->dimensions.size());
  out_->dimensions.push_back(std::move(d));
  return true;
}

bool reader::add_help(const std::vector<std::string>& w, std::string* error) {
  if (!want_count(w, 5, error)) return false;
  int di = out_->find_dimension(w[1]);
  if (di < 0) return fail(error, "no dimension '" + w[1] + "'");
  int gi;
  if (!geometry_ref(w[2], &gi, error)) return false;
  dimension& d = out_->dimensions[di];
  if (gi != d.g1 && gi != d.g2) return fail(error, "'" + w[2] + "' is not an end of '" + w[1] + "'");
  ksl::g_type t = out_->geometries[gi].type;
  if (t != ksl::KSL_CIRCLE && t != ksl::KSL_ELLIPSE)
    return fail(error, "a help point lies on a circle or an ellipse end");
  // KSL_dimension_point takes the first help point that matches, so a second one for the same end
  // would never be used.
  for (const help_point& h : d.help)
    if (h.geometry == gi) return fail(error, "help point of '" + w[1] + "' on '" + w[2] + "' given twice");
  std::vector<double> v;
  if (!numbers(w, 3, 2, &v, error)) return false;
  d.help.push_back({gi, {v[0], v[1]}});
  return true;
}

bool reader::add_list(const std::vector<std::string>& w, std::vector<int>* to, std::string* error) {
  if (w.size() < 2) return fail(error, "'" + w[0] + "' names at least one geometry");
  // The address of `to` tells fix from given, so it must be one of those two lists of *out. The
  // flags last across lines, so a repeat on a later fix line is refused too, while one geometry
  // may be both fixed and given.
  std::vector<char>& named = to == &out_->fixes ? fixed_ : given_;
  // More geometries may have been declared since the last such line; resize adds cleared flags for
  // them and keeps the old ones.
  named.resize(out_->geometries.size(), 0);
  for (size_t i = 1; i < w.size(); ++i) {
    int gi;
    if (!geometry_ref(w[i], &gi, error)) return false;
    if (named[static_cast<size_t>(gi)])
      return fail(error, "geometry '" + w[i] + "' named twice in '" + w[0] + "'");
    named[static_cast<size_t>(gi)] = 1;
    to->push_back(gi);
  }
  return true;
}

}  // namespace

// -1 stands for an unknown name, so callers test the answer before using it as an index.
int sketch::find_geometry(const std::string& name) const {
  auto it = geometry_index.find(name);
  return it == geometry_index.end() ? -1 : it->second;
}

int sketch::find_dimension(const std::string& name) const {
  auto it = dimension_index.find(name);
  return it == dimension_index.end() ? -1 : it->second;
}

// Applies the same rules as numbers in a sketch file; *out keeps its value on failure.
bool parse_number(const std::string& text, double* out) {
  return read_number(text, out) == number_read::ok;
}

namespace {

bool is_blank(char c) {
  // What a stream's >> skips in the "C" locale.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Calls f(line) for each line of text, without its newline; a last line
// without one counts, an empty end after the last newline does not.
template <class F>
bool each_line(std::string_view text, F f) {
  // Empty lines are passed on as well, which keeps parse_text's line count right: "a\n\nb" gives
  // "a", "" and "b". When f answers false the walk stops and the false is returned.
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (!f(text.substr(at, end - at))) return false;
    at = end + 1;
  }
  return true;
}

// The first word of a line, before any comment.
std::string_view first_word(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  size_t j = i;
  while (j < line.size() && !is_blank(line[j]) && line[j] != '#') ++j;
  return line.substr(i, j - i);
}

// Makes room for the geometries and dimensions that the text declares, so
// that a large sketch is read without growing its tables again and again.
void reserve_for(std::string_view text, sketch* out) {
  // The counts only size the tables, so errors can wait for the reader: an unknown keyword is
  // simply counted as a dimension here.
  size_t geometries = 0, dimensions = 0;
  each_line(text, [&](std::string_view line) {
    std::string_view k = first_word(line);
    if (k == "point" || k == "line" || k == "circle" || k == "ellipse")
      ++geometries;
    else if (!k.empty() && k != "help" && k != "fix" && k != "given")
      ++dimensions;
    return true;
  });
  out->geometries.reserve(geometries);
  out->geometry_index.reserve(geometries);
  out->dimensions.reserve(dimensions);
  out->dimension_index.reserve(dimensions);
}

bool parse_text(std::string_view text, const std::string& file_name, sketch* out, std::string* error) {
  *out = sketch{};
  // Without a slash find_last_of answers npos, and npos + 1 wraps to 0, which keeps the whole
  // name; "a/b" gives "b".
  out->name = file_name.substr(file_name.find_last_of('/') + 1);
  reserve_for(text, out);
  reader r(file_name, out);
  std::vector<std::string> w;
  int line = 0;
  return each_line(text, [&](std::string_view t) {
    ++line;
    // The length is that of the raw line, comment included. is_list_line needs a copy of the line,
    // so the two length tests come first and spare that copy for ordinary lines.
    if (t.size() > kMaxLineLength && (t.size() > kMaxListLineLength || !is_list_line(std::string(t)))) {
      *error = file_name + ":" + std::to_string(line) + ": line too long";
      return false;
    }
    if (t.find('\0') != std::string_view::npos) {
      *error = file_name + ":" + std::to_string(line) + ": NUL byte in the line";
      return false;
    }
    // With no '#' find answers npos, and substr then keeps the whole line.
    t = t.substr(0, t.find('#'));
    w.clear();
    for (size_t i = 0; i < t.size();) {
      if (is_blank(t[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < t.size() && !is_blank(t[j])) ++j;
      w.emplace_back(t.substr(i, j - i));
      i = j;
    }
    // A blank or comment-only line succeeds here, as the reader would read w[0] of an empty list.
    return w.empty() || r.statement(w, line, error);
  });
}

}  // namespace

bool parse_sketch(std::istream& in, const std::string& file_name, sketch* out, std::string* error) {
  std::ostringstream text;
  // Inserting a stream buffer that yields no characters sets the failbit of `text`, so an empty
  // input is skipped and parses as an empty sketch.
  if (in.peek() != std::char_traits<char>::eof()) text << in.rdbuf();
  if (in.bad()) {
    *error = file_name + ": cannot read";
    return false;
  }
  return parse_text(text.view(), file_name, out, error);
}

bool read_sketch_file(const std::string& path, sketch* out, std::string* error) {
  // A directory opens as a file that reads nothing, which would pass as an
  // empty sketch.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *error = path + ": is a directory";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = path + ": cannot open";
    return false;
  }
  // The whole file at once, sized from what stat saw and grown if it grew.
  std::string text;
  text.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
  size_t got = 0;
  // A read that leaves room in the buffer has met the end of the file or an error, and ferror
  // tells which. A full buffer may mean more to come, so it is doubled and reading goes on at
  // `got`. The spare byte in the first size lets a file of the expected length finish in one pass.
  for (;;) {
    got += std::fread(text.data() + got, 1, text.size() - got, f);
    if (got < text.size()) break;
    text.resize(2 * text.size());
  }
  // Asked before fclose, after which f may no longer be used.
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    *error = path + ": cannot read";
    return false;
  }
  // Cuts off the unread tail, whose zero bytes parse_text would refuse as NUL bytes.
  text.resize(got);
  return parse_text(text, path, out, error);
}

}  // namespace sketch
