/*
 * Turns text lines into a new model instance and writes the current instance back as such lines.
 * Loading hands the words of a line to the Loader method picked by its first word, which returns
 * an empty string or a reason, and the first reason ends the load. The Loader keeps views by name
 * and elements in creation order, so a line can refer only to what came before it. Saving composes
 * the whole text in memory, views first, then plain elements, then sets once their members have
 * numbers, and opens the file last.
 */
#include "hosts/qvw/model_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib_host.h"

namespace qvw {
namespace {

constexpr size_t kMaxLine = 1 << 20;
constexpr size_t kMaxValues = 65536;
// Indices into an element's header record, in the order of the words on an attr line: the first
// goes to record word 3, the last to word 10, and word 6 is left out. Loading and saving share
// this table, so a change here changes the file form.
constexpr int kAttrWords[7] = {3, 4, 5, 7, 8, 9, 10};

// Base 0 admits decimal, 0x hexadecimal and octal with a leading 0, so "010" reads as 8. The range
// spans signed and unsigned 32-bit values: 4294967295 is stored as -1.
bool to_i32(const std::string& s, int32_t* v) {
  errno = 0;
  char* end = nullptr;
  long long x = std::strtoll(s.c_str(), &end, 0);
  if (s.empty() || *end != '\0' || errno != 0 || x < INT32_MIN || x > UINT32_MAX) return false;
  *v = static_cast<int32_t>(static_cast<uint32_t>(x));
  return true;
}

// strtod also accepts "inf" and "nan", which the isfinite test turns away.
bool to_f64(const std::string& s, double* v) {
  errno = 0;
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && errno == 0 && std::isfinite(*v);
}

struct Loader {
  int32_t instance = 0;
  std::map<std::string, ElemPtr> views;
  std::vector<ElemPtr> elems;  // by number - 1

  std::string view_line(const std::vector<std::string>& w) {
    double axis[5];
    if (w.size() != 7 || w[1].size() > 2) return "view takes ID OX OY COS SIN SCALE";
    for (int i = 0; i < 5; ++i)
      if (!to_f64(w[static_cast<size_t>(i) + 2], &axis[i])) return "view: a value is not a number";
    if (views.count(w[1])) return "view " + w[1] + " given twice";
    ElemPtr v = coreutil_host::make_view(w[1].c_str(), axis);
    if (v.elem == 0) return "view refused by the model";
    views[w[1]] = v;
    return "";
  }

  // The creation calls are given no view, so the line's view is made the current one here, before
  // the element or set is created.
  std::string owner(const std::string& id) {
    auto it = views.find(id);
    if (it == views.end()) return "no view " + id;
    C_mecrt_ststoelm(&it->second);
    return "";
  }

  std::string elem_line(const std::vector<std::string>& w, const std::string& line) {
    // st starts as a failure, so a creation call that leaves it untouched does not pass for a
    // success.
    int32_t type = 0, sub = 0, st = 1;
    if (w.size() < 5 || !to_i32(w[2], &type) || !to_i32(w[3], &sub)) return "elem takes VIEW TYPE SUB FORM VALUES";
    if (std::string why = owner(w[1]); !why.empty()) return why;
    if (w.size() - 5 > kMaxValues) return "too many values";
    int32_t tmpl[kElemAttrWords] = {type, sub, 1};
    ElemPtr e{};
    if (w[4] == "d") {
      std::vector<double> d(w.size() - 5);
      for (size_t i = 0; i < d.size(); ++i)
        if (!to_f64(w[i + 5], &d[i])) return "elem: '" + w[i + 5] + "' is not a number";
      C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
    } else if (w[4] == "w") {
      std::vector<int32_t> words(w.size() - 5);
      for (size_t i = 0; i < words.size(); ++i)
        if (!to_i32(w[i + 5], &words[i])) return "elem: '" + w[i + 5] + "' is not a word";
      C_mgcrt_stoelm_l(tmpl, static_cast<int32_t>(words.size()), words.data(), &e, &st);
    } else if (w[4] == "t") {
      double pos[2], height, degrees;
      if (type != ELEM_TEXT || w.size() < 9 || !to_f64(w[5], &pos[0]) || !to_f64(w[6], &pos[1]) ||
          !to_f64(w[7], &height) || !to_f64(w[8], &degrees) || height <= 0)
        return "a text takes X Y HEIGHT DEGREES TEXT";
      // The text is the rest of the line after the fourth number.
      size_t at = 0;
      // Steps over nine words: elem, view, type, sub, t and the four numbers. The text is cut from
      // the line rather than joined from w, so runs of blanks inside it survive. With nothing
      // after the ninth word it is empty.
      for (int k = 0; k < 9 && at != std::string::npos; ++k) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
      }
      size_t from = at == std::string::npos ? at : line.find_first_not_of(" \t", at);
      std::string chars = from == std::string::npos ? "" : line.substr(from);
      int32_t params[kTextParamWords] = {};
      float h = static_cast<float>(height);
      // The height goes into words 0 and 1 as the bit pattern of a float, not as a converted
      // integer.
      std::memcpy(&params[0], &h, sizeof h);
      std::memcpy(&params[1], &h, sizeof h);
      // The angle is kept in whole tenths of a degree: 45.5 becomes 455.
      params[5] = static_cast<int32_t>(std::lround(degrees * 10.0));
      C_cptxt_maktxt(0, sub, pos, params, static_cast<int32_t>(chars.size()), chars.data(), &e, &st);
    } else {
      return "elem: the form is d, w or t";
    }
    if (st != 0 || e.elem == 0) return "the model refused the element";
    // The position in elems plus one is the number set lines use, so exactly one entry is added
    // for each elem or set line that succeeds.
    elems.push_back(e);
    return "";
  }

