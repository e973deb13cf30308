// The size command (window 20): asks, for selected volumes, groups and
// users apart, whether the report shows each model or a total per user,
// then writes the SIZE report of the selection with group and volume totals.
#ifndef TARVEX_IDMSYS_MQVD_SIZE_DIALOG_H
#define TARVEX_IDMSYS_MQVD_SIZE_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"

extern "C" {

enum MqvdSizeObject : int {
  MQVD_SIZE_WINDOW = 20,
  MQVD_SIZE_VOLUME_TOTALS = 3,
  MQVD_SIZE_VOLUME_MODELS = 4,
  MQVD_SIZE_GROUP_TOTALS = 6,
  MQVD_SIZE_GROUP_MODELS = 7,
  MQVD_SIZE_USER_TOTALS = 9,
  MQVD_SIZE_USER_MODELS = 10,
  MQVD_SIZE_OK = 11,
  MQVD_SIZE_CANCEL = 12,
  MQVD_SIZE_HELP = 13,
};

// Detail for selected volumes, groups and users: 1 a total per user, 2 a
// line per model.
struct MqvdSizeOptions {
  int32_t volumes, groups, users;
};

// 1 after the report was written (the options copied back), 0 on Cancel.
int MQVD_mqvd_size(MqvdSizeOptions* options, IdmMem* selection, const char* report);

// The walk of the report: each level writes its lines and gives its total
// (*code the data manager's error of a failed user, else 0).
int32_t mqvd_size_walk_user(const IdmModelS* user, int detail, int32_t* code);
int32_t mqvd_size_walk_group(const IdmModelS* group, int detail);
int32_t mqvd_size_walk_volume(const IdmModelS* volume, int detail);

}  // extern "C"

#endif
