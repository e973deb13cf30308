// The program catalogue window and the program list window.
//
// The catalogue is a text file, named in QVFILE, that lists program file
// paths one a line.  Pop-up window 53 shows it in list 1 and a preview of
// the picked program in list 2; its object 5 runs the picked program and
// is enabled only while the preview could be read, object 6 closes it.
// Pop-up window 54 shows the lines of the loaded program in list 1.
#ifndef TARVEX_PARAMDES_BINDING_PROGRAM_WINDOWS_H
#define TARVEX_PARAMDES_BINDING_PROGRAM_WINDOWS_H

extern "C" {

enum {
  kProgPathMax = 252,        // characters of a program or catalogue path
  kProgCatalogueWindow = 53,
  kProgListWindow = 54,
  kProgCatalogueShown = 49,  // characters of a catalogue line shown
  kProgPreviewShown = 80,    // characters of a preview line shown
};

// Result of fkpd_prog_catevent: the caller runs the picked program.
enum { PROG_CAT_RUN = 4 };

// The catalogue path (QVFILE byte 1184) into path, which holds
// kProgPathMax + 1 bytes: 1 when none is configured, else 0.
int fkpd_prog_catpath(char* path);
// Builds and shows the catalogue window: 0 and the window number, or -1
// when no catalogue is configured or it cannot be opened.
int fkpd_prog_catwin(int* window);
// Handles one event of the catalogue window, by the object and the object
// kind DLM_pop_QryEventType reported: 0, or PROG_CAT_RUN.  A pick of the
// catalogue list puts the picked path into path (kProgPathMax + 1 bytes)
// and previews it; the close button closes the window, clears *window and
// sets *done to 1.
int fkpd_prog_catevent(int* window, int object, int kind, int* done, char* path);
// Fills list 2 of the catalogue window with the program's lines: 0, or -1
// when the file cannot be opened.
int fkpd_prog_preview(const char* path);
// Builds and shows the program list window with the given label, listing
// the loaded program (the caller has set the read-from-memory flag of
// PDFILE) in lines of at most `length` characters: 0 and the window number,
// or the failure of DLM_pop_MakeWindow.
int fkpd_prog_listwin(const char* label, int length, int* window);

}  // extern "C"

#endif