  std::string set_line(const std::vector<std::string>& w) {
    int32_t type = 0, sub = 0, st = 1;
    if (w.size() < 5 || !to_i32(w[2], &type) || !to_i32(w[3], &sub)) return "set takes VIEW TYPE SUB MEMBER...";
    if (std::string why = owner(w[1]); !why.empty()) return why;
    std::vector<ElemPtr> members;
    for (size_t i = 4; i < w.size(); ++i) {
      int32_t n = 0;
      // Only numbers already given are accepted, so a set cannot hold itself or a later set. After
      // three elements, 1 to 3 are valid.
      if (!to_i32(w[i], &n) || n < 1 || n > static_cast<int32_t>(elems.size()))
        return "set: member '" + w[i] + "' is no element given before";
      members.push_back(elems[static_cast<size_t>(n - 1)]);
    }
    ElemPtr e{};
    C_mecrt_makset(type, sub, static_cast<int32_t>(members.size()), members.data(), &e, &st);
    if (st != 0 || e.elem == 0) return "the model refused the set";
    elems.push_back(e);
    return "";
  }

  std::string attr_line(const std::vector<std::string>& w) {
    if (elems.empty() || w.size() != 8) return "attr takes 7 words and follows an element";
    int32_t attr[kElemAttrWords];
    // The whole header is read first, so the words that an attr line does not carry keep their
    // values when the record is put back.
    C_mgqry_retrvh(&elems.back(), attr);
    for (int i = 0; i < 7; ++i)
      if (!to_i32(w[static_cast<size_t>(i) + 1], &attr[kAttrWords[i]])) return "attr: a word is not a number";
    return C_mgrpl_replch(&elems.back(), attr) == 0 ? "" : "attr refused";
  }
};

}  // namespace

int32_t model_load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return 0;
  }
  Loader l;
  l.instance = coreutil_host::new_model();
  if (l.instance == 0) {
    *error = path + ": no room for another model";
    return 0;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string why;
    if (line.size() > kMaxLine) {
      why = "too long";
    } else {
      // The cut comes before the split, so a '#' ends a text as well. Blank and comment lines
      // still count in the line number of a message.
      std::string head = line.substr(0, line.find('#'));
      std::istringstream words(head);
      std::vector<std::string> w;
      for (std::string s; words >> s;) w.push_back(s);
      if (w.empty()) continue;
      if (w[0] == "view") why = l.view_line(w);
      else if (w[0] == "elem") why = l.elem_line(w, head.substr(0, head.find_last_not_of(" \t") + 1));
      else if (w[0] == "set") why = l.set_line(w);
      else if (w[0] == "attr") why = l.attr_line(w);
      else why = "unknown record '" + w[0] + "'";
    }
    if (!why.empty()) {
      *error = path + " line " + std::to_string(number) + ": " + why;
      // Clears the current view that owner() set, on failure here and on success below, so that it
      // does not outlast the load.
      ElemPtr none{0, 0};
      C_mecrt_ststoelm(&none);
      return 0;
    }
  }
  ElemPtr none{0, 0};
  C_mecrt_ststoelm(&none);
  C_mgqry_update(1);
  return l.instance;
}

