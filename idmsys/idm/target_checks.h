// The checks of a model about to be written on a drawing server by the
// walks that bring drawings in from outside (operating-system files and
// archives): whether it exists and with which read status, its group and
// user directory, the model-count limit and the replace mode.
#ifndef TARVEX_IDMSYS_IDM_TARGET_CHECKS_H
#define TARVEX_IDMSYS_IDM_TARGET_CHECKS_H

namespace idm {

struct TargetModel {
  const char *host, *dir, *group, *user, *name;
  bool exists = false;
  int status = 0;           // read status of an existing model
  bool no_directory = false;
};

// Reads the model's attributes: exists, or does not (its group and user
// directory missing, or no such model).  0 or the code of another failure.
int target_presence(TargetModel& t);
// Makes the missing group and user directory.  0 or the code.
int target_make_directory(const TargetModel& t);
// 0, or 220 when a new model would pass the group and user's limit.
int target_count(const TargetModel& t);
// What the mode says of an existing model: mode 1 keeps it (252), mode 2
// replaces a free one only (246, 243, 249); 0 to go on.
int target_mode(const TargetModel& t, int mode);
// The attribute text of a drawing's open from its four flag bytes: each
// byte that is not a digit or an upper-case letter blanked (in the flags
// too), then six ".".
void target_attribute_text(unsigned char flags[4], char text[11]);

}  // namespace idm

#endif
