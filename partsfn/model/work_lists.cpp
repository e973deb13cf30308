// The parts work lists: blocks of nodes, clearing, the nesting walk, tree
// order and the lists of the sub-temporary group.
#include "partsfn/model/work_lists.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_wlist {

using namespace parts_links;

// Gives the chains of work nodes their storage, their end marks and their contents. The slot is
// returned by reference, so assigning to it installs a new chain, and the index must already be
// checked by the caller. Filling runs through start_list, then next_or_grow for each further node,
// then end_after, which keeps the rule that the first node with element 0 ends the list. The
// nesting walk fills a list breadth first, C_parts_chgorder turns that into tree order, and
// C_parts_gtnestp2 joins such lists in list 0 with list 1 as scratch. The links belong to the
// chain and stay put when contents are cleared, copied or reordered.
WorkNode*& head(int32_t n) { return reinterpret_cast<WorkNode*&>(PARTSC3.work_lists[n]); }

// The six words and the data fields: what clearing zeroes and copying
// takes.
void clear_node(WorkNode* n) {
  n->element = n->child_count = n->level = n->flags = n->enclosing = n->extra = 0;
  std::memset(n->data1, 0, sizeof n->data1);
  std::memset(n->data2, 0, sizeof n->data2);
  std::memset(n->data3, 0, sizeof n->data3);
}

// The four links are left out on purpose: copying them would tie the target node into the source's
// chain.
void copy_node(WorkNode* to, const WorkNode* from) {
  to->element = from->element;
  to->child_count = from->child_count;
  to->level = from->level;
  to->flags = from->flags;
  to->enclosing = from->enclosing;
  to->extra = from->extra;
  std::memcpy(to->data1, from->data1, sizeof to->data1);
  std::memcpy(to->data2, from->data2, sizeof to->data2);
  std::memcpy(to->data3, from->data3, sizeof to->data3);
}

// Stops at the first unused node, so the cost follows the used length and not the chain's.
// Stepping on after the clearing works because clear_node leaves the forward link alone.
void clear_list(int32_t n) {
  for (WorkNode* node = head(n); node && node->element != 0; node = node->forward) clear_node(node);
}

// The node after `node`, a new block appended when the chain ends there;
// null when memory runs out.
WorkNode* next_or_grow(WorkNode* node) {
  // For a non-null node the grow call leaves the pointer itself unchanged and sets its forward
  // link, so the return below reads the new block's first node.
  if (!node->forward && parts_wlist_grow(&node) != PARTS_OK) return nullptr;
  return node->forward;
}

// Makes sure the list exists (cleared when it is one of lists 0 to 4).
int32_t start_list(int32_t list) {
  // Lists 5 to 19 keep their earlier contents here, so whoever fills one must mark the new end.
  if (list < kWorkListsCleared) clear_list(list);
  if (head(list)) return PARTS_OK;
  WorkNode* first = nullptr;
  if (parts_wlist_grow(&first) != PARTS_OK) return PARTS_NO_MEMORY;
  head(list) = first;
  return PARTS_OK;
}

// Ends the list after `last`: the node after it (when there is one) gets
// element word 0, so that nodes left from an earlier, longer filling of a
// list that is not cleared are not read as part of this one.
void end_after(WorkNode* last) {
  if (last && last->forward) clear_node(last->forward);
}

// The header an element of the walk stands for: a part element's part
// header, a detail placement's detail (its data word 11); 0 for none.
int32_t listed_header(const ElemPtr& e, int32_t type) {
  // Type 1 takes detail placements only, types 2 and 4 part elements only, type 3 both. A
  // placement counts only when its data word really points to a 3007 detail.
  int32_t et = C_mgqry_getgt(&e);
  if (et == PARTS_TYPE_ELEMENT && type != 1) return header_of(e).elem;
  if (et == 2001 && (type == 1 || type == 3)) {
    int32_t detail = 0;
    if (C_mgqry_retrve_l(&e, 1, 11, &detail) != 0 || detail == 0) return 0;
    ElemPtr d{e.model, detail};
    return C_mgqry_getgt(&d) == 3007 ? detail : 0;
  }
  return 0;
}

}  // namespace parts_wlist

