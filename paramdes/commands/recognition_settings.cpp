// The recognition tolerances: their defaults, written once a program run,
// their scaling to model units around a run, and the settings window 48.
#include "paramdes/commands/recognition_settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr double kRsDefaultTolerance = 0.001;
constexpr int32_t kRsAllKinds = 0xFFF;
// Sets the bits of all three rows in kRsOptions: 0x7 + 0x10 + 0x100 = 0x117.
constexpr int32_t kRsDefaultOptions = 0x117;
constexpr double kRsDegrees = 57.29577951308232;
constexpr double kRsRadians = 0.0174532925199433;
// Just under 45 degrees, so an entry of 45 itself is refused.
constexpr double kRsLargestAngle = 44.999999;
constexpr int32_t kRsWindow = 48;
constexpr int32_t kRsMenu = 6;
constexpr int32_t kRsItem = 10;
constexpr int32_t kRsOk = 37, kRsCancel = 38, kRsDefaults = 39;
constexpr int32_t kRsMsgWait = 327, kRsMsgRefused = 386;

// A toggle may own several bits. Button 17 switches the four bits of 0xF00 together and shows as
// pressed if at least one is set.
struct RsToggle {
  int32_t bits, button;
};
constexpr RsToggle kRsToggles[] = {{0x1, 8},    {0x2, 10},  {0x4, 12},  {0x8, 15}, {0xF00, 17},
                                   {0x40, 22}, {0x10, 23}, {0x80, 25}, {0x20, 26}};

// A pair of buttons for one option. Both can be used only while kinds has a bit of needed; on sets
// the whole of bits and off clears it.
struct RsOption {
  int32_t bits, needed, on, off;
};
constexpr RsOption kRsOptions[] = {{0x7, 0x4, 31, 32}, {0x10, 0x8, 33, 34}, {0x100, 0x20, 35, 36}};

// A field is enabled while at least one of its kinds is chosen, so field 11 (0x6) stays open with
// either 0x2 or 0x4. Angle rows are stored in radians and shown in degrees.
struct RsField {
  int32_t kinds, field;
  bool angle;
  double PdtolerBlock::*value;
};
constexpr RsField kRsFields[] = {
    {0x1, 9, false, &PdtolerBlock::tol_vertex},           {0x6, 11, false, &PdtolerBlock::tol_point},
    {0x4, 13, false, &PdtolerBlock::tol_line_offset},     {0x4, 14, true, &PdtolerBlock::tol_line_angle},
    {0x8, 16, false, &PdtolerBlock::tol_tangent},         {0x50, 24, true, &PdtolerBlock::tol_parallel},
    {0xA0, 27, true, &PdtolerBlock::tol_perpendicular},   {0xF00, 18, false, &PdtolerBlock::tol_dim_position},
    {0xF00, 19, true, &PdtolerBlock::tol_dim_direction},  {0xF00, 20, false, &PdtolerBlock::tol_dim_length},
    {0xF00, 21, true, &PdtolerBlock::tol_dim_angle},
};
constexpr size_t kRsFieldCount = sizeof(kRsFields) / sizeof(kRsFields[0]);
constexpr size_t kRsOptionCount = sizeof(kRsOptions) / sizeof(kRsOptions[0]);

// The window's working copy of PDTOLER and the enabled states of its rows,
// rebuilt each time the window opens.
PdtolerBlock g_rs_work;
int32_t g_rs_option_state[kRsOptionCount];
// The state last sent to the window for each field. It saves repeated calls, and fkpd_tol_defaults
// reads it to tell which rows are open.
int32_t g_rs_field_state[kRsFieldCount];

// The length tolerances scaled for a run, and their values in view units.
constexpr double PdtolerBlock::*kRsScaled[] = {&PdtolerBlock::tol_vertex,      &PdtolerBlock::tol_point,
                                               &PdtolerBlock::tol_line_offset, &PdtolerBlock::tol_tangent,
                                               &PdtolerBlock::tol_dim_position, &PdtolerBlock::tol_dim_length};