bool model_save(const std::string& path, std::string* error) {
  int32_t k = MD.current_instance;
  std::ostringstream o;
  o << "# drawing of the stand-in main program\n";
  std::map<std::pair<int32_t, int32_t>, std::string> view_ids;
  ElemPtr start{k, 0}, v{}, first{};
  // The walk ends when a call fails, gives no view or comes round to the first view again. It
  // advances a copy, so start still holds {k, 0} for the element walk below.
  for (ElemPtr prev = start; C_meqry_nextv(&prev, &v) == 0 && v.elem != 0 && v != first; prev = v) {
    if (first.elem == 0) first = v;
    char id[3];
    double axis[5];
    if (!coreutil_host::view_info(v, id, axis)) continue;
    std::string name = id;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = "_" + std::to_string(v.elem);
    view_ids[{v.model, v.elem}] = name;
    o << "view " << name;
    for (double a : axis) o << " " << std::setprecision(17) << a;
    o << "\n";
  }

  // Every element in pointer order; sets after the elements they hold.
  C_mgoper_rsttrv(1);
  C_mltmi_mistrv(1);
  C_mltmi_mitrve(1, &start);
  std::vector<ElemPtr> plain, sets;
  for (ElemPtr cur{0, 0}, next{}; C_mgqry_nexte(&cur, &next) == 0 && next.elem != 0;) {
    cur = next;
    int32_t is_set = 0;
    C_meqry_qryset(&cur, &is_set, nullptr, nullptr);
    (is_set ? sets : plain).push_back(cur);
  }
  C_mltmi_mistrv(2);
  C_mgoper_rsttrv(2);

  std::map<std::pair<int32_t, int32_t>, size_t> number;
  auto view_name = [&](const ElemPtr& e) {
    ElemPtr view = ssrlib_host::view_of(e);
    auto it = view_ids.find({view.model, view.elem});
    return it == view_ids.end() ? std::string("?") : it->second;
  };
  // Gives an empty string when all seven words are zero, so such an element gets no attr line.
  auto attr_of = [&](const ElemPtr& e) {
    int32_t a[kElemAttrWords];
    C_mgqry_retrvh(&e, a);
    std::string out = "attr";
    bool any = false;
    for (int i : kAttrWords) {
      out += " " + std::to_string(a[i]);
      any = any || a[i] != 0;
    }
    return any ? out + "\n" : std::string();
  };
  bool ok = true;
  for (const ElemPtr& e : plain) {
    std::string view = view_name(e);
    if (view == "?") ok = false;
    int32_t n = C_mgqry_getdleng(&e);
    // A negative length would become a huge size_t, so it is raised to 0; the element is then
    // written without data words.
    std::vector<int32_t> words(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) C_mgqry_retrve_l(&e, n, 0, words.data());
    o << "elem " << view << " " << C_mgqry_getgt(&e) << " " << C_mgqry_getsgt(&e) << " w";
    for (int32_t x : words) o << " " << x;
    o << "\n" << attr_of(e);
    // The right side is evaluated before the new key is inserted, so the first element gets 1, the
    // second 2, matching the numbers model_load counts.
    number[{e.model, e.elem}] = number.size() + 1;
  }
  // A set that holds another set waits until that one is written.
  for (bool progress = true; !sets.empty() && progress;) {
    progress = false;
    for (auto it = sets.begin(); it != sets.end();) {
      int32_t count = 0;
      C_meqry_qryset(&*it, nullptr, &count, nullptr);
      std::vector<ElemPtr> members(static_cast<size_t>(count));
      if (count > 0) C_meqry_getmem(&*it, count, 0, members.data());
      bool ready = true;
      // count() adds no entry, whereas operator[] on an unknown member would enlarge the map and
      // shift the numbers that follow.
      for (const ElemPtr& m : members) ready = ready && number.count({m.model, m.elem});
      if (!ready) {
        ++it;
        continue;
      }
      o << "set " << view_name(*it) << " " << C_mgqry_getgt(&*it) << " " << C_mgqry_getsgt(&*it);
      for (const ElemPtr& m : members) o << " " << number[{m.model, m.elem}];
      o << "\n" << attr_of(*it);
      number[{it->model, it->elem}] = number.size() + 1;
      it = sets.erase(it);
      progress = true;
    }
  }
  if (!sets.empty() || !ok) {
    *error = path + ": the model holds elements that this form cannot keep (a set of elements not walked, or "
                    "an element on no view)";
    return false;
  }
  // Opening truncates the file, so it comes after the checks: a model that is refused leaves an
  // existing file as it was.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << o.str();
  // Closing flushes the buffer, so a late write error shows in the test below.
  out.close();
  if (!out) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace qvw
