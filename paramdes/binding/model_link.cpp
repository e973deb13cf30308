#include "paramdes/binding/model_link.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "paramdes/binding/set_data.h"
#include "paramdes/binding/solver_systems.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace {

bool link_is_cset_type(int32_t type) {
  return type == ELEM_CONSTR_SET_3030 || type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032;
}

bool link_is_fix_set(int32_t type, int32_t kind) {
  return type == ELEM_CONSTR_SET_3030 && (kind == kPduAxisSet || kind == kPduFixSet);
}

// Toggles every member of a fix or axis set that carries a node between
// fixed and free; the origin of an axis set only when it is not a point.
void link_toggle_fixes(const ElemPtr& set) {
  pdu::SetData sd;
  if (!pdu::sdata_load(set, &sd)) return;
  int32_t kind = C_mgqry_getsgt(&set);
  pdu::sdata_walk(sd.words, true, [&](const pdu::SetRecord& r) {
    ElemPtr a{};
    if (!pdu::set_member(set, r.values[0], &a)) return;
    if (kind == kPduAxisSet && r.values[0] == 1 && C_mgqry_getgt(&a) == ELEM_POINT) return;
    int32_t node = pdu_tag_getnode(&a);
    if (node != -1 && node != 0) pdu_ds_fix(node);
  });
}

// Visits every element of the current traversal.
void link_each_element(const std::function<void(const ElemPtr&)>& visit) {
  ElemPtr cur{0, 0}, next{};
  while (C_mgqry_nexte3(&cur, &next) == 0 && next.elem != 0) {
    cur = next;
    visit(cur);
  }
}

// The classes of geometry and sets: points, lines, circles, texts, the
// elements 2000 to 2002, and class 7 (sets).  `all_views` 0 walks the
// current view's elements.
void link_set_classes(int32_t all_views) { C_mgoper_sttrvs(1, 2, 3, 5, 6, 7, 0, 0, all_views); }

// Links the elements of the current traversal.  A set can only be given to
// the solver once its geometries carry their nodes, and the model database
// returns elements in its own order: every tagged geometry is linked in a
// first walk, the sets in a second.
void link_walk(int32_t all_views) {
  link_set_classes(all_views);
  link_each_element([](const ElemPtr& e) {
    if (C_pdu_qrygsb(&e) == 1 && pdu_is_geom(&e)) pdu_link_geom(&e);
  });
  link_each_element([](const ElemPtr& e) {
    if (link_is_cset_type(C_mgqry_getgt(&e)) && C_pdu_qrygsb(&e) == 0) pdu_link_cset(&e);
  });
}

// The reverse, sets before geometry: erasing a geometry erases the
// solver's dimensions on it.
void unlink_walk(int32_t all_views) {
  link_set_classes(all_views);
  link_each_element([](const ElemPtr& e) {
    if (link_is_cset_type(C_mgqry_getgt(&e)) && C_pdu_qrygsb(&e) == 0) pdu_unlink_cset(&e);
  });
  link_each_element([](const ElemPtr& e) {
    if (C_pdu_qrygsb(&e) == 1) pdu_unlink_geom(&e);
  });
}

// A part model, or a model whose view query reports a single table, has
// one system.
bool link_one_system() {
  int32_t single = 0;
  ElemPtr element{};
  return C_parts_ckpartmd(1, MD.current_model) != 0 ||
         (C_meqry_getvdt(&single, &element) == 0 && single == 1);
}

// Runs `per_view` on every view of the current model from the first one
// around the ring, then makes the view that was current before current
// again with its system, and restores the traversal state and the axis.
void link_over_views(const std::function<void()>& per_view) {
  int32_t single = 0;
  ElemPtr before{};
  C_meqry_getvdt(&single, &before);
  C_meoper_ptrax(1, nullptr);
  C_mgoper_rsttrv(1);
  ElemPtr first{};
  const ElemPtr start{MD.current_instance, 0};
  if (C_meqry_nextv(&start, &first) == 0 && first.elem != 0) {
    std::set<std::pair<int32_t, int32_t>> seen;
    ElemPtr v = first;
    while (v.elem != 0 && seen.insert({v.model, v.elem}).second) {
      C_mgoper_activv(&v);
      per_view();
      ElemPtr next{};
      if (C_meqry_nextv(&v, &next) != 0 || next == first) break;
      v = next;
    }
  }
  C_mgoper_activv(&before);
  pdu_sys_select_view();
  C_mgoper_rsttrv(2);
  C_meoper_ptrax(3, nullptr);
}

}  // namespace

