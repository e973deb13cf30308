// The list command (window 19): asks how deep volumes and groups are
// listed, whether texts and overlays are included and how models are
// sorted, then writes the LIST report of the selection.
#ifndef TARVEX_IDMSYS_MQVD_LIST_DIALOG_H
#define TARVEX_IDMSYS_MQVD_LIST_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"

extern "C" {

enum MqvdListObject : int {
  MQVD_LIST_WINDOW = 19,
  MQVD_LIST_OK = 6,
  MQVD_LIST_CANCEL = 7,
  MQVD_LIST_VOLUME_GROUPS = 8,
  MQVD_LIST_VOLUME_USERS = 9,
  MQVD_LIST_VOLUME_MODELS = 10,
  MQVD_LIST_GROUP_USERS = 11,
  MQVD_LIST_GROUP_MODELS = 12,
  MQVD_LIST_SORT_NONE = 13,
  MQVD_LIST_SORT_KEY1 = 14,
  MQVD_LIST_SORT_KEY2 = 15,
  MQVD_LIST_SORT_KEY3 = 16,
  MQVD_LIST_SORT_UP = 17,
  MQVD_LIST_SORT_DOWN = 18,
  MQVD_LIST_HELP = 19,
  MQVD_LIST_OVERLAYS = 20,
  MQVD_LIST_TEXTS = 21,
};

struct MqvdListOptions {
  int32_t volume_depth;  // 2 groups, 3 and users, 4 down to models
  int32_t group_depth;   // 3 users, 4 down to models
  int32_t overlays;      // 1: each model's overlays
  int32_t texts;         // 1: each model's text
  int32_t sort;          // 0 none, else key * 10 + direction
};

// 1 after the report was written (the options copied back), 0 on Cancel.
int MQVD_mqvd_list(MqvdListOptions* options, IdmMem* selection, const char* report);

// The walk of the report, each level at its depth.
void mqvd_list_walk_model(const IdmModelS* model, const MqvdListOptions* options);
void mqvd_list_walk_user(const IdmModelS* user, int depth, const MqvdListOptions* options);
void mqvd_list_walk_group(const IdmModelS* group, int depth, const MqvdListOptions* options);
void mqvd_list_walk_volume(const IdmModelS* volume, const MqvdListOptions* options);

}  // extern "C"

#endif
