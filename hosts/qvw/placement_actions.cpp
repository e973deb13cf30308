/*
 * Checks the words of a numitem line, finds the drawn element and defines the library item on it;
 * a refused line defines nothing.
 */
#include "hosts/qvw/placement_actions.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "hosts/qvw/draw_actions.h"
#include "platform/fnlib2/fnlib2.h"

namespace qvw {
namespace {

// The whole word must be a number in range. The empty word needs its own test, since strtod then
// stops at the terminating zero and would seem to have read everything.
bool numitem_number(const std::string& s, double* v) {
  char* end = nullptr;
  errno = 0;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && errno == 0;
}

}  // namespace

bool numitem_host_action(const dlgmgr_host::Action& a, std::string* why) {
  const std::vector<std::string>& v = a.args;
  double reference[2] = {};
  const bool follow = v.size() == 5 && v[4] == "follow";
  if ((v.size() != 4 && !follow) || v[0].empty() || v[0].size() > kNmitNameLength ||
      !numitem_number(v[2], &reference[0]) || !numitem_number(v[3], &reference[1])) {
    *why = "numitem takes NAME DRAWN RX RY [follow], NAME of 1 to 10 characters";
    return false;
  }
  ElemPtr element{0, 0};
  if (!drawn_element(v[1], &element)) {
    *why = "numitem: nothing drawn as " + v[1];
    return false;
  }
  fnlib2_numitem_define(v[0].c_str(), &element, reference, follow ? 1 : 0);
  return true;
}

}  // namespace qvw
