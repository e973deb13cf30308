// Pop-up lists: doubly linked lists of owned copies of records, named by
// any of their nodes.  Walking the following links from the first node
// visits the records in the order they were added.  They hold the window
// records, the search log, the object placements of the window layouts and
// the lists the window callbacks keep.
#ifndef TARVEX_PARTSFN_DISPLAY_POP_LISTS_H
#define TARVEX_PARTSFN_DISPLAY_POP_LISTS_H

#include <cstdint>

extern "C" {

struct PopNode {
  void* data;           // the node's own copy of the record, freed with the node
  int32_t size;         // bytes of the copy
  PopNode* preceding;   // null for the first node
  PopNode* following;   // null for the last node
};

// Where the node that parts_pop_ldel took out was.
enum PopNodePosition : int32_t {
  POP_POS_NONE = 0,    // no node was given
  POP_POS_ONLY = 1,    // it was the only node: no neighbour
  POP_POS_FIRST = 2,   // the neighbour is its follower, now first
  POP_POS_LAST = 3,    // the neighbour is its predecessor, now last
  POP_POS_INSIDE = 4,  // the neighbour is its follower, now after its predecessor
};

// Results: 0, POP_NO_MEMORY (nothing linked), POP_EMPTY_RECORD (a size
// below 1 or no record: no node), POP_NO_NODE.
//
// A one-node list holding a copy of the record.
int32_t parts_pop_lnew(const void* record, int32_t size, PopNode** node);
// Appends a copy after the last node of the list of `any` (a new list when
// `any` is null); the new node.
int32_t parts_pop_ladd(PopNode* any, const void* record, int32_t size, PopNode** node);
// Unlinks and frees the node with its copy; its neighbour and where it was.
int32_t parts_pop_ldel(PopNode* node, PopNode** neighbour, int32_t* position);
// Frees the whole list of `any`.
int32_t parts_pop_lfree(PopNode* any);
// The first node of the list of `any` (null for null).
PopNode* parts_pop_lfirst(PopNode* any);

}  // extern "C"

#endif
