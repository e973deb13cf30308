/*
 * Moves a destination between three dialog fields and a model record, and checks or selects that
 * destination. Text passes through the small helpers, which turn null into an empty string, while
 * a volume is a name on the screen and a number in the record.
 */
#include "idmsys/mqvd/destination_fields.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/operating_walk.h"

namespace mqvd {
namespace {

std::string dest_field_text(UiObject* window, int number) {
  const char* text = nullptr;
  UI_uiapi_VaGetValues(UI_uiapi_FindObjectByWin(window, number), UI_ATTR_FIELD_TEXT, &text, 0);
  return text ? text : "";
}

// Zeroes the field and copies at most size - 1 bytes, so the text stays terminated: a 10-character
// name in an 8-byte field keeps its first 7.
void dest_put(char* field, size_t size, const std::string& value) {
  std::memset(field, 0, size);
  std::memcpy(field, value.data(), std::min(value.size(), size - 1));
}

void dest_set(UiObject* window, int number, const char* text) {
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(window, number), UI_ATTR_FIELD_TEXT, text ? text : "", 0);
}

}  // namespace

void DestinationFields::read(IdmModelS* record) const {
  const std::string name = dest_field_text(window, volume);
  // An empty field gives 0 without asking the volume table.
  record->vol = name.empty() ? 0 : static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(name.c_str()));
  dest_put(record->group, sizeof record->group, dest_field_text(window, group));
  dest_put(record->user, sizeof record->user, dest_field_text(window, user));
}

void DestinationFields::show(const IdmModelS& where) const {
  dest_set(window, volume, IDM_idm_vvtbl_vvname(where.vol, 0));
  dest_set(window, group, where.group);
  dest_set(window, user, where.user);
}

void DestinationFields::enable_from(int volume_word, int group_word, int user_word) const {
  const int objects[] = {volume, group, user};
  const int words[] = {volume_word, group_word, user_word};
  for (int i = 0; i < 3; ++i)
    UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(window, objects[i]), UI_ATTR_ENABLED, words[i] == 1 ? 1 : 0, 0);
}

int check_destination(const IdmModelS& where, bool group_and_user) {
  // The volume is checked before the group and the group before the user; the first failure is the
  // one returned.
  if (int code = volume_listed(where.vol, IDM_REC_S)) return code;
  if (!group_and_user) return 0;
  if (where.group[0] == '\0') return IDM_GROUP_NO_EXIST;
  if (where.user[0] == '\0') return IDM_USER_NO_EXIST;
  return 0;
}

bool select_destination(int volume_word, int group_word, int user_word, IdmModelS start, IdmModelS* destination) {
  const MqvdGrpselOptions options{volume_word, group_word, user_word, 0, MQVD_GRPSEL_LOCAL | MQVD_GRPSEL_SERVER};
  // A start without a volume is replaced as a whole, its group and user included. The selection
  // works on this copy, so a dialog left without a choice does not change *destination.
  if (start.vol == 0) start = *destination;
  if (MQVD_mqvd_grpsel(&options, &start) != 1) return false;
  *destination = start;
  return true;
}

}  // namespace mqvd
