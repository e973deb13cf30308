// Text utilities of the data manager.  Texts are zero-terminated byte
// strings that may hold Shift-JIS: a byte 0x81 to 0x9F or 0xE0 to 0xFC
// begins a double-byte character (that byte and the next), which the
// functions that speak of double-byte characters pass over whole.  All work
// in place unless said otherwise; none touches the last error or prints.
#ifndef TARVEX_IDMSYS_IDM_IDM_STRINGS_H
#define TARVEX_IDMSYS_IDM_IDM_STRINGS_H

extern "C" {

// Copies the source up to its first stop character (or its end) and
// terminates the copy; the number of characters copied.
int IDM_idm1_idmstr_strccpy(char* destination, const char* source, int stop);

// Upper-cases the single-byte letters; a lead byte that ends the text ends
// the conversion.  Answers the text.
char* IDM_idm1_idmstr_strupr(char* text);

// Replaces every old character by the new one; answers the text.
char* IDM_idm1_idmstr_replace(char* text, int old_char, int new_char);

// Removes every occurrence of the character, closing up the rest; a text of
// 256 characters or more is left unchanged.  Answers the text.
char* IDM_idm1_idmstr_remove(char* text, int character);

// 1 when the first n bytes end inside a double-byte character (its lead
// byte is byte n - 1, walking characters from the start), else 0.
int IDM_idm1_idmstr_chkduble(const char* text, int n);

// Index of the first byte equal to the character, or -1.
int IDM_idm1_idmstr_chrsearch(const char* text, int character);

// The display and stored codes are the same on this platform: both copy the
// text unchanged and answer the destination.
char* IDM_idm1_idmstr_sjtoeuc(char* destination, const char* source);
char* IDM_idm1_idmstr_euctosj(char* destination, const char* source);

// 1 when a text of two or more bytes holds a lead byte, else 0.
int IDM_idm1_idmstr_chk2byte(const char* text);

// The repair before a model text or name is shown or sent: upper-cases the
// single-byte letters and turns a double-byte character cut by a fixed
// field into a blank (the last lead byte, when it is the last byte or is
// followed only by a blank).  Texts shorter than two bytes stay.  Answers 1.
int idm_str_upper_cut(char* text);

// 1 when the text has at least n characters and its first n are not all
// blanks, else 0.
int idm_str_filled(const char* text, int n);

// Blank strippers.  A: removes every blank, answers the new length.  F: ends
// the text at its first blank; 1 when there was one, else 0.  B: removes the
// trailing blanks of a text that holds a non-blank; 1 when it removed any,
// else 0.
int IDM_idm1_strblnks_Strip_BlanksA(char* text);
int IDM_idm1_strblnks_Strip_BlanksF(char* text);
int IDM_idm1_strblnks_Strip_BlanksB(char* text);

// The report prefix of a server model record (type 1 or 2):
// "%-4.4s %-4.4s %-6.6s %-20.20s  " of the volume name, group, user and
// model name, a missing one shown as a single blank; 40 bytes of out with
// the terminator.  Another type leaves out untouched.  Answers out.
char* IDM_idm1_idmstr_msgformat(int type, void* rec, char* out);

}  // extern "C"

#endif
