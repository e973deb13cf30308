// The twenty parts work lists (heads in PARTSC3): doubly linked chains of
// WorkNode records taken 100 at a time and kept for the life of the
// program.  A list is cleared and filled again, never shrunk; its used
// nodes are a prefix of the chain that ends at the first node whose
// element word is 0.  Nesting lists hold a root and the parts (or details)
// nested in it, breadth first, and can be put into tree order.
#ifndef TARVEX_PARTSFN_MODEL_WORK_LISTS_H
#define TARVEX_PARTSFN_MODEL_WORK_LISTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

constexpr int32_t kWorkListCount = 20;
constexpr int32_t kWorkBlockNodes = 100;
constexpr int32_t kWorkListsCleared = 5;  // lists 0 to 4 are cleared by C_parts_clrarea

// Marks of a node's flags word.
enum WorkNodeFlag : int32_t {
  PARTS_NODE_SHARED = 1,
  PARTS_NODE_MARK2 = 2,
  PARTS_NODE_MARK4 = 4,
  PARTS_NODE_MARK8 = 8,  // set by C_parts_chgsbit
};

struct WorkNode {
  WorkNode* back;         // previous node, null in the first node of the list
  WorkNode* block_link;   // last node of a block: its first; first node of a later block: the previous block's first
  int32_t element;        // part header or detail header (element pointer in the list's model); 0 ends the list
  int32_t child_count;    // nodes found directly under this one by the nesting walk
  int32_t level;          // depth below the root (0)
  int32_t flags;          // WorkNodeFlag
  int32_t enclosing;      // the part header directly enclosing the node's part (temporary-group lists)
  int32_t extra;
  char data1[40];         // first 28 bytes: a PartId
  char data2[28];         // first 16 bytes: a part id
  char data3[8];
  WorkNode* forward;      // next node, null in the last node of the last block
  WorkNode* block_chain;  // first node of a block: the first node of the next block
};

// Takes a block of 100 nodes: a new list when *node is null (*node is set
// to its first node), else appended after *node, the last node of the
// chain.  0, or 212 when memory runs out.
int32_t parts_wlist_grow(WorkNode** node);
// The first node of list n; null outside 0 to 19 or for a list never made.
void* C_parts_gethead(int32_t n);
void C_parts_sethead(int32_t n, void* head);
// Clears the used nodes of each list 0 to 4 whose bit is set.
void C_parts_clrarea(int32_t bits);
// Frees the blocks of each list 0 to 4 whose bit is set.
void parts_wlist_release(int32_t bits);
// Makes list b at least as long as list a's used nodes (b is cleared when
// it is one of lists 0 to 4); nothing is copied.  0, or 212.
int32_t parts_wlist_match_length(int32_t a, int32_t b);

// Writes list n from count nodes (element, child count, level, flags,
// enclosing and extra words; links are the list's own), cleared first when
// it is one of lists 0 to 4.  0, or 212 when memory runs out.
int32_t parts_wlist_write(int32_t n, int32_t count, const WorkNode* from);

// The nesting walk: the root (a part header or a view-level element) and
// what is nested in it, breadth first, into the list.  Types: 1 detail
// placements (2001), 2 part elements, 3 both, 4 part elements but those
// inside a reference part.  Depth 0 is unlimited, 1 to 100 stops after that
// level.  0; 10 for another type or depth; 1 for a root of another type (a
// part header's own check code passed on); 212 when memory runs out.
int32_t C_parts_gtnestpa(int32_t type, int32_t list, const ElemPtr* root, int32_t depth);
// List 0: every view of the model, then every detail, each followed by its
// nesting in tree order (list 1 is used and cleared).
int32_t C_parts_gtnestp2(int32_t type, int32_t model, int32_t depth);
// Puts a breadth-first nesting list into tree order (each node followed by
// its sub-tree, siblings in the order found); its head, null for a list
// never made.
void* C_parts_chgorder(int32_t list);
// Fills the list with the parts of the sub-temporary group whose enclosing
// part is not in it too: each node the part's header and the enclosing
// part's header (the base's pointer word when none); the base's model word
// names the model.  0; 212 when memory runs out, the nodes filled so far
// staying in the list.
int32_t parts_wlist_from_tmpgrp(int32_t list, const ElemPtr* base);
// Clears work buffer 5 and marks there the part elements of the nodes
// chosen by their marks (mark 2 and 4, or mark 2 and an empty, keyed or
// mark-8 id); key: 20 bytes.
int32_t C_parts_chgsbit(int32_t list, const char* key);

}  // extern "C"

#endif
