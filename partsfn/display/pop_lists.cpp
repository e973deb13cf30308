// Pop-up lists.  A node and the copy of its record are one block of the
// model database's memory, so that a refused allocation (which tests can
// ask for) shows as POP_NO_MEMORY here.
#include "partsfn/display/pop_lists.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "partsfn/display/pop_codes.h"
#include "platform/coreutil/coreutil.h"

namespace {

// The copy starts after the node, aligned for any record.
constexpr size_t kPopCopyOffset =
    (sizeof(PopNode) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

// Builds an unlinked node. A single allocation holds the node and the copy, and data points into
// that block, so freeing the node releases the record too and data must not be freed by itself. On
// each failing return *node is null.
int32_t pop_make_node(const void* record, int32_t size, PopNode** node) {
  *node = nullptr;
  if (!record || size < 1) return POP_EMPTY_RECORD;
  void* block = C_subcore_malloc(kPopCopyOffset + static_cast<size_t>(size));
  if (!block) return POP_NO_MEMORY;
  PopNode* n = static_cast<PopNode*>(block);
  n->data = static_cast<char*>(block) + kPopCopyOffset;
  n->size = size;
  n->preceding = n->following = nullptr;
  std::memcpy(n->data, record, static_cast<size_t>(size));
  *node = n;
  return POP_DONE;
}

}  // namespace

extern "C" {

int32_t parts_pop_lnew(const void* record, int32_t size, PopNode** node) { return pop_make_node(record, size, node); }

int32_t parts_pop_ladd(PopNode* any, const void* record, int32_t size, PopNode** node) {
  int32_t rc = pop_make_node(record, size, node);
  // A failed copy leaves the list as it was. With no list given, the new node with its two null
  // links is already a complete one-node list.
  if (rc != POP_DONE || !any) return rc;
  // The walk goes forward from the node given, so passing the first node costs a pass over the
  // whole list, while passing the last node skips it.
  PopNode* last = any;
  while (last->following) last = last->following;
  last->following = *node;
  (*node)->preceding = last;
  return POP_DONE;
}

int32_t parts_pop_ldel(PopNode* node, PopNode** neighbour, int32_t* position) {
  *neighbour = nullptr;
  *position = POP_POS_NONE;
  if (!node) return POP_NO_NODE;
  // Both links are read before the node is freed. In a list A, B, C, deleting B joins A to C and
  // hands back C; deleting C hands back B.
  PopNode* before = node->preceding;
  PopNode* after = node->following;
  if (before) before->following = after;
  if (after) after->preceding = before;
  if (!before && !after) {
    *position = POP_POS_ONLY;
  } else if (!before) {
    *position = POP_POS_FIRST, *neighbour = after;
  } else if (!after) {
    *position = POP_POS_LAST, *neighbour = before;
  } else {
    *position = POP_POS_INSIDE, *neighbour = after;
  }
  std::free(node);
  return POP_DONE;
}

int32_t parts_pop_lfree(PopNode* any) {
  if (!any) return POP_NO_NODE;
  PopNode* n = parts_pop_lfirst(any);
  while (n) {
    // The link lies inside the block about to be freed, so it is read first.
    PopNode* next = n->following;
    std::free(n);
    n = next;
  }
  return POP_DONE;
}

PopNode* parts_pop_lfirst(PopNode* any) {
  if (!any) return nullptr;
  while (any->preceding) any = any->preceding;
  return any;
}

}  // extern "C"
