/*
 * Runs the thumbnail-grid drawing selection on a single global state. The entry copies the
 * caller's location, criteria and options in, opens the grid, lists the directory and copies the
 * three back when the result is 1. The grid functions handle picks and closing, while the handlers
 * here change the location or the pattern and then list again. During a run criteria.name carries
 * the extension; cell names do not, and get it when a chosen cell is written to the selection.
 */
#include "idmsys/mqvd/drawing_preview_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/location_parse.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/directory_dialog.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/preview_grid.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/thumbnails.h"

namespace {

constexpr int kQvdpvNoHost = 200;  // message of a host without a path volume

// The handlers ignore their client pointer and work on this state directly, so a second dialog
// started during a run would overwrite the first.
struct QvdpvState {
  IdmModelSC location{};
  IdmSearchCriteria criteria{};
  MqvdDrawingSelOptions options{};
  std::string extension;
  mqvd::PreviewGrid grid;
};

QvdpvState g_qvdpv;

UiObject* qvdpv_obj(int n) { return mqvd::grid_object(g_qvdpv.grid, n); }

// A typed "A*" with the extension ".dwg" becomes "A*.dwg". A text too long for the field is cut,
// and the extension is lost first.
void qvdpv_pattern_with_ext(const std::string& text) {
  std::snprintf(g_qvdpv.criteria.name, sizeof g_qvdpv.criteria.name, "%s%s", text.c_str(),
                g_qvdpv.extension.c_str());
}

bool qvdpv_relist() { return mqvd::grid_relist(&g_qvdpv.grid); }

// The cell's drawing written at the cursor as a record of the buffer's
// type, with the location and the extension.
bool qvdpv_write_cell(IdmMemArray* cursor, int type, int position) {
  // The XC record gives room for either type; for IDM_REC_SC the code relies on sc lying at its
  // start.
  IdmModelXC rec{};
  if ((type != IDM_REC_SC && type != IDM_REC_XC) || !mqvd_pvlist_getname(g_qvdpv.grid.cells, position, type, &rec))
    return false;
  IdmModelSC* sc = &rec.sc;
  sc->vol = g_qvdpv.location.vol;
  std::memcpy(sc->path, g_qvdpv.location.path, sizeof sc->path);
  // Measuring up to size - 1 keeps the remaining room at 1 or more, so snprintf can still write
  // its terminator.
  const size_t len = strnlen(sc->name, sizeof sc->name - 1);
  std::snprintf(sc->name + len, sizeof sc->name - len, "%s", g_qvdpv.extension.c_str());
  return (type == IDM_REC_SC ? IDM_idm_memarray_writesc(cursor, sc, 1) : IDM_idm_memarray_writexc(cursor, &rec, 1)) ==
         1;
}

}  // namespace

