/*
 * Walks a selection whose entries may be models, users, groups, volumes or client files, and
 * yields one record per call, expanding the larger entries through the data manager's lists. All
 * functions share one state, so only one walk can run at a time; mqvd_sel_open must come first and
 * mqvd_sel_close frees the lists. The open cursors of the model, user and group lists record how
 * far an expansion has come. The show functions each advance the walk by one record, display it
 * and keep a copy for the later queries.
 */
#include "idmsys/mqvd/selection.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/model_lists.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/path_utils.h"

namespace {

// A list's storage with its read position. A null cursor means that nothing is left to read, and
// the walk relies on this to know which level to continue.
struct SelList {
  IdmMem mem{};
  IdmMemArray* cursor = nullptr;
};

struct SelState {
  int type = 0;
  int level = MQVD_LEVEL_NONE;  // of the entry being expanded
  SelList models, users, groups;
  IdmModelS location{};   // the entry being expanded; level-1 entries
  IdmModelSC client{};    // level-16 entries
  IdmModelS current{};
  IdmModelSC current_os{};
  // Volume ids are held as 8-bit values, so -1 matches none and the first record shown loads its
  // field table.
  int shown_vol = -1;
  char shown_group[5] = "";
  IdmPnFields fields{};
  bool fail_next_open = false;
};

SelState& sel() {
  static SelState s;
  return s;
}

void sel_close_cursor(SelList& l) {
  if (l.cursor) IDM_idm_memarray_close(l.cursor);
  l.cursor = nullptr;
}

void sel_free(SelList& l) {
  // The cursor reads from this storage and has to be closed before it is freed.
  sel_close_cursor(l);
  IDM_idm_idmmem_free(&l.mem);
}

// Fills an emptied list with the data manager's list and opens its cursor.
template <class Fill>
int sel_fill(SelList& l, Fill fill) {
  sel_close_cursor(l);
  IDM_idm_idmmem_format(&l.mem);
  // An empty list counts as a failure, so a result of 0 means that the cursor is open on at least
  // one record. Without a pending error code the caller gets IDM_DWG_NO_EXIST.
  if (!fill(&l.mem) || l.mem.used == 0) {
    int code = IDM_idm_idmerr_get_error(nullptr);
    return code != 0 ? code : IDM_DWG_NO_EXIST;
  }
  l.cursor = IDM_idm_memarray_open(&l.mem);
  return l.cursor ? 0 : IDM_MEMORY_ALLOCATE_ERROR;
}

// The next record of an open list, or null (its cursor closed then).
void* sel_take(SelList& l) {
  if (l.cursor == nullptr) return nullptr;
  void* r = IDM_idm_array_readp(l.cursor);
  if (r == nullptr) sel_close_cursor(l);
  return r;
}

bool sel_present(const char* text, int n) { return idm_text_present(text, n) != 0; }

// Volume id, group and user of a server record of the type.
void sel_location_of(int type, void* record, IdmModelS* out, bool group, bool user, bool name) {
  *out = IdmModelS{};
  // The three flags choose how deep the location goes; a part not asked for, or missing in the
  // record, stays empty from the reset above.
  out->vol = static_cast<uint8_t>(IDM_idm_idmmodel_getVol(type, record));
  if (const char* g = IDM_idm_idmmodel_getGroup(type, record); group && g) std::snprintf(out->group, sizeof out->group, "%s", g);
  if (const char* u = IDM_idm_idmmodel_getUser(type, record); user && u) std::snprintf(out->user, sizeof out->user, "%s", u);
  if (const char* m = IDM_idm_idmmodel_getModelname(type, record); name && m)
    std::snprintf(out->name, sizeof out->name, "%s", m);
}

// Takes the next user of the location's group and lists its models; a user
// without models is passed over.
void sel_next_user_with_models(SelState& s) {
  while (true) {
    // mqvd_sel_users returns 0 at the end of the users too, so the closed cursor is what ends the
    // loop there. An open model cursor means that the user just taken has models.
    if (mqvd_sel_users(&s.location) != 0 || s.users.cursor == nullptr) return;
    if (s.models.cursor != nullptr) return;
  }
}

}  // namespace

namespace mqvd {
void fail_next_sel_open() { sel().fail_next_open = true; }
}  // namespace mqvd

