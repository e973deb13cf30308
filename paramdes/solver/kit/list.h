// The kit's intrusive circular doubly linked list.  Every node and link of
// the constraint graph is a list element; linking, unlinking and moving never
// allocate.  The exact order rules (insertion at the head, how a whole list
// moves) decide the order in which the solver visits nodes.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_LIST_H
#define TARVEX_PARAMDES_SOLVER_KIT_LIST_H

#include <cstdint>

#include "paramdes/solver/kit/pool.h"

namespace ksl {

class list_head;

class list_element : public pool_allocated {
 public:
  // Linked into the list before the given element, or at its head (the new
  // element becomes the first) when none is given.
  list_element(list_head* list, list_element* before = nullptr);
  // Detached: no list, no neighbours.
  list_element();
  virtual ~list_element() = default;
  list_element(const list_element&) = delete;
  list_element& operator=(const list_element&) = delete;

  // Unlinks, then destroys the element.
  virtual void remove();

  // Takes the element out of its list; it keeps its own list reference and
  // neighbours.
  void unlink();
  void move_to_front();
  void move_to_back();
  // Nothing when the list is the element's own and no element is given;
  // with no list the element is left detached.
  void move_to(list_head* list, list_element* before = nullptr);
  // TRUE when the mark word is 0; clears it either way.
  bool take_flag();

  list_head* owning_list() const { return list_; }
  list_element* next() const { return next_; }
  list_element* previous() const { return prev_; }
  bool is_linked() const { return linked_; }

  // Creation number, unique in the kit and increasing: elements are ordered
  // by it wherever an order by identity is needed, never by address.
  uint64_t serial() const { return serial_; }

  // The fields are laid out for the sweeps over long lists: the links a walk
  // follows and the mark it tests come first, close to the vtable pointer,
  // and the one-byte flag last, so that the first 4-byte field of a derived
  // class fills the padding behind it.
 private:
  friend class list_head;
  void link(list_head* list, list_element* before);

  list_head* list_ = nullptr;
  list_element* next_ = nullptr;
  list_element* prev_ = nullptr;
  uint64_t serial_;

 public:
  uint32_t mark = 0;    // traversal mark bits
  int32_t ordinal = 0;  // written by list operations

 private:
  bool linked_ = false;
};

class list_head {
 public:
  list_head() = default;
  list_head(const list_head&) = delete;
  list_head& operator=(const list_head&) = delete;

  list_element* first() const { return first_; }
  bool empty() const { return first_ == nullptr; }
  // How many elements the list holds (kept by linking and unlinking).
  int count() const;
  void clear_ordinals();
  // Ordinals 1, 2, ... n in list order; answers n.
  int number();
  // Moves every element to the head of the other list one at a time, so the
  // moved elements end in reverse order in front of what it held.
  void move_all(list_head* to);

  // Walking helper: the element after e, or null at the end of the list.
  list_element* after(const list_element* e) const {
    return e->next_ == first_ ? nullptr : e->next_;
  }
  // Counts every change of the list's order or content, so that a walker
  // may keep a place in it while the count stays.
  uint64_t changes() const { return changes_; }

 private:
  friend class list_element;
  list_element* first_ = nullptr;
  uint64_t changes_ = 0;
  int size_ = 0;
};

}  // namespace ksl

#endif
