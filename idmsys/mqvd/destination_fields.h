// The destination volume, group and user fields of a dialog that sends
// models or files to a place on a drawing server: read into a record,
// filled from one, and the place checked against the data manager's
// volume list.
#ifndef TARVEX_IDMSYS_MQVD_DESTINATION_FIELDS_H
#define TARVEX_IDMSYS_MQVD_DESTINATION_FIELDS_H

#include "idmsys/idm/model_record.h"
#include "platform/uikit/uikit.h"

namespace mqvd {

struct DestinationFields {
  UiObject* window = nullptr;
  int volume = 0, group = 0, user = 0;  // the three field objects

  // The fields into the record: the volume found for a typed name (0 for
  // none or an empty field), a typed group or user, an empty group or user
  // field clearing its part.
  void read(IdmModelS* record) const;
  // The record's volume name, group and user into the fields.
  void show(const IdmModelS& where) const;
  // Each field enabled when its options word is 1.
  void enable_from(int volume_word, int group_word, int user_word) const;
};

// 0 when the place's volume is in the data manager's volume list and,
// with group_and_user, the group and the user are given; else the message
// (200, 140, the data manager's error, 203, 206).
int check_destination(const IdmModelS& where, bool group_and_user);

// The group and user selection of a destination on a local or server
// host, its volume, group and user editable as the options words say,
// started from `start` or, when that names no volume, from the
// destination: true with the operator's choice made the destination.
bool select_destination(int volume_word, int group_word, int user_word, IdmModelS start, IdmModelS* destination);

}  // namespace mqvd

#endif