extern "C" {

// When *node is not null it must be the last node of its chain: its forward link is overwritten,
// and nodes after it would be lost. On a failed allocation the chain is unchanged.
int32_t parts_wlist_grow(WorkNode** node) {
  auto* block = static_cast<WorkNode*>(C_subcore_malloc(sizeof(WorkNode) * kWorkBlockNodes));
  if (!block) return PARTS_NO_MEMORY;
  for (int32_t i = 0; i < kWorkBlockNodes; ++i) {
    WorkNode& n = block[i];
    // The block arrives as raw memory and clear_node does not touch links, so all four are set
    // here.
    n.back = i > 0 ? &block[i - 1] : nullptr;
    n.forward = i + 1 < kWorkBlockNodes ? &block[i + 1] : nullptr;
    n.block_link = nullptr;
    n.block_chain = nullptr;
    parts_wlist::clear_node(&n);
  }
  block[kWorkBlockNodes - 1].block_link = &block[0];
  if (*node == nullptr) {
    *node = block;
    return PARTS_OK;
  }
  // Append after the last node of the last block, whose block link names
  // that block's first node.
  WorkNode* last = *node;
  // For a second block, the last node is number 99 of the first block and its block link gives
  // node 0. That node 0 receives the block chain, which lets a release step from block to block.
  WorkNode* previous_first = last->block_link ? last->block_link : last;
  last->forward = block;
  block[0].back = last;
  block[0].block_link = previous_first;
  previous_first->block_chain = block;
  return PARTS_OK;
}

void* C_parts_gethead(int32_t n) { return n >= 0 && n < kWorkListCount ? PARTSC3.work_lists[n] : nullptr; }

void C_parts_sethead(int32_t n, void* head) {
  if (n >= 0 && n < kWorkListCount) PARTSC3.work_lists[n] = head;
}

// Bit n stands for list n, so bits 3 clears lists 0 and 1. Bits for lists 5 and above are ignored,
// and the blocks stay allocated.
void C_parts_clrarea(int32_t bits) {
  for (int32_t n = 0; n < kWorkListsCleared; ++n)
    if (bits & (1 << n)) parts_wlist::clear_list(n);
}

void parts_wlist_release(int32_t bits) {
  for (int32_t n = 0; n < kWorkListsCleared; ++n) {
    if (!(bits & (1 << n))) continue;
    WorkNode* block = parts_wlist::head(n);
    while (block) {
      // The link to the next block lies inside the block about to be freed, so it is read first. A
      // chain of 250 used nodes is freed in three steps, one for each block.
      WorkNode* next = block->block_chain;
      std::free(block);
      block = next;
    }
    // With a null head the next start_list builds a new chain instead of using freed nodes.
    parts_wlist::head(n) = nullptr;
  }
}

int32_t parts_wlist_match_length(int32_t a, int32_t b) {
  using parts_wlist::head;
  if (a == b || a < 0 || a >= kWorkListCount || b < 0 || b >= kWorkListCount || !head(a)) return PARTS_OK;
  if (parts_wlist::start_list(b) != PARTS_OK) return PARTS_NO_MEMORY;
  WorkNode* nb = head(b);
  // The end test comes after the growth, so b also gets a node for the end mark where a has one:
  // three used nodes in a give b at least four.
  for (WorkNode* na = head(a)->forward; na; na = na->forward) {
    nb = parts_wlist::next_or_grow(nb);
    if (!nb) return PARTS_NO_MEMORY;
    if (na->element == 0) break;
  }
  return PARTS_OK;
}

// The data fields are not written, so in lists 5 to 19 they keep what an earlier filling left. For
// lists 0 to 4 the clearing comes before the copying, so the source must not lie in the list being
// written.
int32_t parts_wlist_write(int32_t n, int32_t count, const WorkNode* from) {
  using namespace parts_wlist;
  if (n < 0 || n >= kWorkListCount) return PARTS_BAD_ARG;
  if (start_list(n) != PARTS_OK) return PARTS_NO_MEMORY;
  WorkNode* to = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    to = to ? next_or_grow(to) : head(n);
    if (!to) return PARTS_NO_MEMORY;
    to->element = from[i].element;
    to->child_count = from[i].child_count;
    to->level = from[i].level;
    to->flags = from[i].flags;
    to->enclosing = from[i].enclosing;
    to->extra = from[i].extra;
  }
  // With a count of 0 no node was written, so the head itself has to become the end mark.
  if (to) end_after(to);
  else if (head(n)) head(n)->element = 0;
  return PARTS_OK;
}