double g_rs_saved[sizeof(kRsScaled) / sizeof(kRsScaled[0])];

// Writes a row's stored value into its field, in degrees for an angle row.
void rs_show_row(const RsField& row) {
  // Reads the working copy, not PDTOLER, so a caller has to refresh g_rs_work before showing a
  // row.
  double v = g_rs_work.*row.value;
  if (row.angle) v *= kRsDegrees;
  char text[64];
  fkpd_tol_format(v, text);
  DLM_pop_SetKeyinText(kRsWindow, row.field, text);
}

}  // namespace

extern "C" {

// The flag makes later calls do nothing, which keeps settings changed since the first one. Lengths
// and angles get the same 0.001, so an angle row shows 0.057296 degrees.
int32_t fkpd_tol_init(void) {
  if (PDTOLER.initialised != 0) return 0;
  for (double* t : {&PDTOLER.tol_vertex, &PDTOLER.tol_point, &PDTOLER.tol_line_offset, &PDTOLER.tol_line_angle,
                    &PDTOLER.tol_tangent, &PDTOLER.tol_parallel, &PDTOLER.tol_perpendicular, &PDTOLER.tol_base,
                    &PDTOLER.tol_dim_position, &PDTOLER.tol_dim_direction, &PDTOLER.tol_dim_length,
                    &PDTOLER.tol_dim_angle})
    *t = kRsDefaultTolerance;
  PDTOLER.kinds = kRsAllKinds;
  PDTOLER.options = kRsDefaultOptions;
  PDTOLER.initialised = 1;
  return 0;
}

void fkpd_auto_tolscale(int32_t mode) {
  size_t i = 0;
  if (mode == 0) {
    // The factor axis[4] starts at 1, so the tolerances stay as they are if the query does not
    // fill it in.
    double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    int32_t view = 0;
    C_meqry_getax(&view, axis);
    for (auto field : kRsScaled) {
      g_rs_saved[i++] = PDTOLER.*field;
      PDTOLER.*field *= axis[4];
    }
  } else {
    for (auto field : kRsScaled) PDTOLER.*field = g_rs_saved[i++];
  }
}

// Writes at most 32 characters including the terminator, so text must have that room. Both limits
// are exclusive: 0.0001 itself takes the exponent form and gives 1.000000E-4. Negative values take
// that form too.
int32_t fkpd_tol_format(double value, char* text) {
  if (value > 0.0001 && value < 1000000.0) return std::snprintf(text, 32, "%f", value);
  if (value == 0.0) return std::snprintf(text, 32, "0.000000");
  char raw[64];
  std::snprintf(raw, sizeof raw, "%e", value);
  // "1.000000e-05" -> "1.000000E-5", "2.000000e+06" -> "2.000000E6".
  char* e = std::strchr(raw, 'e');
  // Infinity and NaN print without an exponent and are passed on unchanged.
  if (!e) return std::snprintf(text, 32, "%s", raw);
  *e = '\0';
  const char* exp = e + 1;
  bool negative = *exp == '-';
  // A plus sign is dropped and a minus is written again below. Leading zeros go too, but the last
  // digit stays, so e+00 becomes E0.
  if (*exp == '+' || *exp == '-') ++exp;
  while (*exp == '0' && exp[1] != '\0') ++exp;
  return std::snprintf(text, 32, "%sE%s%s", raw, negative ? "-" : "", exp);
}

// Writes out only on success, so after -1 the caller still has its old value. An angle must lie
// between 0 and 44.999999 degrees and comes back in radians: 30 gives about 0.5236. The
// comparisons are phrased so that NaN is refused as well.
int32_t fkpd_tol_read(int32_t field, int32_t angle, double* out) {
  double v = 0.0;
  if (angle) {
    double radians = 0.0, degrees = 0.0;
    int32_t dms[3] = {};  // degrees, minutes, seconds
    if (DLM_pop_GetKeyinAngle(kRsWindow, field, &radians, &degrees, dms) != 0) return -1;
    if (!(degrees >= 0.0 && degrees <= kRsLargestAngle)) return -1;
    v = degrees * kRsRadians;
  } else {
    if (DLM_pop_GetKeyinValue(kRsWindow, field, &v) != 0 || !(v >= 0.0)) return -1;
  }
  *out = v;
  return 0;
}

void fkpd_tol_enablefields(void) {
  for (size_t i = 0; i < kRsFieldCount; ++i) {
    bool on = (PDTOLER.kinds & kRsFields[i].kinds) != 0;
    if (!on && g_rs_field_state[i] != 0) {
      DLM_pop_SetEnabledFlag(kRsWindow, kRsFields[i].field, 0);
      g_rs_field_state[i] = 0;
    } else if (on && g_rs_field_state[i] != 1) {
      DLM_pop_SetEnabledFlag(kRsWindow, kRsFields[i].field, 1);
      g_rs_field_state[i] = 1;
    }
  }
}

// Opens every field first, so that the window and the recorded states agree whatever was left from
// before; fkpd_tol_enablefields then only has to close the rows whose kinds are off.
void fkpd_tol_showvalues(void) {
  g_rs_work = PDTOLER;
  for (size_t i = 0; i < kRsFieldCount; ++i) {
    g_rs_field_state[i] = 1;
    DLM_pop_SetEnabledFlag(kRsWindow, kRsFields[i].field, 1);
    rs_show_row(kRsFields[i]);
  }
  fkpd_tol_enablefields();
}

void fkpd_tol_showbuttons(void) {
  for (const RsToggle& t : kRsToggles) DLM_pop_SetButtonFlag(kRsWindow, t.button, (PDTOLER.kinds & t.bits) != 0);
  for (size_t i = 0; i < kRsOptionCount; ++i) {
    const RsOption& o = kRsOptions[i];
    DLM_pop_SetButtonFlag(kRsWindow, (PDTOLER.options & o.bits) != 0 ? o.on : o.off, 1);
    // The window keeps its objects' flags from its last opening.
    int32_t usable = (PDTOLER.kinds & o.needed) != 0 ? 1 : 0;
    DLM_pop_SetEnabledFlag(kRsWindow, o.on, usable);
    DLM_pop_SetEnabledFlag(kRsWindow, o.off, usable);
    g_rs_option_state[i] = usable;
  }
}

// Applies a button to PDTOLER at once and returns 1 if the button belongs to a table, otherwise 0.
// A toggle also updates the option pairs that depend on it: releasing button 15 clears 0x8 and
// disables 33 and 34. The fields are left to the caller, which runs fkpd_tol_enablefields next.
int32_t fkpd_tol_button(int32_t object) {
  for (const RsToggle& t : kRsToggles) {
    if (t.button != object) continue;
    if (DLM_pop_GetButtonFlag(kRsWindow, object) == 1)
      PDTOLER.kinds |= t.bits;
    else if ((PDTOLER.kinds & t.bits) != 0)
      PDTOLER.kinds &= ~t.bits;
    for (size_t i = 0; i < kRsOptionCount; ++i) {
      const RsOption& o = kRsOptions[i];
      int32_t usable = (PDTOLER.kinds & o.needed) != 0 ? 1 : 0;
      if (usable == g_rs_option_state[i]) continue;
      DLM_pop_SetEnabledFlag(kRsWindow, o.on, usable);
      DLM_pop_SetEnabledFlag(kRsWindow, o.off, usable);
      g_rs_option_state[i] = usable;
    }
    break;
  }
  for (const RsOption& o : kRsOptions) {
    if (object == o.on) {
      PDTOLER.options |= o.bits;
      return 1;
    }
    if (object == o.off) {
      if ((PDTOLER.options & o.bits) != 0) PDTOLER.options &= ~o.bits;
      return 1;
    }
  }
  for (const RsToggle& t : kRsToggles)
    if (t.button == object) return 1;
  return 0;
}

// On a refused entry the stored value stays, and showing the row again replaces the typed text
// with it. An accepted entry is rewritten in the standard format in the same way.
int32_t fkpd_tol_keyin(int32_t field) {
  g_rs_work = PDTOLER;
  const RsField* row = nullptr;
  for (const RsField& r : kRsFields)
    if (r.field == field) row = &r;
  if (!row) return 0;
  double v = 0.0;
  if (fkpd_tol_read(field, row->angle, &v) != 0)
    DLM_msg_pcmsg(kRsMsgRefused);
  else
    g_rs_work.*row->value = v;
  PDTOLER = g_rs_work;
  rs_show_row(*row);
  return 0;
}

void fkpd_tol_defaults(void) {
  g_rs_work = PDTOLER;
  for (size_t i = 0; i < kRsFieldCount; ++i) {
    // Closed rows keep their values; only the rows that are open take tol_base.
    if (g_rs_field_state[i] != 1) continue;
    g_rs_work.*kRsFields[i].value = g_rs_work.tol_base;
    rs_show_row(kRsFields[i]);
  }
  PDTOLER = g_rs_work;
}

// Reads the fields once more, closed ones included, so text without a keyed event of its own is
// taken too. A field that cannot be read keeps its stored value, without a message.
void fkpd_tol_accept(void) {
  g_rs_work = PDTOLER;
  for (const RsField& r : kRsFields) {
    double v = 0.0;
    if (fkpd_tol_read(r.field, r.angle, &v) == 0) g_rs_work.*r.value = v;
  }
  PDTOLER = g_rs_work;
}

// Changes go straight into PDTOLER while the window is open, so the backup is what cancelling
// restores. OK and Cancel both return 0; leaving in another way returns the attention that ended
// it.
int32_t fkpd_autotol(void) {
  const PdtolerBlock backup = PDTOLER;
  DLM_menu_setid(kRsMenu);
  DLM_pop_MakeWindow(kRsWindow);
  DLM_pop_DisplayWindow(kRsWindow);
  fkpd_tol_showvalues();
  fkpd_tol_showbuttons();
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  int32_t result = 0;
  for (bool done = false; !done;) {
    DLM_msg_pcmsg(kRsMsgWait);
    int32_t attn = 0;
    DLM_attn_attn(DLM_MASK_WINDOW, &attn);
    DLM_msg_clrlin(3);
    if (attn != DLM_ATTN_WINDOW) {
      // Whatever leaves the window, or picks its item again, drops the changes.
      PDTOLER = backup;
      int32_t group = 0, item = 0;
      if (attn == DLM_ATTN_MENU) DLM_attn_mnuslt(&group, &item);
      // Picking the window's own item again does not close it: the rows are redrawn from the
      // restored values and the loop goes on.
      if (attn == DLM_ATTN_MENU && item == kRsItem) {
        fkpd_tol_showvalues();
        fkpd_tol_showbuttons();
        continue;
      }
      result = attn;
      break;
    }
    int32_t window = 0, object = 0, record[3] = {};
    int32_t code = DLM_pop_QryEventType(&window, &object, record);
    if (window != kRsWindow) continue;
    if (record[0] == DLM_KIND_BUTTON) {
      if (object == kRsOk) {
        fkpd_tol_accept();
        done = true;
      } else if (object == kRsCancel) {
        PDTOLER = backup;
        done = true;
      } else if (object == kRsDefaults) {
        fkpd_tol_defaults();
      } else {
        fkpd_tol_button(object);
        fkpd_tol_enablefields();
      }
    } else if (record[0] == DLM_KIND_KEYIN && code == DLM_EVENT_KEYED) {
      fkpd_tol_keyin(object);
    }
  }
  DLM_pop_CloseWindow(kRsWindow);
  return result;
}

}  // extern "C"
