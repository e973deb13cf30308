// The about box and the bulletin board: two small windows of the toolkit
// resource file "qvlogo" (window 1 the about box: 1 picture canvas, 2 close
// button, 3 title label, 4 version label, 5 the caller's value; window 2
// the bulletin board: 1 picture canvas; strings 5 and 6 frame the product
// text in the about box's title).  Pictures are Windows bitmap files in the
// first directory of the setting QVRESOURCE.
#ifndef TARVEX_IDMSYS_SYS_ABOUT_BOX_H
#define TARVEX_IDMSYS_SYS_ABOUT_BOX_H

#include "platform/uikit/uikit.h"

extern "C" {

// Sets the toolkit's resource search path (QVRESOURCE, else ".;.\%L"),
// loads "qvlogo" and makes the attribute packet.  0, or 1 when any of
// these fails (the resource file is unloaded again).
int LOGO_logo_InitEnv(void);
// Unloads the resource file and destroys the attribute packet; 0.
int LOGO_logo_ExitEnv(void);

// Shows the picture <name>.bmp centred for a moment (an alarm of 1000
// closes the window).  0 shown, 1 when the picture cannot be read.
int LOGO_logo_DisplayBBoard(const char* name);

// Shows the about box over parent: the picture velta.bmp (when it can be
// read), the title, "Velta", the version line
// "<product>  V<v>R<r>M<m>  yy-mm-dd" (without M<m> when it is 0) and the
// caller's value.  0.
int LOGO_logo_DisplayAbout(UiObject* parent, const char* product, const char* value);

}  // extern "C"

#endif
