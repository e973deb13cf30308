// Menu blocks, menus, choice groups and the menu bar.
#include <algorithm>
#include <string>

#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_state.h"

using namespace dlgmgr_state;

namespace {

// Keeps the choices, enable rules and bar settings of the menus. The menu calls work on the
// innermost block of the menu_blocks stack, found through block_now, so a block must be set first;
// the menu bar and function key calls need none. Within a block, current_menu is the menu a query
// reads and the one a menu of -1 stands for in a change. Choices are kept by menu and group, and
// the newest matching enable rule decides.
std::string join(std::initializer_list<int32_t> v) {
  std::string out;
  for (int32_t x : v) out += " " + std::to_string(x);
  return out;
}

// In a rule, menu -1 stands for any menu and item -2 for any item, but the group must match: {-1,
// 2, -2} covers item 5 of group 2 in menu 3 and nothing in group 4.
bool covers(const EnableRule& r, int32_t menu, int32_t group, int32_t item) {
  return (r.menu == -1 || r.menu == menu) && r.group == group && (r.item == -2 || r.item == item);
}

// Whether rule a covers everything rule b covers.
bool wider(const EnableRule& a, const EnableRule& b) {
  // A wildcard in b needs the same wildcard in a: {3, 2, -2} is not wider than {-1, 2, 4}, since
  // that one reaches other menus.
  return (a.menu == -1 || a.menu == b.menu) && a.group == b.group && (a.item == -2 || a.item == b.item);
}

MenuBlock* block_now() {
  int32_t block = current_block(state().menu_blocks);
  // The index creates the block's entry on first use, so null means only that no block is set.
  return block == 0 ? nullptr : &state().menus[block];
}

}  // namespace

namespace dlgmgr_state {

bool item_enabled(const MenuBlock& b, int32_t menu, int32_t group, int32_t item) {
  // Read from the newest rule back: after disabling a whole group and then enabling its item 4,
  // only item 4 is enabled. An item no rule covers is enabled.
  for (auto r = b.rules.rbegin(); r != b.rules.rend(); ++r)
    if (covers(*r, menu, group, item)) return r->flag != 0;
  return true;
}

}  // namespace dlgmgr_state

extern "C" {

int32_t DLM_menu_setblock(int32_t block) {
  if (block <= 0) return 1;
  state().menu_blocks.push_back(block);
  record("menu block" + join({block}));
  return 0;
}

int32_t DLM_menu_endblock(int32_t block) {
  auto& stack = state().menu_blocks;
  auto it = std::find(stack.rbegin(), stack.rend(), block);
  if (it == stack.rend()) return 1;
  // The base of a reverse iterator lies one element further on, hence the step before converting.
  // The block ended need not be the innermost; those set after it stay.
  stack.erase(std::next(it).base());
  // A block called again starts with nothing chosen.
  if (auto b = state().menus.find(block); b != state().menus.end()) b->second.chosen.clear();
  record("menu endblock" + join({block}));
  return 0;
}

int32_t DLM_menu_setid(int32_t menu) {
  MenuBlock* b = block_now();
  if (!b || menu <= 0) return 1;
  b->current_menu = menu;
  record("menu show" + join({current_block(state().menu_blocks), menu}));
  return 0;
}

int32_t DLM_menu_showgrp(int32_t menu, int32_t first_group, int32_t last_group) {
  MenuBlock* b = block_now();
  if (!b || menu <= 0 || first_group <= 0 || last_group < first_group) return 1;
  b->current_menu = menu;
  // The group range goes into the record alone and does not limit later queries.
  record("menu groups" + join({current_block(state().menu_blocks), menu, first_group, last_group}));
  return 0;
}

// -1 means no block or no menu shown, 0 that nothing is chosen in the group.
int32_t DLM_menu_query(int32_t group) {
  MenuBlock* b = block_now();
  if (!b || b->current_menu == 0) return -1;
  auto it = b->chosen.find({b->current_menu, group});
  return it == b->chosen.end() ? 0 : it->second;
}

int32_t DLM_menu_change(int32_t menu, int32_t group, int32_t item) {
  MenuBlock* b = block_now();
  if (!b) return 1;
  if (menu == -1) menu = b->current_menu;
  if (menu <= 0 || item < 0) return 1;
  // Item 0 takes the choice away, so a query then gives 0.
  if (item == 0) b->chosen.erase({menu, group});
  else b->chosen[{menu, group}] = item;
  record("menu change" + join({current_block(state().menu_blocks), menu, group, item}));
  return 0;
}

int32_t DLM_menu_weakchg(int32_t menu, int32_t group, int32_t item) {
  MenuBlock* b = block_now();
  if (!b) return 0;
  if (menu == -1) menu = b->current_menu;
  // Unlike DLM_menu_change, item 0 does not clear a choice here. An unusable menu or item is still
  // recorded and answered with 0.
  if (menu > 0 && item > 0) b->chosen[{menu, group}] = item;
  record("menu mark" + join({current_block(state().menu_blocks), menu, group, item}));
  return 0;
}

int32_t DLM_menu_enabled(int32_t flag, int32_t menu, int32_t group, int32_t item) {
  MenuBlock* b = block_now();
  if (!b || (menu <= 0 && menu != -1) || (item <= 0 && item != -2)) return 1;
  EnableRule rule{menu, group, item, flag ? 1 : 0};
  // A new rule hides the older ones it covers: drop them, so the list stays
  // as long as the distinct settings made.
  std::erase_if(b->rules, [&](const EnableRule& r) { return wider(rule, r); });
  b->rules.push_back(rule);
  record("menu enabled" + join({current_block(state().menu_blocks), menu, group, item, rule.flag}));
  return 0;
}

int32_t DLM_mbar_atchange(int32_t item, int32_t attribute, int32_t value) {
  if (attribute != 0 && attribute != 1) return 1;
  // An item met for the first time starts with attribute 0 off and attribute 1 on; a known item
  // keeps its other attribute.
  auto& entry = state().menu_bar.try_emplace(item, 0, 1).first->second;
  (attribute == 0 ? entry.first : entry.second) = value ? 1 : 0;
  record("menu bar" + join({item, attribute, value ? 1 : 0}));
  return 0;
}

int32_t DLM_mbar_fkevent(DlmFkeyCallback callback, void* data) {
  if (!callback) return 1;
  // There is one slot, so a new callback replaces the one waiting.
  state().fkey_callback = callback;
  state().fkey_data = data;
  return 0;
}

}  // extern "C"
