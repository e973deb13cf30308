// The button loop of the operating dialogs: the models walked from the one
// shown (one model, or all remaining ones with Cancel seen between them),
// and a model skipped.
#ifndef TARVEX_IDMSYS_MQVD_OPERATING_WALK_H
#define TARVEX_IDMSYS_MQVD_OPERATING_WALK_H

#include "idmsys/mqvd/dialog_frame.h"

namespace mqvd {

// One model's step: 0, or its code (2 when the operator stopped at the
// retry question, kWalkRefused when the model was refused before anything
// was done to it).
using ModelStep = int (*)(const IdmModelS& model, void* data);
constexpr int kWalkRefused = -1;
// What a step returns for a model it cannot hold in a buffer: the model's
// report entry written with the code, and the code.
int unheld_model(const IdmModelS& model, int code);
// A check of the shown model before its section header: false refuses it.
using ModelCheck = bool (*)(const IdmModelS& model, void* data);

// Writes the section header of the kind once, applies the step to the
// shown model and shows the next (with its name in the name field, when
// the dialog has one); with all the toolkit's pending events are let
// through after each model and the walk goes on until the last model,
// *stopped (set by Cancel) or a step code of 2, the dialog closed at the
// end of the selection and after code 2.  Sets the result word to 1; a
// model refused by the check or the step ends the walk with result 0 and
// false.
bool walk_models(OperatingContext* ctx, bool all, int header_kind, const bool* stopped, ModelStep step, void* data,
                 ModelCheck check = nullptr);
// walk_models with the dialog's controls switched off by `enable` while
// All walks, *stopped cleared and the window brought up to date first.
// Switching them on again is the caller's (a refusal may have done it).
bool walk_with_controls_off(OperatingContext* ctx, bool all, int header_kind, bool* stopped, void (*enable)(int on),
                            ModelStep step, void* data = nullptr, ModelCheck check = nullptr);
// Writes the header once and the shown model's entry with code 144 (a
// client record gets none), sets the result word and shows the next model
// (closing after the last).
void skip_model(OperatingContext* ctx, int header_kind);

// The buttons of a dialog that walks the models: This model, All, Skip,
// Cancel and the selection of a destination (0 for a dialog without one).
struct WalkButtons {
  int one, all, skip, cancel, select;
};
// Opens the dialog as open_operating does, with its walk buttons handled
// by `handler`.
bool open_walking(OperatingContext* ctx, int window_number, const WalkButtons& buttons, UiEventHandler handler,
                  int help_object, int label_object, IdmMem* selection, const char* report, int record_type,
                  int name_field_object = 0,
                  int (*show)(UiObject* label, UiObject* name_field, IdmMemArray* selection) = nullptr);
// A press of one of them: one model or all remaining ones walked by
// `walk`, Skip with the choice read first by `read_choice` (when the
// dialog has one), Cancel closing the dialog and stopping a walk under
// way, the destination's selection by `select`.  False when the object is
// none of the buttons.
bool press_walk_button(OperatingContext* op, UiObject* object, const WalkButtons& buttons, int header_kind,
                       bool* stopped, void (*walk)(bool all), void (*read_choice)() = nullptr,
                       void (*select)() = nullptr);

// The replacement choice of three toggles (keep, replace, overwrite): the
// number (1 to 3) of the last one that is on, `current` when none is.
int read_choice(UiObject* window, const int (&toggles)[3], int current);

// Asks the question of the messages (its number) before All walks the
// remaining models: true when the operator answered yes.
bool ask_all(UiObject* window, int question);

// 0 when the volume is in the data manager's list of volumes of the record
// type (1 server volumes, 3 client volumes), else the code of the message: 200, 140
// or the data manager's error.
int volume_listed(int vol, int record_type);

}  // namespace mqvd

#endif
