// The modification undo list: a chain of blocks of 128 slots, which never
// move, so an index (block x 128 + slot) stays valid until the list is
// cleared.  Freed slots are taken again, lowest first.
#include "paramdes/commands/undo_list.h"

#include <cstdlib>
#include <cstring>

#include "platform/coreutil/coreutil.h"

namespace {

UndoBlock* undo_first = nullptr;  // the chain, none at start
int32_t undo_in_use = 0;          // records in use

// The slot of an index, null beyond the blocks (or for a negative index).
UndoRecord* undo_slot(int32_t index) {
  if (index < 0) return nullptr;
  UndoBlock* b = undo_first;
  while (b && index >= kFkpdUndoBlockSlots) {
    index -= kFkpdUndoBlockSlots;
    b = b->next;
  }
  return b ? &b->slots[index] : nullptr;
}

// The first record in use (index order) that `match` takes, or -1.
template <typename Match>
int32_t undo_find(Match match) {
  int32_t base = 0;
  for (UndoBlock* b = undo_first; b; b = b->next, base += kFkpdUndoBlockSlots)
    for (int32_t s = 0; s < kFkpdUndoBlockSlots; ++s)
      if (b->slots[s].kind != 0 && match(b->slots[s])) return base + s;
  return -1;
}

}  // namespace

extern "C" {

int32_t C_fkpd_udadd(int32_t kind, const ElemPtr* element, int32_t key, int32_t old_low, int32_t old_high,
                     const void* payload, int32_t length) {
  if (length < 0 || length > kFkpdUndoPayloadMax || (length > 0 && !payload)) return -1;
  UndoRecord* slot = nullptr;
  UndoBlock* last = nullptr;
  int32_t index = 0;
  for (UndoBlock* b = undo_first; b && !slot; last = b, b = b->next) {
    for (int32_t s = 0; s < kFkpdUndoBlockSlots; ++s) {
      if (b->slots[s].kind == 0) {
        slot = &b->slots[s];
        index += s;
        break;
      }
    }
    if (!slot) index += kFkpdUndoBlockSlots;
  }
  if (!slot) {
    auto* b = static_cast<UndoBlock*>(C_subcore_malloc(sizeof(UndoBlock)));
    if (!b) return -1;
    b->next = nullptr;
    b->previous = last;
    for (UndoRecord& r : b->slots) r.kind = 0;
    if (last) last->next = b;
    else undo_first = b;
    slot = &b->slots[0];
  }
  slot->kind = kind;
  slot->element = element ? *element : ElemPtr{0, 0};
  slot->key = key;
  slot->old_value[0] = old_low;
  slot->old_value[1] = old_high;
  if (length > 0) std::memcpy(slot->payload, payload, static_cast<size_t>(length));
  slot->length = length;
  ++undo_in_use;
  return index;
}

int32_t C_fkpd_udget(int32_t index, ElemPtr* element, int32_t* key, int32_t* old_value, void* payload,
                     int32_t* length) {
  const UndoRecord* r = undo_slot(index);
  if (!r) return -1;
  if (r->kind == 0) {
    *element = ElemPtr{0, 0};
    *key = 0;
    old_value[0] = old_value[1] = 0;
    *length = 0;
    return 0;
  }
  *element = r->element;
  *key = r->key;
  old_value[0] = r->old_value[0];
  old_value[1] = r->old_value[1];
  if (r->length > 0) std::memcpy(payload, r->payload, static_cast<size_t>(r->length));
  *length = r->length;
  return r->kind;
}

void C_fkpd_uddel(int32_t index) {
  UndoRecord* r = undo_slot(index);
  if (!r || r->kind == 0) return;
  r->kind = 0;
  --undo_in_use;
}

int32_t C_fkpd_udelm(const ElemPtr* element) {
  int32_t word = element->elem;
  return undo_find([word](const UndoRecord& r) { return r.element.elem == word; });
}

int32_t C_fkpd_udix(int32_t key) {
  return undo_find([key](const UndoRecord& r) { return r.key == key; });
}

int32_t C_fkpd_uduse() { return undo_in_use; }

void C_fkpd_udclear() {
  while (undo_first) {
    UndoBlock* next = undo_first->next;
    std::free(undo_first);
    undo_first = next;
  }
  undo_in_use = 0;
}

}  // extern "C"
