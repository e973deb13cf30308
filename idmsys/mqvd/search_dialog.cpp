/*
 * Lets the operator edit search criteria in a dialog and hands them back only when it is
 * confirmed. The handlers share one SearchDialogContext and change its working copy: toggles and
 * dates take effect there at once, while the name, text and user fields are read when OK is
 * pressed. What the toggles and date fields show is written back from the working copy. The rules
 * for toggle groups, dates and histories are called from elsewhere; the code here moves values
 * between them, the objects and the criteria.
 */
#include "idmsys/mqvd/search_dialog.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/pn_layout.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/option_dialog.h"
#include "idmsys/mqvd/search_history.h"
#include "idmsys/mqvd/search_rules.h"
#include "platform/uikit/uikit.h"

namespace {

struct SearchDialogContext {
  mqvd::OptionDialog dialog;  // first: its address is the handlers' client value
  // In mode 1 the name is kept as typed, with stars as wildcards, and has history kind 2. In any
  // other mode it is completed as a pattern by idm_system_pnfill and has kind 1.
  int mode = 0;
  // A copy of the caller's criteria, so that a cancelled dialog leaves the caller's record as it
  // was.
  IdmSearchCriteria work{};
  // Set while the date handler rewrites the fields, so that events raised by the rewriting do not
  // start another recompute.
  bool rewriting_dates = false;
};

constexpr MqvdToggleGroup kSearchKinds{{7, 8, 16}, IDM_SEARCH_KIND};
constexpr MqvdToggleGroup kSearchFlags{{2, 4, 1}, IDM_SEARCH_FLAGS};
// Entry 0 is the toggle of the whole group, entries 1 to 3 its members in the order of the group's
// three values. The group handler relies on this order.
constexpr int kSearchKindObjects[4] = {MQVD_SEARCH_KINDS_TOGGLE, MQVD_SEARCH_KIND_W2, MQVD_SEARCH_KIND_W3,
                                       MQVD_SEARCH_KIND_LD};
constexpr int kSearchFlagObjects[4] = {MQVD_SEARCH_FLAGS_TOGGLE, MQVD_SEARCH_FLAG_PLOT, MQVD_SEARCH_FLAG_RASTER,
                                       MQVD_SEARCH_FLAG_OVERLAY};
constexpr int kSearchFromFields[3] = {MQVD_SEARCH_FROM_YEAR, MQVD_SEARCH_FROM_MONTH, MQVD_SEARCH_FROM_DAY};
constexpr int kSearchToFields[3] = {MQVD_SEARCH_TO_YEAR, MQVD_SEARCH_TO_MONTH, MQVD_SEARCH_TO_DAY};

// A toggle and the fields it switches on, with its option bit.
struct SearchToggleFields {
  int toggle;
  int bit;
  // Unused places are 0, which search_enable skips.
  int fields[3];
};
constexpr SearchToggleFields kSearchToggles[] = {
    {MQVD_SEARCH_NAME_TOGGLE, IDM_SEARCH_NAME, {MQVD_SEARCH_NAME, 0, 0}},
    {MQVD_SEARCH_TEXT_TOGGLE, IDM_SEARCH_TEXT, {MQVD_SEARCH_TEXT, 0, 0}},
    {MQVD_SEARCH_USER_TOGGLE, IDM_SEARCH_USER, {MQVD_SEARCH_USER, 0, 0}},
    {MQVD_SEARCH_FROM_TOGGLE, IDM_SEARCH_FROM, {MQVD_SEARCH_FROM_YEAR, MQVD_SEARCH_FROM_MONTH, MQVD_SEARCH_FROM_DAY}},
    {MQVD_SEARCH_TO_TOGGLE, IDM_SEARCH_TO, {MQVD_SEARCH_TO_YEAR, MQVD_SEARCH_TO_MONTH, MQVD_SEARCH_TO_DAY}},
};

UiObject* search_object(SearchDialogContext* ctx, int number) {
  return UI_uiapi_FindObjectByWin(ctx->dialog.window, number);
}

int search_toggle_on(SearchDialogContext* ctx, int number) { return mqvd::option_on(ctx->dialog.window, number); }

void search_set_toggle(SearchDialogContext* ctx, int number, int on) { mqvd::option_set(ctx->dialog.window, number, on); }

void search_enable(SearchDialogContext* ctx, int number, int on) {
  if (number != 0) UI_uiapi_VaSetValues(search_object(ctx, number), UI_ATTR_ENABLED, on ? 1 : 0, 0);
}

std::string search_field_text(SearchDialogContext* ctx, int number) {
  const char* text = nullptr;
  UI_uiapi_VaGetValues(search_object(ctx, number), UI_ATTR_FIELD_TEXT, &text, 0);
  return text ? text : "";
}

void search_set_text(SearchDialogContext* ctx, int number, const char* text) {
  UI_uiapi_VaSetValues(search_object(ctx, number), UI_ATTR_FIELD_TEXT, text, 0);
}

// The text fields keep their history in their own item list; a drawing-file
// name of the working criteria loses its extension here.
void search_history_set(SearchDialogContext* ctx, int number, char* text, int kind) {
  UiObject* field = search_object(ctx, number);
  mqvd_history_set(field, field, text, kind);
}

// The kind used to fill the history and the kind used to commit to it must agree, so both come
// from here.
int search_name_kind(const SearchDialogContext* ctx) { return ctx->mode == 1 ? 2 : 1; }

void search_show_toggle(SearchDialogContext* ctx, const SearchToggleFields& t) {
  // The option bit is the source: the toggle and its fields are set from it, not the other way
  // round.
  const int on = (ctx->work.options & t.bit) != 0;
  search_set_toggle(ctx, t.toggle, on);
  for (int f : t.fields) search_enable(ctx, f, on);
}

void search_show_group(SearchDialogContext* ctx, const MqvdToggleGroup& group, const int (&objects)[4], int word) {
  int group_on = 0;
  int enabled[3] = {};
  int on[3] = {};
  // The options and the mask word decide which members are enabled and which are on. The group's
  // own toggle is only switched, never disabled here.
  mqvd_search_toggle_show(&group, ctx->work.options, word, &group_on, enabled, on);
  search_set_toggle(ctx, objects[0], group_on);
  for (int i = 0; i < 3; ++i) {
    search_enable(ctx, objects[i + 1], enabled[i]);
    search_set_toggle(ctx, objects[i + 1], on[i]);
  }
}

void search_show_dates(SearchDialogContext* ctx) {
  const IdmDate* dates[2] = {&ctx->work.from, &ctx->work.to};
  const int* fields[2] = {kSearchFromFields, kSearchToFields};
  // Writes both dates whether or not their options are on. The numbers are padded with blanks, so
  // March appears as " 3".
  for (int d = 0; d < 2; ++d) {
    IdmCalendar cal{};
    IDM_idm1_idmdate_tocalendar(dates[d]->date, dates[d]->time, &cal);
    char text[16];
    std::snprintf(text, sizeof text, "%4d", static_cast<int>(cal.year));
    search_set_text(ctx, fields[d][0], text);
    std::snprintf(text, sizeof text, "%2d", static_cast<int>(cal.month));
    search_set_text(ctx, fields[d][1], text);
    std::snprintf(text, sizeof text, "%2d", static_cast<int>(cal.day));
    search_set_text(ctx, fields[d][2], text);
  }
}

// Recomputes the from (fields 1, 6, 7) or to date from its fields, the
// given part moved by the spin.
void search_date_recompute(SearchDialogContext* ctx, bool from, int part, int spin) {
  const int* fields = from ? kSearchFromFields : kSearchToFields;
  // All three fields are read whichever part changed. The result goes into the working copy only;
  // the fields follow when search_show_dates runs.
  std::string y = search_field_text(ctx, fields[0]);
  std::string m = search_field_text(ctx, fields[1]);
  std::string d = search_field_text(ctx, fields[2]);
  mqvd_search_date_compute(from ? &ctx->work.from : &ctx->work.to, part, spin, y.c_str(), m.c_str(), d.c_str());
}

bool search_date_field(int number, bool* from, int* part) {
  // The part is the index in the field arrays: 0 year, 1 month, 2 day. For other objects from and
  // part are left untouched.
  for (int i = 0; i < 3; ++i) {
    if (number == kSearchFromFields[i] || number == kSearchToFields[i]) {
      *from = number == kSearchFromFields[i];
      *part = i;
      return true;
    }
  }
  return false;
}

int search_number_of(SearchDialogContext* ctx, UiObject* object) {
  // Events bring the object, not its number, so the numbers 1 to 40 are tried in turn; 0 means
  // that none of them is this object.
  for (int n = 1; n <= 40; ++n) {
    if (search_object(ctx, n) == object) return n;
  }
  return 0;
}

void search_date_handler(UiObject* object, UiEvent* event, void* client) {
  auto* ctx = static_cast<SearchDialogContext*>(client);
  if (ctx == nullptr || ctx->rewriting_dates) return;
  bool from = true;
  int part = 0;
  if (!search_date_field(search_number_of(ctx, object), &from, &part)) return;
  ctx->rewriting_dates = true;
  const int spin = event ? event->spin : 0;
  // A spin value other than the two directions counts as a typed change, and the date is then
  // taken from the fields as they stand.
  search_date_recompute(ctx, from, part, spin == kMqvdSpinDown || spin == kMqvdSpinUp ? spin : kMqvdSpinNone);
  // The other date is read from its fields too, because both are rewritten next and a value typed
  // there but not yet taken over would be lost.
  search_date_recompute(ctx, !from, kMqvdDateDay, kMqvdSpinNone);
  search_show_dates(ctx);
  ctx->rewriting_dates = false;
}

void search_toggle_handler(UiObject* object, UiEvent*, void* client) {
  auto* ctx = static_cast<SearchDialogContext*>(client);
  if (ctx == nullptr) return;
  // The toggle has already switched when this runs, so its state is copied to the option bit and
  // to the enabling of its fields.
  for (const auto& t : kSearchToggles) {
    if (search_object(ctx, t.toggle) != object) continue;
    const int on = search_toggle_on(ctx, t.toggle);
    if (on) {
      ctx->work.options |= t.bit;
    } else {
      ctx->work.options &= ~t.bit;
    }
    for (int f : t.fields) search_enable(ctx, f, on);
  }
}

void search_group_handler(SearchDialogContext* ctx, UiObject* object, const MqvdToggleGroup& group,
                          const int (&objects)[4], int32_t* word) {
  // The position of the object that raised the event: 0 for the group toggle, 1 to 3 for a member.
  // An object outside the group changes nothing.
  int source = -1;
  for (int i = 0; i < 4; ++i) {
    if (search_object(ctx, objects[i]) == object) source = i;
  }
  if (source < 0) return;
  int members[3];
  for (int i = 0; i < 3; ++i) members[i] = search_toggle_on(ctx, objects[i + 1]);
  int options = ctx->work.options;
  int value = *word;
  // The rule gets the state after the click and may change both the option bit and the mask word.
  mqvd_search_toggle_rule(&group, source, search_toggle_on(ctx, objects[0]), members, &options, &value);
  ctx->work.options = options;
  *word = value;
  // The whole group is shown again, since one click can change the state of its other toggles.
  search_show_group(ctx, group, objects, value);
}

void search_kinds_handler(UiObject* object, UiEvent*, void* client) {
  auto* ctx = static_cast<SearchDialogContext*>(client);
  if (ctx) search_group_handler(ctx, object, kSearchKinds, kSearchKindObjects, &ctx->work.kind_mask);
}

void search_flags_handler(UiObject* object, UiEvent*, void* client) {
  auto* ctx = static_cast<SearchDialogContext*>(client);
  if (ctx) search_group_handler(ctx, object, kSearchFlags, kSearchFlagObjects, &ctx->work.flag_mask);
}

// A confirmed text (event detail 19) enters its field's history.
void search_text_handler(UiObject* object, UiEvent* event, void* client) {
  auto* ctx = static_cast<SearchDialogContext*>(client);
  if (ctx == nullptr || event == nullptr || event->detail != 19) return;
  // Kinds 3 and 4 are the ones used to fill the text and user histories at opening; 0 means that
  // the object is none of the three fields.
  int kind = 0;
  if (object == search_object(ctx, MQVD_SEARCH_NAME)) kind = search_name_kind(ctx);
  if (object == search_object(ctx, MQVD_SEARCH_TEXT)) kind = 3;
  if (object == search_object(ctx, MQVD_SEARCH_USER)) kind = 4;
  if (kind != 0) mqvd_history_commit(object, object, kind);
}

void search_copy(char* dest, size_t size, const std::string& text) {
  // Cuts the text to the room left beside the closing null: with size 9, twelve characters become
  // eight. The size must be at least 1, or size - 1 wraps round.
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(dest, text.data(), n);
  dest[n] = '\0';
}

void search_ok_name(SearchDialogContext* ctx) {
  IdmSearchCriteria& c = ctx->work;
  std::string typed = search_field_text(ctx, MQVD_SEARCH_NAME);
  if (ctx->mode == 1) {
    if (typed.empty()) typed = "*";
    // A name of stars only matches everything, so the filter is switched off, though the name is
    // still stored: "**" drops it, "A*" keeps it.
    if (typed.find_first_not_of('*') == std::string::npos) c.options &= ~IDM_SEARCH_NAME;
    search_copy(c.name, sizeof c.name, typed);
    return;
  }
  if (typed.empty()) {
    // An empty pattern is stored as one that matches all, and the filter is switched off with it.
    mqvd_search_match_all(c.name);
    c.options &= ~IDM_SEARCH_NAME;
    return;
  }
  // Cut to kIdmPnTextMax first, so that the typed part cannot be longer than the text the buffer
  // for the completed pattern is sized for.
  std::string pattern = typed.substr(0, kIdmPnTextMax);
  char completed[kIdmPnTextMax + 1] = {};
  const int kept = idm_system_pnfill(pattern.c_str(), completed);
  search_copy(c.name, sizeof c.name, completed);
  IdmPnFields table{};
  idm_system_get_pnfields(&table);
  char wild[64] = {};
  IDM_idm1_idmstr_wildtostr(c.name, &table, wild);
  // The pattern is turned into its comma-separated form, where commas alone mean that no field
  // restricts the search. ",,," drops the name filter, "AB,," keeps it.
  const bool meaningful = std::string(wild).find_first_not_of(',') != std::string::npos;
  if (!(kept && meaningful)) c.options &= ~IDM_SEARCH_NAME;
}

void search_ok_handler(UiObject*, UiEvent*, void* client) {
  auto* ctx = static_cast<SearchDialogContext*>(client);
  if (ctx == nullptr) return;
  IdmSearchCriteria& c = ctx->work;
  // The from date is read from its fields even when its option is off; the to date is read only
  // below, when its option is on.
  search_date_recompute(ctx, true, kMqvdDateDay, kMqvdSpinNone);
  if (c.options & IDM_SEARCH_NAME) search_ok_name(ctx);
  if (c.options & IDM_SEARCH_TEXT) search_copy(c.text, sizeof c.text, search_field_text(ctx, MQVD_SEARCH_TEXT));
  if (c.options & IDM_SEARCH_USER) {
    std::string user = search_field_text(ctx, MQVD_SEARCH_USER);
    search_copy(c.user_id, sizeof c.user_id, user);
    // An empty user id cannot filter, so the option goes off, and the toggle and field are set to
    // match.
    if (user.empty()) {
      c.options &= ~IDM_SEARCH_USER;
      search_enable(ctx, MQVD_SEARCH_USER, 0);
      search_set_toggle(ctx, MQVD_SEARCH_USER_TOGGLE, 0);
    }
  }
  // Each date whose option is on is recomputed once for each part, year, month and day, without a
  // spin, so the typed fields reach the working copy before the dialog closes.
  for (int part = 0; part < 3; ++part) {
    if (c.options & IDM_SEARCH_FROM) search_date_recompute(ctx, true, part, kMqvdSpinNone);
    if (c.options & IDM_SEARCH_TO) search_date_recompute(ctx, false, part, kMqvdSpinNone);
  }
  mqvd::close_option_dialog(&ctx->dialog, 1);
}

}  // namespace

