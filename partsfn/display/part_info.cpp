// The part information service: the parts list kept in a drawing's
// application data (source 2, through a work file kept open between calls)
// or the parts registered for a library (source 3), a page at a time, in
// records laid out like the registry's with native words.
#include <cstring>

#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/applist.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/part_model.h"
#include "platform/coreutil/drawing_manager.h"

namespace {

// Answers requests for part information one page at a time, keeping its state in one static
// reading shared by all calls. Operation 1 starts a reading, operation 2 fetches a page from it
// and operation 9 ends it. For source 2 the start extracts the list into a work file that later
// pages read; for source 3 it only marks the reading ready, and each page comes from the registry.
// Volume and privilege are checked again on every call with valid arguments.
constexpr int32_t kNoData = kAplNoList;  // 4002
constexpr int32_t kNotOpen = 5002;
constexpr int32_t kPrivilegeRefused = 2004;

// open is set by the first accepted call, ready only by a successful start, and pages need ready.
// A nonzero file means that name is a work file to be closed and deleted.
struct Reading {
  bool open = false;
  bool ready = false;
  int32_t file = 0;
  char name[SYS_PATH_SIZE] = {};
};
Reading g_reading;

void close_work_file() {
  if (g_reading.file) {
    SYS_file_close(g_reading.file);
    SYS_file_delete(g_reading.name);
  }
  g_reading.file = 0;
  g_reading.name[0] = '\0';
}

void end_reading() {
  // Must come before the reset, which would lose the handle and name needed to remove the file.
  close_work_file();
  g_reading = Reading{};
}

// One record of the answer, from a list item.
void put_record(void* records, int32_t i, const ListItem& item, bool drawing_field) {
  char* r = static_cast<char*>(records) + static_cast<size_t>(kInfoRecordBytes) * i;
  // Zeroing first leaves 0 in the gaps and in whichever of drawing and description is not filled.
  // The drawing takes bytes 12 to 51, and the description 72 to 327.
  std::memset(r, 0, kInfoRecordBytes);
  std::memcpy(r, &item.kind, 4);
  std::memcpy(r + 8, &item.level, 4);
  if (drawing_field) std::memcpy(r + 12, item.drawing, 40);
  std::memcpy(r + 52, item.id.id, kPartIdChars);
  std::memcpy(r + 68, item.id.suffix, kPartSuffixChars);
  if (!drawing_field) std::memcpy(r + 72, item.description, 256);
}

// The items the last fill wrote (a moved page's count gives the list's
// length instead).
int32_t filled_items() {
  // Counts lines up to the first empty one, at most kPartsPageMost + 1. With 10 lines filled from
  // a list of 57 it gives 10, the number of records that may be copied.
  int32_t n = 0;
  while (n < kPartsPageMost + 1 && parts_list_line(n + 1)[0] != '\0') ++n;
  return n;
}

}  // namespace

extern "C" {

int32_t C_parts_getinfpa(InfoRequest request) {
  if (request.source != 2 && request.source != 3) return PARTS_DSP_BAD_ARG;
  if (request.operation != 1 && request.operation != 2 && request.operation != 9) return PARTS_DSP_BAD_ARG;
  // Set before anything else can fail, so later error returns leave a count of 0.
  if (request.count) *request.count = 0;
  // A start always discards the previous reading. A page request with nothing open gets a fresh
  // reading that is not ready, and so ends in kNoData for source 2 or kNotOpen for source 3.
  if (!g_reading.open || request.operation == 1) {
    end_reading();
    g_reading.open = true;
  }
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (C_parts_dwghtvol(PARTS_VOL_KIND | PARTS_VOL_LOCAL_KINDS, request.volume, data, detail) != PARTS_OK)
    return PARTS_VOLUME_REFUSED;
  // The extra zero byte ends each name even when all 4 or 6 characters are used.
  char group[5] = {}, user[7] = {};
  std::memcpy(group, request.library.group, 4);
  std::memcpy(user, request.library.user, 6);
  if (C_parts_ckdwgprv(0, request.volume, group, user) != PARTS_OK) return kPrivilegeRefused;

  if (request.operation == 9) {
    end_reading();
    return 0;
  }
  if (request.source == 2) {
    if (request.operation == 1) {
      char name[21] = {};
      if (request.drawing) std::memcpy(name, request.drawing, strnlen(request.drawing, 20));
      int32_t count = 0;
      int32_t rc = C_parts_aplextrc(1, 0, data, detail, group, user, name, &g_reading.file, g_reading.name, &count);
      if (rc != PARTS_OK) {
        end_reading();
        // Only kNoData and PARTS_SYSF_BAD pass through; any other failure is reported as kNoData.
        return rc == kNoData || rc == PARTS_SYSF_BAD ? rc : kNoData;
      }
      g_reading.ready = true;
      return 0;
    }
    if (!g_reading.ready) return kNoData;
    int32_t count = 0;
    int32_t rc = parts_items_workfile(g_reading.file, request.first, request.last, &count);
    // A bad work file ends the reading, so a new start is needed. Any other failure returns 0 with
    // a count of 0 and keeps the reading open.
    if (rc == PARTS_SYSF_BAD) {
      end_reading();
      return rc;
    }
    if (rc != 0) return 0;
    for (int32_t i = 0; i < filled_items(); ++i) {
      // List items count from 1, the caller's arrays from 0. Either array may be null, but one
      // that is given must have room for the whole page.
      const ListItem& item = *parts_list_item(i + 1);
      if (request.elements) request.elements[i] = item.element;
      if (request.records) put_record(request.records, i, item, false);
    }
    if (request.count) *request.count = count;
    return 0;
  }
  // Source 3.
  if (request.operation == 1) {
    g_reading.ready = true;
    return 0;
  }
  if (!g_reading.ready) return kNotOpen;
  int32_t count = 0;
  // A failed registry page also returns 0, with the count still 0.
  if (parts_items_registry(request.volume, request.library, request.first, request.last, &count) != 0) return 0;
  for (int32_t i = 0; i < filled_items(); ++i)
    if (request.records) put_record(request.records, i, *parts_list_item(i + 1), true);
  if (request.count) *request.count = count;
  return 0;
}

}  // extern "C"
