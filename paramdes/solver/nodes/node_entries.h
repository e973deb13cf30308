// The entry numbers of a side table keyed by node.  A table as large as
// the drawing looked up by address misses the cache at every lookup; the
// number is kept on the node's dimension link list instead, which the
// lookup reads anyway, and checked against the table's own record of the
// list.  Another table that wrote numbers since may have put its own
// there: from then on the lists are looked up by address.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NODE_ENTRIES_H
#define TARVEX_PARAMDES_SOLVER_NODES_NODE_ENTRIES_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "paramdes/solver/kit/pointer_index.h"
#include "paramdes/solver/nodes/node_link.h"

namespace ksl {

class node_entries {
 public:
  node_entries() { clear(); }

  // Forgets every entry; a table filled afresh numbers the lists anew.
  void clear(size_t expected = 0) {
    filling_ = ++fillings();
    lists_.clear();
    lists_.reserve(expected);
    indexed_ = false;
  }
  size_t size() const { return lists_.size(); }

  // Gives the list the next number; it must not have one in this table.
  // Writing a number counts as a filling, so that a table whose numbers
  // may have been overwritten since its own last write knows it, whatever
  // order the tables are filled in.
  int32_t add(const link_list* list) {
    filling_ = ++fillings();
    const int32_t k = static_cast<int32_t>(lists_.size());
    lists_.push_back(list);
    list->table_entry = k;
    if (indexed_) index_.insert(list, k);
    return k;
  }

  // The list's number, or -1.
  int32_t find(const link_list* list) const {
    const int32_t k = list->table_entry;
    if (k >= 0 && static_cast<size_t>(k) < lists_.size() && lists_[static_cast<size_t>(k)] == list)
      return k;
    if (fillings().load(std::memory_order_relaxed) == filling_) return -1;
    if (!indexed_) {
      index_.reset(lists_.size());
      for (size_t i = 0; i < lists_.size(); ++i)
        if (index_.find(lists_[i]) < 0) index_.insert(lists_[i], static_cast<int32_t>(i));
      indexed_ = true;
    }
    return index_.find(list);
  }

 private:
  // Clearings and numbers written so far, by any table in any thread.
  static std::atomic<uint64_t>& fillings() {
    static std::atomic<uint64_t> count{0};
    return count;
  }

  std::vector<const link_list*> lists_;
  uint64_t filling_ = 0;
  mutable pointer_index index_;
  mutable bool indexed_ = false;
};

}  // namespace ksl

#endif