// Uses the list as its own queue: the reading node is opened and its children are appended at the
// writing node, until reading catches up. Arguments and root are checked before the list is
// touched, so a rejected call leaves the earlier contents.
int32_t C_parts_gtnestpa(int32_t type, int32_t list, const ElemPtr* root, int32_t depth) {
  using namespace parts_wlist;
  if (type < 1 || type > 4 || depth < 0 || depth > kNestingLimit || list < 0 || list >= kWorkListCount)
    return PARTS_BAD_ARG;
  int32_t root_type = root ? C_mgqry_getgt(root) : 0;
  if (root_type == PARTS_TYPE_HEADER) {
    int32_t kind = 0;
    int32_t rc = C_parts_ckphkind(root, &kind);
    if (rc != PARTS_OK) return rc;
  } else if (!is_view_level(root_type)) {
    return PARTS_BAD_POINTER;
  }
  if (start_list(list) != PARTS_OK) return PARTS_NO_MEMORY;
  WorkNode* reading = head(list);
  WorkNode* writing = reading;
  clear_node(reading);
  reading->element = root->elem;

  ModelState state;
  TraversalState walk;
  C_mltmi_mitrve(1, root);
  C_mgoper_sttrvs(6, 0, 0, 0, 0, 0, 0, 0, 1);
  int32_t context[4] = {};
  C_meoper_ptrax(11, context);
  int32_t rc = PARTS_OK;
  int32_t level = 1, remaining = 0, next_level = 0;
  for (;;) {
    ElemPtr container{root->model, reading->element};
    bool reference = type == 4 && C_mgqry_getgt(&container) == PARTS_TYPE_HEADER &&
                     C_mgqry_getsgt(&container) == PART_KIND_REFERENCE;
    // A reference part is listed but not opened under type 4, so its child count stays 0.
    if (!reference) {
      C_meqry_stnexte(&container);
      ElemPtr prev{0, 0}, next{0, 0};
      while (C_mgqry_nexte(&prev, &next) == 0 && next.elem != 0) {
        // Advances before the filter below, since an element that is not listed must still move
        // the traversal on.
        prev = next;
        int32_t listed = listed_header(next, type);
        if (listed == 0) continue;
        WorkNode* node = next_or_grow(writing);
        if (!node) {
          rc = PARTS_NO_MEMORY;
          break;
        }
        writing = node;
        clear_node(writing);
        writing->element = listed;
        writing->level = level;
        if (C_mgqry_getgt(&next) == PARTS_TYPE_ELEMENT && C_parts_ckshared(&next) == 1)
          writing->flags = PARTS_NODE_SHARED;
        ++reading->child_count;
      }
      C_meqry_stnexte(nullptr);
      if (rc != PARTS_OK) break;
    }
    // Tracks when a level has been read completely. A root with 2 children gives level 2 and
    // remaining 2; a first child with 1 child lowers remaining to 1 and makes next_level 1; a
    // second child with 3 brings remaining to 0, so level becomes 3 and remaining 3 + 1 = 4.
    if (--remaining < 1) {
      ++level;
      remaining = reading->child_count + next_level;
      next_level = 0;
    } else {
      next_level += reading->child_count;
    }
    if (reading == writing) {
      end_after(writing);
      break;
    }
    reading = reading->forward;
    // The level is now the one the next node's children would get. With depth 1 it is 2 after the
    // root, so the walk stops with the root's children listed but not opened.
    if (depth != 0 && depth < level) {
      end_after(writing);
      break;
    }
  }
  // The loop is left by break in each case, so this call gets the context back after a memory
  // failure too.
  C_meoper_ptrax(13, context);
  return rc;
}