extern "C" {

int MQVD_mqvd1_search_dialog(int mode, IdmSearchCriteria* criteria) {
  if (criteria == nullptr) return 0;
  // The handlers hold the address of this local object, so it has to outlive the dialog;
  // run_option_dialog below returns before it goes away.
  SearchDialogContext context;
  SearchDialogContext* ctx = &context;
  ctx->mode = mode;
  ctx->work = *criteria;

  // A window that cannot be opened gives the same answer as a cancel, and the criteria stay
  // unchanged.
  if (!mqvd::open_option_dialog(MQVD_SEARCH_WINDOW, {MQVD_SEARCH_OK, MQVD_SEARCH_CANCEL, MQVD_SEARCH_HELP, search_ok_handler},
                                &ctx->dialog))
    return 0;
  auto on = [&](int number, UiEventHandler handler) {
    UI_uiapi_RegisterEventHandler(search_object(ctx, number), UI_EV_ACTIVATE, handler, ctx);
  };
  for (const auto& t : kSearchToggles) on(t.toggle, search_toggle_handler);
  for (int f : {MQVD_SEARCH_NAME, MQVD_SEARCH_TEXT, MQVD_SEARCH_USER}) on(f, search_text_handler);
  for (int k : kSearchKindObjects) on(k, search_kinds_handler);
  for (int k : kSearchFlagObjects) on(k, search_flags_handler);
  for (int f : kSearchFromFields) on(f, search_date_handler);
  for (int f : kSearchToFields) on(f, search_date_handler);

  // The objects get their first state from the working copy, through the same functions that the
  // handlers use later.
  search_show_group(ctx, kSearchKinds, kSearchKindObjects, ctx->work.kind_mask);
  search_show_group(ctx, kSearchFlags, kSearchFlagObjects, ctx->work.flag_mask);
  for (const auto& t : kSearchToggles) search_show_toggle(ctx, t);
  search_show_dates(ctx);
  // The name is passed as a writable text because filling the history may shorten it in the
  // working copy.
  search_history_set(ctx, MQVD_SEARCH_NAME, ctx->work.name, search_name_kind(ctx));
  search_history_set(ctx, MQVD_SEARCH_TEXT, ctx->work.text, 3);
  search_history_set(ctx, MQVD_SEARCH_USER, ctx->work.user_id, 4);

  // Only the result 1, which the OK handler closes with, lets the working copy reach the caller.
  if (mqvd::run_option_dialog(&ctx->dialog) != 1) return 0;
  *criteria = ctx->work;
  return 1;
}

}  // extern "C"
