// Source 1: the part tree of a model, from the nesting in work list 0 (the
// head stands for the root and is not listed).  The walk keeps where it
// stopped, so that the next page of the same model continues from there
// instead of stepping over every earlier item again.
#include <cstring>

#include "partsfn/display/list_sources.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/coreutil.h"

namespace {

// Where the last fill stopped: the item number of its last item, the node
// of that item (and the node's element word, to see that the list was not
// refilled since) and a copy of its line and record.
struct TreeContinuation {
  bool kept = false;
  int32_t model = 0;
  int32_t position = 0;
  void* head = nullptr;  // the list's first node then: a list released and made anew is not continued
  WorkNode* node = nullptr;
  int32_t node_element = 0;
  ListItem item{};
  char line[kPartsLineBytes];
};
TreeContinuation g_tree;

WorkNode* first_node() {
  auto* head = static_cast<WorkNode*>(C_parts_gethead(0));
  return head ? head->forward : nullptr;
}

bool ends(const WorkNode* node) { return node == nullptr || node->element == 0; }

// The part element of a node, when it is still a part.
bool node_part(int32_t model, const WorkNode* node, ElemPtr* part, int32_t* kind) {
  ElemPtr header{model, node->element};
  if (C_meqry_getpaptr(&header, part) != 0) return false;
  return C_parts_ckpakind(part, kind) == PARTS_OK;
}

// Steps over parts until `wanted` of them are passed: the node after the
// last one passed (or the end) and the number passed.
WorkNode* skip_parts(int32_t model, int32_t wanted, int32_t* passed) {
  WorkNode* node = first_node();
  *passed = 0;
  while (*passed < wanted && !ends(node)) {
    ElemPtr part{};
    int32_t kind = 0;
    if (node_part(model, node, &part, &kind)) ++*passed;
    node = node->forward;
  }
  return node;
}

void fill_item(const WorkNode* node, const ElemPtr& part, int32_t kind, int32_t slot) {
  PartId id{};
  C_parts_gtpartid(3, &part, &id);
  RefIndex index{};
  C_parts_gtrefidx(&part, &index);
  char* line = parts_list_line(slot);
  C_parts_treecnst(node->level, kind, node->flags, id, index, line);
  PartDesc desc{};
  C_parts_gtdesc(1, &part, &desc);
  LibRecord lib{};
  if (C_parts_srlibdt(&part, &lib) != PARTS_OK) lib = PARTSLIB.import;
  char area[kPartDescTextBytes];
  C_parts_descdata(lib, desc, area);
  parts_append_desc_fields(line, lib, area);
  ListItem* item = parts_list_item(slot);
  item->element = part.elem;
  item->level = node->level;
  item->kind = kind;
  item->id = id;
}

}  // namespace

extern "C" {

void parts_items_tree_reset(void) { g_tree.kept = false; }

int32_t C_parts_getmdtre(int32_t model, int32_t first, int32_t last, int32_t* count) {
  *count = 0;
  parts_list_clear();
  if (first < 1 || last < first) return PARTS_DSP_BAD_ARG;
  if (last - first + 1 > kPartsPageMost) last = first + kPartsPageMost - 1;

  int32_t written = 0;
  int32_t position = 0;
  int32_t moved_total = -1;
  WorkNode* node = nullptr;
  WorkNode* last_node = nullptr;
  auto fill = [&]() {
    while (position < last + 1 && !ends(node)) {
      ElemPtr part{};
      int32_t kind = 0;
      if (node_part(model, node, &part, &kind)) {
        ++position;
        ++written;
        fill_item(node, part, kind, written);
        last_node = node;
      }
      node = node->forward;
    }
  };
  if (g_tree.kept && g_tree.model == model && first > 1 && g_tree.position == first &&
      g_tree.head == C_parts_gethead(0) && g_tree.node->element == g_tree.node_element) {
    std::memcpy(parts_list_line(1), g_tree.line, sizeof g_tree.line);
    *parts_list_item(1) = g_tree.item;
    written = 1;
    position = first;
    last_node = g_tree.node;
    node = g_tree.node->forward;
    fill();
  } else {
    node = skip_parts(model, first - 1, &position);
    if (position == first - 1) fill();
    if (written == 0 && parts_page_move(position, &first, &last)) {
      // Fewer than first items: the page that holds the last one.
      moved_total = position;
      node = skip_parts(model, first - 1, &position);
      fill();
    }
  }

  if (last_node) {
    g_tree.kept = true;
    g_tree.model = model;
    g_tree.position = position;
    g_tree.head = C_parts_gethead(0);
    g_tree.node = last_node;
    g_tree.node_element = last_node->element;
    g_tree.item = *parts_list_item(written);
    std::memcpy(g_tree.line, parts_list_line(written), sizeof g_tree.line);
  } else if (written == 0) {
    g_tree.kept = false;
  }
  *count = moved_total >= 0 ? -moved_total : written;
  return PARTS_OK;
}

}  // extern "C"