int32_t C_parts_gtnestp2(int32_t type, int32_t model, int32_t depth) {
  using namespace parts_wlist;
  ModelState state;
  if (C_mltmi_micrnt(model) != 0) return PARTS_NOT_CURRENT;
  if (start_list(0) != PARTS_OK) return PARTS_NO_MEMORY;
  // The roots are gathered before the walks begin. The view and detail chains may come round to
  // their start, hence the comparison with the first element met.
  std::vector<ElemPtr> roots;
  ElemPtr first{0, 0}, at{model, 0}, next{0, 0};
  while (C_meqry_nextv(&at, &next) == 0 && next.elem != 0 && !same(next, first)) {
    if (first.elem == 0) first = next;
    roots.push_back(next);
    at = next;
  }
  // Starts afresh, so that the details are compared with the first detail and not with the first
  // view.
  first = ElemPtr{0, 0};
  at = ElemPtr{model, 0};
  while (C_meqry_nextd(&at, &next) == 0 && next.elem != 0 && !same(next, first)) {
    if (first.elem == 0) first = next;
    roots.push_back(next);
    at = next;
  }
  WorkNode* out = nullptr;  // the last node written to list 0
  int32_t rc = PARTS_OK;
  for (const ElemPtr& r : roots) {
    rc = C_parts_gtnestpa(type, 1, &r, depth);
    if (rc != PARTS_OK) break;
    C_parts_chgorder(1);
    for (WorkNode* n = head(1); n && n->element != 0; n = n->forward) {
      WorkNode* to = out ? next_or_grow(out) : head(0);
      if (!to) {
        rc = PARTS_NO_MEMORY;
        break;
      }
      copy_node(to, n);
      out = to;
    }
    C_parts_clrarea(1 << 1);
    if (rc != PARTS_OK) break;
  }
  C_parts_clrarea(1 << 1);
  // After an error the nodes copied so far stay in list 0. Without roots there is no last node,
  // and list 0 is empty from start_list.
  end_after(out);
  return rc;
}

void* C_parts_chgorder(int32_t list) {
  using namespace parts_wlist;
  WorkNode* first = list >= 0 && list < kWorkListCount ? head(list) : nullptr;
  if (!first) return nullptr;
  // The used nodes in breadth-first order; each node's children follow,
  // in order, once all children of the nodes before it.
  std::vector<WorkNode> bfs;
  // Works on a copy because the reordered contents are written back into the same nodes.
  for (WorkNode* n = first; n && n->element != 0; n = n->forward) bfs.push_back(*n);
  if (bfs.empty()) return first;
  std::vector<size_t> first_child(bfs.size(), 0);
  size_t next_child = 1;
  for (size_t i = 0; i < bfs.size(); ++i) {
    // Child counts 2, 1, 0, 0 give first children at 1, 3, 4, 4, so the tree order is 0, 1, 3, 2.
    // This holds only for a breadth-first list with a single root.
    first_child[i] = next_child;
    next_child += static_cast<size_t>(bfs[i].child_count > 0 ? bfs[i].child_count : 0);
  }
  // Pre-order: each node, then its sub-tree.
  std::vector<size_t> order;
  order.reserve(bfs.size());
  std::vector<size_t> stack{0};
  while (!stack.empty()) {
    size_t i = stack.back();
    stack.pop_back();
    order.push_back(i);
    size_t c = static_cast<size_t>(bfs[i].child_count > 0 ? bfs[i].child_count : 0);
    // Pushed last to first, so the first child is popped first and siblings keep their order.
    for (size_t k = c; k > 0; --k) {
      size_t child = first_child[i] + k - 1;
      if (child < bfs.size()) stack.push_back(child);
    }
  }
  // The nodes keep their places in the blocks; their contents move.
  WorkNode* to = first;
  for (size_t i : order) {
    copy_node(to, &bfs[i]);
    to = to->forward;
  }
  return first;
}

