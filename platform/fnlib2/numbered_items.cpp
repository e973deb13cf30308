// fnlib2 stand-in: the numbered library items.  The library is a list kept
// by the stand-in; a test or the session host defines items on elements of
// the model and answers the list window in place of the operator.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

// An item's number is its place in the list plus one, so the item itself does not store it.
struct NumberedItem {
  std::string name;  // blank-padded to 10 characters
  ElemPtr element{0, 0};
  double reference[2] = {1.0, 0.0};
  int32_t follow = 0;
};

struct NumberedLibrary {
  std::vector<NumberedItem> items;
  // Until an answer is set the list window ends with 6, as if left without a choice.
  int32_t list_result = 6;
  int32_t list_number = 0;
};

NumberedLibrary& numbered_library() {
  // Built on first use and shared by all the functions here.
  static NumberedLibrary library;
  return library;
}

// Brings a name to its stored form: cut or padded to 10 characters, in upper case. "bolt" becomes
// "BOLT" and six blanks. Defined and sought names both pass through here, so a plain comparison is
// enough to ignore case.
std::string numbered_key(const char* name, size_t length) {
  std::string key(name, std::min(length, static_cast<size_t>(kNmitNameLength)));
  key.resize(kNmitNameLength, ' ');
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Null for a number outside 1 to the item count. The pointer leads into the vector, so it must not
// be kept across a define or a clear.
const NumberedItem* numbered_at(int32_t number) {
  const auto& items = numbered_library().items;
  if (number < 1 || number > static_cast<int32_t>(items.size())) return nullptr;
  return &items[static_cast<size_t>(number - 1)];
}

}  // namespace

extern "C" {

int32_t fnlib2_numitem_define(const char* name, const ElemPtr* element, const double* reference, int32_t follow) {
  NumberedItem item;
  item.name = numbered_key(name, std::strlen(name));
  item.element = *element;
  if (reference) std::copy(reference, reference + 2, item.reference);
  item.follow = follow;
  // A name already in use is accepted again; C_nmit_getname then finds the lower number.
  numbered_library().items.push_back(item);
  return static_cast<int32_t>(numbered_library().items.size());
}

// Resets the list window's answer as well, so set that answer after clearing.
void fnlib2_numitem_clear(void) { numbered_library() = NumberedLibrary{}; }

void fnlib2_numitem_list_answer(int32_t result, int32_t number) {
  numbered_library().list_result = result;
  numbered_library().list_number = number;
}

int32_t C_nmit_count(void) { return static_cast<int32_t>(numbered_library().items.size()); }

int32_t C_nmit_getnum(int32_t number, ElemPtr* element, char* name) {
  const NumberedItem* item = numbered_at(number);
  // The element may have been deleted since the item was defined; its type is therefore asked on
  // each call, and the outputs stay untouched on failure.
  if (!item || C_mgqry_getgt(&item->element) <= 0) return 1;
  if (element) *element = item->element;
  if (name) std::memcpy(name, item->name.data(), kNmitNameLength);
  return 0;
}

int32_t C_nmit_getname(const char* name, int32_t* number) {
  // Reads 10 characters without looking for an ending null, so the caller must pass a padded name.
  const std::string key = numbered_key(name, kNmitNameLength);
  const auto& items = numbered_library().items;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == key) {
      *number = static_cast<int32_t>(i + 1);
      return 0;
    }
  }
  return 1;
}

int32_t C_nmit_getref(int32_t number, double* reference, int32_t* follow) {
  // Does not look at the element, so the reference can be had even when C_nmit_getnum answers 1.
  const NumberedItem* item = numbered_at(number);
  if (!item) return 1;
  reference[0] = item->reference[0];
  reference[1] = item->reference[1];
  *follow = item->follow;
  return 0;
}

int32_t C_nmit_lstwin(int32_t mode, NmitListCallback callback, int32_t* number) {
  (void)mode;
  const NumberedLibrary& library = numbered_library();
  // Any result but 0 leaves the number unset and the callback uncalled.
  if (library.list_result != 0) return library.list_result;
  *number = library.list_number;
  if (callback) callback(*number);
  return 0;
}

int32_t C_nmit_check(const ElemPtr* current, const ElemPtr* item, int32_t mode_word) {
  (void)mode_word;
  // A copy stored inside the item's own element would hold itself.
  ElemPtr at = *current;
  // Climbs from current through the elements above it, testing current itself first. If current is
  // 9, 9 lies in 7 and the item is 7, the second pass answers 1. The limit of 64 steps ends the
  // climb even if the chain loops.
  for (int depth = 0; depth < 64 && at.elem != 0; ++depth) {
    if (at.model == item->model && at.elem == item->elem) return 1;
    ElemPtr up{0, 0};
    // An element with nothing to climb to ends the search, and the copy is allowed.
    if (C_mgqry_getvwptr(&at, &up) != 0) break;
    at = up;
  }
  return 0;
}

}  // extern "C"