extern "C" {

int32_t pdu_is_geom(const ElemPtr* element) {
  switch (C_mgqry_getgt(element)) {
    case ELEM_POINT: case ELEM_LINE: case ELEM_CIRCLE: case ELEM_TEXT: case ELEM_GEOM_2000: case ELEM_GEOM_2001:
      return 1;
    case ELEM_GEOM_2002:
      return C_mgqry_getsgt(element) == 0 ? 1 : 0;
    default:
      return 0;
  }
}

void pdu_link_geom(const ElemPtr* element) {
  ElemPtr owner{};
  pdu_tag_owner(element, &owner);
  C_mltmi_micrnt(owner.model);
  pdu_tag_setnode(element, pdu_ds_add_g(owner.elem));
}

void pdu_unlink_geom(const ElemPtr* element) {
  int32_t node = pdu_tag_getnode(element);
  if (node == -1) return;
  pdu_ds_erase_g(node);
  pdu_tag_setnode(element, 0);
}

void pdu_link_cset(const ElemPtr* set) {
  int32_t type = C_mgqry_getgt(set), kind = C_mgqry_getsgt(set);
  if (link_is_fix_set(type, kind)) {
    pdu_link_cset_fix(set);
  } else if ((type == ELEM_CONSTR_SET_3030 && kind >= 2 && kind <= 12) ||
             ((type == ELEM_CONSTR_SET_3031 || type == ELEM_CONSTR_SET_3032) && kind >= 1 && kind <= 10)) {
    pdu_link_cset_dims(set, type, kind);
  }
}

void pdu_link_cset_dims(const ElemPtr* set, int32_t type, int32_t kind) {
  pdu::SetData sd;
  if (!pdu::sdata_load(*set, &sd)) return;
  C_mltmi_micrnt(set->model);
  bool radius = type != ELEM_CONSTR_SET_3030 && (kind == 6 || kind == 10);
  pdu::sdata_walk(sd.words, false, [&](const pdu::SetRecord& r) {
    pdu::sdata_store_node(sd.element, r.offset, 0);
    // A reference dimension is measured, never given to the solver; a code
    // outside the GeomConCode table names no constraint.
    if (type == ELEM_CONSTR_SET_3032 && r.code == kPduOwnDimension) return;
    if (r.code != kPduOwnDimension && !pdu_geomcon(r.code)) return;
    ElemPtr a{};
    int32_t node_a = pdu::set_member(*set, r.values[0], &a) ? pdu_tag_getnode(&a) : -1;
    if (node_a == -1) return;
    int32_t pointer = r.code == kPduOwnDimension ? set->elem : -1 - r.code;
    int32_t node = 0;
    if (radius) {
      node = pdu_ds_add_r(set->elem, node_a);
    } else {
      ElemPtr b{};
      if (!pdu::set_member(*set, r.values[1], &b)) return;
      if (kind == kPduVertexSet && !pdu_is_geom(&b)) return;
      int32_t node_b = pdu_tag_getnode(&b);
      if (node_b == -1) return;
      node = pdu_ds_add_d(pointer, node_a, node_b);
    }
    pdu::sdata_store_node(sd.element, r.offset, node);
  });
}

void pdu_link_cset_fix(const ElemPtr* set) { link_toggle_fixes(*set); }

void pdu_unlink_cset(const ElemPtr* set) {
  int32_t type = C_mgqry_getgt(set), kind = C_mgqry_getsgt(set);
  if (link_is_fix_set(type, kind)) {
    link_toggle_fixes(*set);
    return;
  }
  pdu::SetData sd;
  if (!pdu::sdata_load(*set, &sd)) return;
  bool radius = type == ELEM_CONSTR_SET_3031 && (kind == 6 || kind == 10);
  pdu::sdata_walk(sd.words, false, [&](const pdu::SetRecord& r) {
    if (r.node == 0) return;
    if (radius) pdu_ds_erase_r(r.node);
    else pdu_ds_erase_d(r.node);
    pdu::sdata_store_node(sd.element, r.offset, 0);
  });
}

int32_t C_pdu_mlink(void) {
  bool one = link_one_system();
  C_mltmi_micrnt(MD.current_model);
  if (one) {
    int32_t created = pdu_sys_create_view();
    C_mgoper_rsttrv(1);
    if (created == 0) link_walk(1);
    pdu_sys_select_view();
    C_mgoper_rsttrv(2);
    return 0;
  }
  link_over_views([] {
    if (pdu_sys_create_view() == 0) link_walk(0);
  });
  return 0;
}

int32_t C_pdu_mbreak(void) {
  bool one = link_one_system();
  C_mltmi_micrnt(MD.current_model);
  if (one) {
    if (pdu_sys_select_view() == 0) {
      C_mgoper_rsttrv(1);
      unlink_walk(1);
      C_mgoper_rsttrv(2);
      pdu_sys_delete_view();
    }
    return 0;
  }
  link_over_views([] {
    if (pdu_sys_select_view() != 0) return;
    unlink_walk(0);
    pdu_sys_delete_view();
  });
  return 0;
}

}  // extern "C"

namespace pdu {

void visit_systems(const std::function<void(int32_t all_views)>& per_view) {
  bool one = link_one_system();
  C_mltmi_micrnt(MD.current_model);
  if (one) {
    C_meoper_ptrax(1, nullptr);
    C_mgoper_rsttrv(1);
    if (pdu_sys_select_view() == 0) per_view(1);
    pdu_sys_select_view();
    C_mgoper_rsttrv(2);
    C_meoper_ptrax(3, nullptr);
    return;
  }
  link_over_views([&] {
    if (pdu_sys_select_view() == 0) per_view(0);
  });
}

}  // namespace pdu

namespace pdu {

std::vector<ElemPtr> traversal_elements(const std::vector<int32_t>& classes, int32_t all_views, int32_t type) {
  int32_t c[8] = {};
  for (size_t i = 0; i < classes.size() && i < 8; ++i) c[i] = classes[i];
  C_mgoper_sttrvs(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], all_views);
  std::vector<ElemPtr> out;
  ElemPtr cur{0, 0}, next{};
  while (C_mgqry_nexte3(&cur, &next) == 0 && next.elem != 0) {
    cur = next;
    if (type < 0 || C_mgqry_getgt(&cur) == type) out.push_back(cur);
  }
  return out;
}

}  // namespace pdu