int32_t parts_wlist_from_tmpgrp(int32_t list, const ElemPtr* base) {
  using namespace parts_wlist;
  if (list < 0 || list >= kWorkListCount) return PARTS_BAD_ARG;
  if (start_list(list) != PARTS_OK) return PARTS_NO_MEMORY;
  clear_node(head(list));
  WorkNode* writing = nullptr;
  for (const ElemPtr& part : sub_group()) {
    if (part.model != base->model || C_mgqry_getgt(&part) != PARTS_TYPE_ELEMENT) continue;
    ElemPtr enclosing{0, 0}, enclosing_header{0, 0};
    int32_t in_group = 0;
    ElemPtr header = header_of(part);
    // Only the directly enclosing part is looked up. With C in B in A, picking A and B lists A
    // alone, while picking A and C lists both.
    if (C_parts_gtnxpart(2, 1, &header, &enclosing, &enclosing_header) == PARTS_OK &&
        C_group_sbinqtmp(&enclosing, &in_group) == 0 && in_group == 1)
      continue;
    WorkNode* node = writing ? next_or_grow(writing) : head(list);
    if (!node) {
      // The parts listed so far stay; the list is reported cut.
      end_after(writing);
      return PARTS_NO_MEMORY;
    }
    writing = node;
    clear_node(writing);
    writing->element = header.elem;
    writing->enclosing = enclosing_header.elem != 0 ? enclosing_header.elem : base->elem;
  }
  end_after(writing);
  return PARTS_OK;
}

// Takes three passes because a node with marks 2 and 4 may follow one with the same id: the ids
// are gathered first, then mark 8 is set, then the choice is made. Flags 2 become 10 when another
// node with the same 16 id bytes has flags 6.
int32_t C_parts_chgsbit(int32_t list, const char* key) {
  using namespace parts_wlist;
  C_mgrpl_clrworkb(5);
  WorkNode* first = list >= 0 && list < kWorkListCount ? head(list) : nullptr;
  std::unordered_set<std::string> kept_ids;  // the part ids of nodes with marks 2 and 4
  for (WorkNode* n = first; n && n->element != 0; n = n->forward)
    if ((n->flags & PARTS_NODE_MARK2) && (n->flags & PARTS_NODE_MARK4)) kept_ids.insert(std::string(n->data2, 16));
  for (WorkNode* n = first; n && n->element != 0; n = n->forward) {
    if ((n->flags & PARTS_NODE_MARK2) && !(n->flags & PARTS_NODE_MARK4) && kept_ids.count(std::string(n->data2, 16)))
      n->flags |= PARTS_NODE_MARK8;
  }
  for (WorkNode* n = first; n && n->element != 0; n = n->forward) {
    if (!(n->flags & PARTS_NODE_MARK2)) continue;
    bool chosen = (n->flags & (PARTS_NODE_MARK4 | PARTS_NODE_MARK8)) || n->data1[0] == '\0' ||
                  (key && std::memcmp(n->data1, key, 20) == 0);
    if (!chosen) continue;
    ElemPtr part = element_of(ElemPtr{MD.current_instance, n->element});
    if (part.elem != 0) C_mgrpl_setworkb(5, 1, &part);
  }
  return PARTS_OK;
}

}  // extern "C"
