/*
 * Keeps each list as a ring in which first_ alone marks the start, so the element before the first
 * is the last. Moves are an unlink followed by a link, and both keep the list's size and change
 * count in step with the ring. An unlinked element still remembers its list, which the front and
 * back moves rely on.
 */
#include "paramdes/solver/kit/list.h"

#include "paramdes/solver/kit/invariant.h"
#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

list_element::list_element(list_head* list, list_element* before)
    : serial_(++kit().creation_counter) {
  if (list) link(list, before);
}

list_element::list_element() : serial_(++kit().creation_counter) {}

void list_element::link(list_head* list, list_element* before) {
  // Linked twice, the element would leave its old list pointing at it.
  KSL_INVARIANT(!linked_, "an element is in one list at a time");
  KSL_INVARIANT(!before || (before->linked_ && before->list_ == list),
                "an element goes in before an element of the same list");
  list_ = list;
  linked_ = true;
  ++list->changes_;
  ++list->size_;
  if (!list->first_) {
    next_ = prev_ = this;
    list->first_ = this;
    return;
  }
  // With no element given, the new one goes between last and first, which is the ring's tail until
  // first_ is turned to it below.
  list_element* at = before ? before : list->first_;
  next_ = at;
  prev_ = at->prev_;
  prev_->next_ = this;
  at->prev_ = this;
  if (at == list->first_) list->first_ = this;
}

void list_element::unlink() {
  if (!linked_) return;
  KSL_INVARIANT(list_ && list_->first_ && next_->prev_ == this && prev_->next_ == this,
                "a linked element's neighbours point back at it");
  linked_ = false;
  ++list_->changes_;
  --list_->size_;
  // Alone in the ring: there are no neighbours to join, and the list becomes empty.
  if (next_ == this) {
    if (list_->first_ == this) list_->first_ = nullptr;
    return;
  }
  prev_->next_ = next_;
  next_->prev_ = prev_;
  if (list_->first_ == this) list_->first_ = next_;
}

void list_element::remove() {
  // The defaulted destructor leaves the neighbours' links alone, so unlinking must come first.
  unlink();
  delete this;
}

void list_element::move_to_front() {
  list_head* list = list_;
  if (!list) return;
  unlink();
  link(list, nullptr);
}

void list_element::move_to_back() {
  list_head* list = list_;
  if (!list) return;
  unlink();
  link(list, nullptr);
  // Turning the ring one step makes the head the tail: moving A in A B C gives B C, then A B C,
  // then B C A.
  list->first_ = next_;
  ++list->changes_;
}

void list_element::move_to(list_head* list, list_element* before) {
  if (list == list_ && !before && list && is_linked()) return;
  if (is_linked()) unlink();
  if (!list) {
    list_ = nullptr;
    next_ = prev_ = nullptr;
    return;
  }
  link(list, before);
}

bool list_element::take_flag() {
  bool was_clear = mark == 0;
  mark = 0;
  return was_clear;
}

int list_head::count() const {
  KSL_INVARIANT(size_ == [this] {
    int n = 0;
    for (list_element* e = first_; e; e = after(e)) ++n;
    return n;
  }(), "a list's size counts its elements");
  return size_;
}

void list_head::clear_ordinals() {
  for (list_element* e = first_; e; e = after(e)) e->ordinal = 0;
}

int list_head::number() {
  int n = 0;
  for (list_element* e = first_; e; e = after(e)) e->ordinal = ++n;
  return n;
}

void list_head::move_all(list_head* to) {
  while (first_) first_->move_to(to, nullptr);
}

}  // namespace ksl