extern "C" {

int mqvd_sel_level(IdmMemArray* selection, int* level) {
  if (level) *level = MQVD_LEVEL_NONE;
  if (selection == nullptr) return 0;
  int type = IDM_idm_memarray_querytype(selection);
  if (type < IDM_REC_S || type > IDM_REC_XC) return 0;
  // The entry is only looked at, since mqvd_sel_next calls this first and then reads the same
  // entry itself.
  void* r = idm::mem_peek(selection, type);
  if (r == nullptr) return 0;
  int found = MQVD_LEVEL_NONE;
  // Tested from the deepest part up, because a model's record can carry its user, group and volume
  // as well; the first part found names the level.
  if (type == IDM_REC_S || type == IDM_REC_X) {
    if (sel_present(IDM_idm_idmmodel_getModelname(type, r), 40)) found = MQVD_LEVEL_MODEL;
    else if (IDM_idm_idmmodel_getUser(type, r)) found = MQVD_LEVEL_USER;
    else if (IDM_idm_idmmodel_getGroup(type, r)) found = MQVD_LEVEL_GROUP;
    else if (IDM_idm_idmmodel_getVol(type, r) != 0) found = MQVD_LEVEL_VOLUME;
  } else {
    if (IDM_idm_idmmodel_getPath(type, r)) found = MQVD_LEVEL_PATH;
    else if (IDM_idm_idmmodel_getVol(type, r) != 0) found = MQVD_LEVEL_VOLUME;
  }
  if (level) *level = found;
  return found != MQVD_LEVEL_NONE ? 1 : 0;
}

int mqvd_sel_open(int type) {
  SelState& s = sel();
  // The old lists are freed before the state is reset, which would otherwise lose their storage.
  mqvd_sel_close();
  // Taken out before the reset below would erase it; it makes this one open report a memory
  // failure.
  bool failed = std::exchange(s.fail_next_open, false);
  s = SelState{};
  s.type = type;
  // After the first failure the remaining lists are not set up, and the block below releases
  // whatever was allocated.
  for (SelList* l : {&s.models, &s.users, &s.groups})
    if (failed || !IDM_idm_idmmem_init(&l->mem, type) || !IDM_idm_idmmem_allocate(&l->mem, 1)) failed = true;
  if (failed) {
    for (SelList* l : {&s.models, &s.users, &s.groups}) IDM_idm_idmmem_free(&l->mem);
    return IDM_MEMORY_ALLOCATE_ERROR;
  }
  return 0;
}

int mqvd_sel_close(void) {
  SelState& s = sel();
  // Only the lists go; the current records and the field table stay for the queries until the next
  // open.
  for (SelList* l : {&s.models, &s.users, &s.groups}) sel_free(*l);
  return 0;
}

int mqvd_sel_models(const IdmModelS* user) {
  SelState& s = sel();
  IdmSearchCriteria all{};
  all.first = IDMINI_idm_mminfo_mmgstart();
  all.last = IDMINI_idm_mminfo_mmgend();
  int32_t count = 0;
  // Closed first so that a failure leaves no model cursor open, which is how callers see that the
  // user has no models.
  sel_close_cursor(s.models);
  if (!IDM_idm_model_listm(user, &all, &count) || count == 0) {
    // The error code is fetched before the listing is closed, so that closing cannot change it.
    int code = IDM_idm_idmerr_get_error(nullptr);
    IDM_idm_model_listc();
    return code != 0 ? code : IDM_DWG_NO_EXIST;
  }
  int code = sel_fill(s.models, [&](IdmMem* mem) {
    IdmListPos from{1, 0, 0};
    // A false return is still accepted when records have arrived.
    return IDM_idm_model_listg(user, &from, mem) || mem->used > 0;
  });
  IDM_idm_model_listc();
  return code;
}

int mqvd_sel_users(IdmModelS* group) {
  SelState& s = sel();
  // An open cursor means the group is partly walked, so the list is fetched only once and each
  // call takes one more user.
  if (s.users.cursor == nullptr) {
    if (int code = sel_fill(s.users, [&](IdmMem* mem) { return IDM_idm_user_list(group, nullptr, mem); }); code != 0)
      return code;
  }
  void* user = sel_take(s.users);
  if (user == nullptr) return 0;
  IDM_idm_idmmodel_putVol(s.type, user, group->vol);
  IDM_idm_idmmodel_putGroup(s.type, user, group->group);
  const char* u = IDM_idm_idmmodel_getUser(s.type, user);
  // The location now names this user, which is what mqvd_sel_models lists next.
  std::snprintf(group->user, sizeof group->user, "%s", u ? u : "");
  // The result is dropped on purpose: a user without models is no error here, and the caller looks
  // at the model cursor instead.
  mqvd_sel_models(group);
  return 0;
}

int mqvd_sel_groups(IdmModelS* volume) {
  SelState& s = sel();
  if (s.groups.cursor == nullptr) {
    if (int code = sel_fill(s.groups, [&](IdmMem* mem) { return IDM_idm_group_list(volume, nullptr, mem); }); code != 0)
      return code;
  }
  // A new group is taken only when the users of the previous one are used up.
  if (s.users.cursor == nullptr) {
    void* group = sel_take(s.groups);
    if (group == nullptr) return 0;
    IDM_idm_idmmodel_putVol(s.type, group, volume->vol);
    const char* g = IDM_idm_idmmodel_getGroup(s.type, group);
    std::snprintf(volume->group, sizeof volume->group, "%s", g ? g : "");
    // The last user of the previous group must not stay in the location when the new group's users
    // are listed.
    volume->user[0] = '\0';
  }
  // Works on s.location, so volume has to be that same record, as it is when mqvd_sel_next calls.
  sel_next_user_with_models(s);
  return 0;
}

void* mqvd_sel_next(IdmMemArray* selection) {
  SelState& s = sel();
  // A location without models adds none; the walk goes on with the next.
  for (int guard = 0; guard < 1000000; ++guard) {
    // Models already listed are handed out before anything else is expanded. For a volume whose
    // first user has none and whose second has two, the first call passes over the one and returns
    // a model of the other, the second call returns the next, and the third closes this list and
    // goes on with the users.
    if (s.models.cursor) {
      if (void* r = IDM_idm_array_readp(s.models.cursor)) return r;
      sel_close_cursor(s.models);
    }
    // A reference into the state, because the level has to last over the calls that expand one
    // entry.
    int& level = s.level;
    // With no user or group list open the previous entry is finished, so the level of the next one
    // is determined; otherwise the walk stays with the entry it is expanding.
    if (s.users.cursor == nullptr && s.groups.cursor == nullptr) {
      if (!mqvd_sel_level(selection, &level)) return nullptr;
    }
    int type = IDM_idm_memarray_querytype(selection);
    switch (level) {
      case MQVD_LEVEL_MODEL: {
        void* r = IDM_idm_array_readp(selection);
        sel_location_of(type, r, &s.location, true, true, true);
        // The caller gets the shared location itself, which the next step of the walk overwrites.
        return &s.location;
      }
      case MQVD_LEVEL_USER:
        sel_location_of(type, IDM_idm_array_readp(selection), &s.location, true, true, false);
        mqvd_sel_models(&s.location);
        break;
      case MQVD_LEVEL_GROUP:
        // An open user list means this group was already read from the selection; reading again
        // would skip an entry.
        if (s.users.cursor == nullptr)
          sel_location_of(type, IDM_idm_array_readp(selection), &s.location, true, false, false);
        sel_next_user_with_models(s);
        break;
      case MQVD_LEVEL_VOLUME:
        // The group list stays open until a read finds its end, so a closed one means that a new
        // volume entry starts here.
        if (s.groups.cursor == nullptr) {
          sel_location_of(type, IDM_idm_array_readp(selection), &s.location, false, false, false);
          if (mqvd_sel_groups(&s.location) != 0) break;
        } else {
          mqvd_sel_groups(&s.location);
        }
        break;
      case MQVD_LEVEL_PATH: {
        void* r = IDM_idm_array_readp(selection);
        s.client = IdmModelSC{};
        s.client.vol = static_cast<uint8_t>(IDM_idm_idmmodel_getVol(type, r));
        if (const char* p = IDM_idm_idmmodel_getPath(type, r)) std::snprintf(s.client.path, sizeof s.client.path, "%s", p);
        if (const char* n = IDM_idm_idmmodel_getModelname(type, r))
          std::snprintf(s.client.name, sizeof s.client.name, "%s", n);
        return &s.client;
      }
      default:
        return nullptr;
    }
  }
  return nullptr;
}

int mqvd_sel_show(UiObject* label, IdmMemArray* selection) {
  return mqvd_sel_show_rename(label, nullptr, selection);
}

int mqvd_sel_show_rename(UiObject* label, UiObject* name_field, IdmMemArray* selection) {
  SelState& s = sel();
  void* r = mqvd_sel_next(selection);
  if (r == nullptr) return 0;
  IdmModelS m{};
  std::memcpy(&m, r, sizeof m);
  // The field table depends on volume and group, so it is read again only when one of them differs
  // from the last record shown.
  if (m.vol != s.shown_vol || std::strncmp(m.group, s.shown_group, sizeof m.group) != 0) {
    // A table that cannot be read leaves the data manager's current one.
    if (!IDM_idm_system_pnfields(&m, &s.fields)) idm_system_get_pnfields(&s.fields);
    s.shown_vol = m.vol;
    std::memcpy(s.shown_group, m.group, sizeof s.shown_group);
  }
  char name[64] = "";
  idm_system_wilddisp_fields(&s.fields, m.name, name);
  // Limits the displayed name to 47 characters for both the label and the name field.
  name[47] = '\0';
  const char* vol = IDM_idm_vvtbl_vvname(m.vol, 0);
  char text[128];
  // Each column is padded and cut to its width, so a two-character group takes four places and the
  // names line up.
  std::snprintf(text, sizeof text, "%-4.4s %-4.4s %-6.6s %s", vol ? vol : "", m.group, m.user, name);
  UI_uiapi_VaSetValues(label, UI_ATTR_LABEL, text, 0);
  if (name_field) UI_uiapi_VaSetValues(name_field, UI_ATTR_FIELD_TEXT, name, 0);
  s.current = m;
  return 1;
}

int mqvd_sel_show_qvos(UiObject* label, UiObject* file_field, IdmMemArray* selection) {
  SelState& s = sel();
  void* r = mqvd_sel_next(selection);
  if (r == nullptr) return 0;
  std::memcpy(&s.current, r, sizeof s.current);
  char ident[48] = "";
  IDM_idm1_idmstr_msgformat(IDM_REC_S, &s.current, ident);
  UI_uiapi_VaSetValues(label, UI_ATTR_LABEL, ident, 0);
  char file[64] = "";
  // The proposed file name is derived from the model name; the label above keeps the model's own
  // identification.
  CFU_osut_cvname(s.current.name, file);
  UI_uiapi_VaSetValues(file_field, UI_ATTR_FIELD_TEXT, file, 0);
  return 1;
}

int mqvd_sel_show_osqv(UiObject* label, UiObject* name_field, IdmMemArray* selection) {
  SelState& s = sel();
  void* r = mqvd_sel_next(selection);
  if (r == nullptr) return 0;
  auto* c = static_cast<IdmModelSC*>(r);
  char path[1200] = "";
  // The path is built while the name still has its extension, which is removed further down.
  CFU_osut_mkpath(1, c->vol, c->path, c->name, path);
  UI_uiapi_VaSetValues(label, UI_ATTR_LABEL, path, 0);
  char name[sizeof c->name] = "";  // the name without its extension is no longer
  const char* ext = IDMINI_idm_cfinfo_cfgext_os();
  CFU_osut_delext(c->name, ext ? ext : "", name);
  // Written back into the walk's record, so the copy kept below holds the name without its
  // extension.
  std::snprintf(c->name, sizeof c->name, "%s", name);
  UI_uiapi_VaSetValues(name_field, UI_ATTR_FIELD_TEXT, name, 0);
  std::memcpy(&s.current_os, c, sizeof s.current_os);
  return 1;
}

int mqvd_sel_current(IdmModelS* out) {
  // Holds the record last shown, or a cleared one when nothing has been shown since the open.
  if (out) *out = sel().current;
  return 1;
}

int mqvd_sel_current_os(IdmModelSC* out) {
  if (out) *out = sel().current_os;
  return 1;
}

int mqvd_sel_pncheck(const char* name, char* out) {
  if (name == nullptr || out == nullptr) return 0;
  // out needs 41 bytes; a longer name is cut to 40 characters. The check then works on out, using
  // the field table and name of the record last shown.
  std::snprintf(out, 41, "%s", name);
  return idm_system_pnfnck_fields(&sel().fields, sel().current.name, out);
}

int mqvd_sel_single(IdmMem* selection, int type, const void* record) {
  if (selection == nullptr || record == nullptr) return 0;
  IdmMem one{};
  if (!IDM_idm_idmmem_init(&one, type) || !IDM_idm_idmmem_allocate(&one, 1)) return 0;
  // The record is copied before the selection is emptied, so it may lie inside that selection. It
  // must be of the given type, which sets the number of bytes read.
  std::memcpy(one.storage, record, idm_mem_record_size(type));
  one.used = 1;
  IdmMemArray* from = IDM_idm_memarray_open(&one);
  IDM_idm_idmmem_format(selection);
  if (selection->allocated < 1) IDM_idm_idmmem_reallocate(selection, 1);
  IdmMemArray* to = IDM_idm_memarray_open(selection);
  int ok = from && to && IDM_idm_array_copy(to, from) ? 1 : 0;
  // The count is set only after a successful copy, so a failure does not announce a record.
  if (ok) selection->used = 1;
  if (from) IDM_idm_memarray_close(from);
  if (to) IDM_idm_memarray_close(to);
  IDM_idm_idmmem_free(&one);
  return ok;
}

}  // extern "C"
