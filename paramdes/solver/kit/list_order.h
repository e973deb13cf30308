// The order of a list, copied into an array while the list stays unchanged.
// A walk along the links waits on each element before it learns the next;
// on a list longer than the cache holds that is one miss after another.  A
// walk over a list it finds unchanged since the copy reads the array
// instead, and fetches the elements a few places ahead while it works on
// the present one.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_LIST_ORDER_H
#define TARVEX_PARAMDES_SOLVER_KIT_LIST_ORDER_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "paramdes/solver/kit/list.h"

namespace ksl {

class list_order {
 public:
  // How far ahead a walk fetches.
  static constexpr size_t kAhead = 8;

  // How far ahead a fresh copy fetches from the last one.
  static constexpr size_t kCopyAhead = 16;

  // The list's elements in order, copied afresh where the list changed
  // since the last copy.  The copy itself walks the links; a list changed
  // since its last copy mostly still holds the same elements in much the
  // same order (a few moved, or all moved out and back), so the copy
  // fetches the element the last copy held kCopyAhead places further on
  // while it waits on the present one.  The last copy is overwritten behind
  // the place read from it; an element fetched that is no longer in the
  // list (or no longer exists) costs a wasted fetch and nothing else.
  const std::vector<list_element*>& of(const list_head& list) {
    if (!copied_ || stamp_ != list.changes()) {
      const size_t last = elements_.size();
      // Grown once to the list's length, not by doubling: each doubling of
      // a long list's copy takes a fresh block that is faulted in again.
      elements_.reserve(static_cast<size_t>(list.count()));
      size_t n = 0;
      for (list_element* e = list.first(); e; e = list.after(e), ++n) {
        if (n + kCopyAhead < last) fetch(elements_[n + kCopyAhead]);
        if (n < last)
          elements_[n] = e;
        else
          elements_.push_back(e);
      }
      elements_.resize(n);
      stamp_ = list.changes();
      copied_ = true;
    }
    return elements_;
  }

  // Starts fetching the first lines of an element.
  static void fetch(const list_element* e) {
    __builtin_prefetch(e);
    __builtin_prefetch(reinterpret_cast<const char*>(e) + 64);
  }

 private:
  std::vector<list_element*> elements_;
  uint64_t stamp_ = 0;
  bool copied_ = false;
};

namespace detail {
// Calls f; an f that answers a bool answers whether the walk goes on.
template <typename F, typename E>
bool walk_on(F& f, E* e) {
  if constexpr (std::is_same_v<decltype(f(e)), bool>) {
    return f(e);
  } else {
    f(e);
    return true;
  }
}
}  // namespace detail

// Applies f to every element of a list in order, from the list's copied
// order while f leaves the list unchanged.  With next_before, the element
// after the present one is taken before f runs, so f may move or erase the
// element it is given; without, it is taken after f ran, from wherever f
// put the element.  Once f changes the list, the walk goes on along the
// links in the same way, as a walk along the links alone would.  An f
// answering a bool stops the walk by answering false.
template <bool next_before, typename E, typename L, typename F>
void walk_copied_order(L& list, F f) {
  const std::vector<list_element*>& order = list.order.of(list);
  const uint64_t stamp = list.changes();
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + list_order::kAhead < n) list_order::fetch(order[i + list_order::kAhead]);
    list_element* e = order[i];
    list_element* next = i + 1 < n ? order[i + 1] : nullptr;
    if (!detail::walk_on(f, static_cast<E*>(e))) return;
    if (list.changes() == stamp) continue;
    for (e = next_before ? next : list.after(e); e;) {
      next = next_before ? list.after(e) : nullptr;
      if (!detail::walk_on(f, static_cast<E*>(e))) return;
      e = next_before ? next : list.after(e);
    }
    return;
  }
}

namespace detail {
template <typename E>
E* element_of(E* e) {
  return e;
}
template <typename E, typename T>
E* element_of(const std::pair<E*, T>& item) {
  return item.first;
}
}  // namespace detail

// Applies f to each item of a vector of elements (or of pairs whose first
// is the element), fetching the elements a few items ahead: a batch of
// moves collected during a walk touches each element again after the walk
// has left it.
template <typename T, typename F>
void each_fetched(const std::vector<T>& items, F f) {
  const size_t n = items.size();
  for (size_t k = 0; k < n; ++k) {
    if (k + list_order::kAhead < n) list_order::fetch(detail::element_of(items[k + list_order::kAhead]));
    f(items[k]);
  }
}

// The walk of `each_node`: the next element taken before f runs.
template <typename E, typename L, typename F>
void walk_list(L& list, F f) {
  walk_copied_order<true, E>(list, f);
}

// The walk of a `for (e = first; e; e = after(e))` loop: the next element
// taken after f ran.
template <typename E, typename L, typename F>
void walk_list_next_after(L& list, F f) {
  walk_copied_order<false, E>(list, f);
}

}  // namespace ksl

#endif