extern "C" {

int mqvd_qvdselpv_relist(void*) { return qvdpv_relist() ? 1 : 0; }

void mqvd_qvdselpv_ok(UiObject*, UiEvent*, void*) { mqvd::grid_ok(&g_qvdpv.grid); }

void mqvd_qvdselpv_cancel(UiObject*, UiEvent*, void*) { mqvd::grid_close(&g_qvdpv.grid, 0); }

void mqvd_qvdselpv_pick(UiObject*, UiEvent* ev, void*) { mqvd::grid_pick(&g_qvdpv.grid, ev); }

void mqvd_qvdselpv_dirbutton(UiObject*, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  MqvdDirselOptions dir{};
  dir.words[0] = s.options.words[4];
  // The directory dialog works on a copy, so a cancel leaves the listed location as it is.
  IdmModelSC copy = s.location;
  if (MQVD_mqvd_dirsel(&dir, &copy) != 1) return;
  s.location = copy;
  mqvd_label_hostpath(qvdpv_obj(MQVD_QVDSELPV_LOCATION), &s.location);
  qvdpv_relist();
}

void mqvd_qvdselpv_location(UiObject* field, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  char host[IDM_PARSE_HOST_SIZE] = {}, dir[IDM_PARSE_DIR_SIZE] = {};
  // An empty or unreadable entry puts the current location back into the field and lists nothing.
  if (typed == nullptr || typed[0] == '\0' || idm_parse_hostdir(typed, host, dir) != 1) {
    mqvd_label_hostpath(field, &s.location);
    return;
  }
  IdmModelSC copy = s.location;
  if (host[0] != '\0') {
    const int vol = CFU_osut_getdrv(host);
    // Leaving here, before s.location is assigned, keeps the old location when the host has no
    // volume.
    if (vol == 0) {
      mqvd_msg_show(mqvd_msg_from_idm(kQvdpvNoHost), s.grid.window);
      return;
    }
    copy.vol = static_cast<uint8_t>(vol);
  }
  // An entry without a directory changes the volume alone. The whole field is cleared first
  // because qvdpv_write_cell copies all its bytes into the records.
  if (dir[0] != '\0') {
    std::memset(copy.path, 0, sizeof copy.path);
    std::snprintf(copy.path, sizeof copy.path, "%s", dir);
  }
  s.location = copy;
  qvdpv_relist();
}

void mqvd_qvdselpv_pattern(UiObject* field, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  const std::string text = mqvd_pattern_typed(field, &s.criteria);
  qvdpv_pattern_with_ext(text);
  mqvd::grid_criteria_state(s.grid);
  // The typed text is compared without the extension, since the cell names do not carry it yet.
  if (qvdpv_relist()) mqvd::grid_take_sole(&s.grid, text.c_str(), text.size());
}

void mqvd_qvdselpv_criteria(UiObject*, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  if (MQVD_mqvd1_search_dialog(1, &s.criteria) != 1) return;
  qvdpv_pattern_with_ext(std::string(s.criteria.name, strnlen(s.criteria.name, sizeof s.criteria.name)));
  mqvd_label_filepattern(qvdpv_obj(MQVD_QVDSELPV_PATTERN), &s.criteria);
  mqvd::grid_criteria_state(s.grid);
  qvdpv_relist();
}

// The handlers are the exported ones, so that a caller can drive them.
constexpr mqvd::GridSpec kQvdpvSpec = {
    MQVD_QVDSELPV_WINDOW, IDM_REC_XC, MQVD_QVDSELPV_COUNT, MQVD_QVDSELPV_CRITERIA_STATE, MQVD_QVDSELPV_HELP, 11,
    qvdpv_write_cell,
    {{MQVD_QVDSELPV_OK, mqvd_qvdselpv_ok},
     {MQVD_QVDSELPV_CANCEL, mqvd_qvdselpv_cancel},
     {MQVD_QVDSELPV_CELLS, mqvd_qvdselpv_pick},
     {MQVD_QVDSELPV_DIRECTORY, mqvd_qvdselpv_dirbutton},
     {MQVD_QVDSELPV_LOCATION, mqvd_qvdselpv_location},
     {MQVD_QVDSELPV_PATTERN, mqvd_qvdselpv_pattern},
     {MQVD_QVDSELPV_CRITERIA, mqvd_qvdselpv_criteria}}};

int MQVD_mqvd_qvdselpv(MqvdDrawingSelOptions* options, IdmModelSC* location, IdmSearchCriteria* criteria,
                       MqvdSelCallback, IdmMem* selection) {
  if (options == nullptr || location == nullptr || criteria == nullptr || selection == nullptr) return 0;
  // Drops everything left from the last run; a call refused for a null argument does not get this
  // far.
  g_qvdpv = QvdpvState{};
  QvdpvState& s = g_qvdpv;
  mqvd::PreviewGrid& g = s.grid;
  s.extension.assign(options->extension, strnlen(options->extension, sizeof options->extension - 1));
  s.options = *options;
  const bool locatable = options->words[4] != 0 || options->words[5] != 0;
  // Location and criteria are still blank when their addresses are passed; both are filled below,
  // before the first listing.
  if (!mqvd::open_grid(&g, kQvdpvSpec, s.options.words, &s.location, &s.criteria, s.extension.c_str(), selection, &s,
                       locatable, (options->words[1] & 2) ? 0 : 2))
    return 0;

  mqvd_win_open(MQVD_QVDSELPV_WINDOW, g.window);

  s.location = *location;
  s.criteria = *criteria;
  s.options.words[11] = std::max(s.options.words[11], 1);
  // Without a name criterion the pattern is "*", so the name limits the listing by the extension
  // alone.
  qvdpv_pattern_with_ext((s.criteria.options & IDM_SEARCH_NAME)
                             ? std::string(s.criteria.name, strnlen(s.criteria.name, sizeof s.criteria.name))
                             : std::string("*"));
  mqvd_label_hostpath(qvdpv_obj(MQVD_QVDSELPV_LOCATION), &s.location);
  mqvd_label_filepattern(qvdpv_obj(MQVD_QVDSELPV_PATTERN), &s.criteria);
  mqvd::grid_criteria_state(g);
  // Shows ".dwg" as "dwg". The empty case is tested first, as c_str() + 1 would point past the
  // terminator.
  UI_uiapi_VaSetValues(qvdpv_obj(MQVD_QVDSELPV_EXTENSION), UI_ATTR_LABEL,
                       s.extension.empty() ? "" : s.extension.c_str() + 1, 0);

  if (qvdpv_relist()) mqvd::grid_restore_view(g);

  mqvd::grid_run(&g);
  // Has to come before the copy back, so that the caller gets the name pattern without the
  // extension.
  mqvd_pattern_returned(&s.criteria);
  if (g.result == 1) {
    *location = s.location;
    *criteria = s.criteria;
    *options = s.options;
  }
  return mqvd::grid_end(&g);
}

}  // extern "C"
