// qvtcpt41: the transport library of the drawing-file service.  idmsys
// loads it by name and binds each procedure below by its name; the
// declarations give the argument lists both sides agree on.
//
// Conventions: a drawing on a server volume is named by five texts, its
// address: host, volume directory, group (up to 4 characters), user (up
// to 6) and model name (up to 40); trailing blanks are not part of a name.
// A drawing file in an operating-system directory is named by host,
// directory and file name.  Integers are 32-bit; an argument typed
// int16_t* is a 16-bit cell that the procedure reads or writes.  Results
// are DwgServiceCode values (0 for success), except the registry family
// (_C_RPR*), which answers with counts and negative codes.  Every result
// is read as a signed 16-bit number, except those of the read and write
// procedures (_C_DWG07B/C, _C_DWGC07B/C, _C_GFL01B/C).
#ifndef TARVEX_PLATFORM_QVTCPT41_QVTCPT41_H
#define TARVEX_PLATFORM_QVTCPT41_QVTCPT41_H

#include <cstdint>

// Every procedure is exported from the library, whatever the visibility
// the library is built with.
#pragma GCC visibility push(default)
extern "C" {

// Records passed by value to the transfers to and from GX servers.
struct QvGxRecord {
  uint8_t bytes[6464];
};
struct QvIrRecord {
  uint8_t bytes[76];
};
static_assert(sizeof(QvGxRecord) == 6464 && sizeof(QvIrRecord) == 76);

typedef const char* QvText;

// Drawings on server volumes.
int32_t _C_DWG01(QvText host, QvText dir, QvText group, QvText user, QvText pattern,
                 int32_t sort, int32_t text_word, int32_t* first, int32_t* last,
                 int32_t* count, void* records);
int32_t _C_DWG02(QvText host, QvText dir, QvText group, QvText user, QvText name, void* text_out);
int32_t _C_DWG03(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int32_t option, int16_t* times6);
int32_t _C_DWG04(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t mode);
int32_t _C_DWG05(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int32_t operation, void* record, void* record2);
int32_t _C_DWG06(QvText host, QvText dir, QvText group, QvText user, QvText old_name,
                 QvText new_name, int32_t mode, void* record);
int32_t _C_DWG07A(QvText host, QvText dir, QvText group, QvText user, QvText name,
                  int32_t mode, QvText kind, int32_t one, int32_t size, int32_t* handle);
int32_t _C_DWG07B(int32_t handle, void* buffer, int32_t length, int32_t* count);
int32_t _C_DWG07C(int32_t handle, const void* buffer, int32_t length, int32_t* count);
int32_t _C_DWG07D(int32_t handle, int32_t origin, int32_t offset, int32_t* position);
int32_t _C_DWG07E(int32_t handle);
int32_t _C_DWG08(void* id_record);
int32_t _C_DWG09(QvText host, QvText dir, QvText group, QvText user, int16_t* state);
int32_t _C_DWG10(QvText host, int32_t from, int32_t to, int16_t* count, void* names);
int32_t _C_DWG11(QvText host, QvText dir, QvText group, QvText user);
int32_t _C_DWG12(QvText host, QvText dir, QvText group, QvText user);
int32_t _C_DWG13(QvText host, QvText dir, QvText group, QvText user);
int32_t _C_DWG14(QvText host, QvText dir, QvText group, QvText user, QvText name, char* file_out);
int32_t _C_DWG15(QvText host, QvText dir, void* space_out);
int32_t _C_DWG16(QvText host, QvText dir, QvText group, void* buffer, void* buffer2);
int32_t _C_DWG17(QvText host, QvText dir, QvText group, QvText user, QvText pattern,
                 int32_t sort, int32_t text_word, int32_t* first, int32_t* last,
                 int32_t* count, void* records);
int32_t _C_DWG18(QvText host, QvText dir, QvText group, QvText user, QvText name, void* record);
int32_t _C_DWG22(QvText host, QvText dir, QvText group, QvText user, int32_t* counts2);
int32_t _C_DWG23(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 QvText host2, QvText dir2, QvText group2, QvText user2, QvText name2,
                 int32_t n, int32_t mode, int16_t* values);
int32_t _C_DWG24(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int16_t* kind_version2, int16_t* third);
int32_t _C_DWG27(QvText host, QvText dir, QvText group, QvText user, int32_t n,
                 const void* names, int32_t mode, int16_t* results);
int32_t _C_DWG28(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 QvText host2, QvText dir2, QvText group2, QvText user2, QvText name2,
                 int32_t mode, int32_t n, const void* record, int32_t option, int16_t* values);
int32_t _C_DWG33(QvText host, QvText dir, QvText group, QvText user, QvText name, void* record);
int32_t _C_DWG36A(QvText host, QvText dir, QvText group, QvText user, const void* search,
                  int32_t* count, int16_t* list);
int32_t _C_DWG36B(int32_t list, int32_t first, int32_t wanted, int32_t* delivered, void* entries);
int32_t _C_DWG36C(int32_t list);
int32_t _C_DWG37(QvText host, QvText dir, QvText group, QvText user, QvText name, void* record);
int32_t _C_DWG38(QvText host, QvText dir, QvText group, QvText user, int32_t* value,
                 int16_t* values6);
int32_t _C_DWG42(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int32_t mode, int32_t one, int32_t option);
int32_t _C_DWG43A(QvText host, QvText dir, QvText group, QvText user, const void* search,
                  int32_t* count, int32_t* list);
int32_t _C_DWG43B(int32_t list, int32_t first, int32_t wanted, int32_t* delivered, void* entries);
int32_t _C_DWG43C(int32_t list);

// Control of the transport: versions, server type, sort mode, client id.
int32_t _C_CTL01(QvText host, int32_t major, int32_t minor);
int32_t _C_CTL02(QvText host, int32_t option, int16_t* pair1, int16_t* pair2);
int32_t _C_CTL03(QvText host);
int32_t _C_CTL04(QvText host);
int32_t _C_CTL05(QvText host, int16_t* type, int16_t* major, int16_t* minor);
int32_t _C_CTL06(QvText host, int32_t word0, int32_t word1, int32_t word2);
int32_t _C_CTL07(int16_t* major, int16_t* minor);
int32_t _C_CTL08(QvText host, QvText dir, QvText group, QvText user, void* block1,
                 void* block2, void* block3);
int32_t _C_CTL09(int32_t mode, int32_t a, int32_t b);
int32_t _C_CTL10(QvText host, QvText id);
int32_t _C_CTL11(QvText host, char* record);
int32_t _C_CTL12A(QvText host);
int32_t _C_CTL12B(QvText host);
// Reads a setting of the transport ("QVSTANDALONE"): at most `size`
// characters and a NUL into the buffer.
int32_t _C_CTL13(QvText host, QvText name, int16_t size, char* buffer);
int32_t _C_CTL14(QvText host, int32_t value);

// Drawing files in operating-system directories.
int32_t _C_DWGC05(QvText host, QvText dir, QvText file, int32_t operation, void* record,
                  void* record2);
int32_t _C_DWGC07A(QvText host, QvText dir, QvText file, int32_t mode, QvText kind,
                   int32_t one, int32_t size, int32_t* handle);
int32_t _C_DWGC07B(int32_t handle, void* buffer, int32_t length, int32_t* count);
int32_t _C_DWGC07C(int32_t handle, const void* buffer, int32_t length, int32_t* count);
int32_t _C_DWGC07D(int32_t handle, int32_t origin, int32_t offset, int32_t* position);
int32_t _C_DWGC07E(int32_t handle);
int32_t _C_DWGC09(QvText host, QvText dir, QvText file);
int32_t _C_DWGC17(QvText host, QvText dir, QvText pattern, int32_t sort, int32_t text_word,
                  int32_t* first, int32_t* last, int32_t* count, void* records);
int32_t _C_DWGC18(QvText host, QvText dir, QvText file, void* record);
int32_t _C_DWGC22(QvText host, QvText dir, QvText pattern, int32_t* counts2);
int32_t _C_DWGC36A(QvText host, QvText dir, const void* search, int32_t* count, int32_t* list);
int32_t _C_DWGC36B(int32_t list, int32_t first, int32_t wanted, int32_t* delivered, void* entries);
int32_t _C_DWGC36C(int32_t list);
int32_t _C_DWGC37(QvText host, QvText dir, QvText file, void* record);
int32_t _C_DWGC42(QvText host, QvText dir, QvText file, int32_t mode, int32_t one,
                  int32_t option);
int32_t _C_DWGC43A(QvText host, QvText dir, const void* search, int32_t* count, int32_t* list);
int32_t _C_DWGC43B(int32_t list, int32_t first, int32_t wanted, int32_t* delivered, void* entries);
int32_t _C_DWGC43C(int32_t list);

// Application data of drawing files in operating-system directories.
int32_t _C_APLC01(QvText host, QvText dir, QvText file, int16_t* number);
int32_t _C_APLC02(QvText host, QvText dir, QvText file, int32_t id, int32_t* length);
int32_t _C_APLC03(QvText host, QvText dir, QvText file, void* ids);
int32_t _C_APLC04(QvText host, QvText dir, QvText file, int32_t id, int32_t offset,
                  int32_t length, void* buffer, int32_t* count);
int32_t _C_APLC05(QvText host, QvText dir, QvText file, int32_t id, int32_t length,
                  const void* buffer, int32_t mode);
int32_t _C_APLC06(QvText host, QvText dir, QvText file, int32_t id);
int32_t _C_APLC07(QvText host, QvText dir, QvText file, int32_t item, void* info);
int32_t _C_APLC08(QvText host, QvText dir, QvText file, int32_t record_id, int32_t a,
                  int32_t b, int32_t c, int16_t* stream);

// Transfers between drawing servers and GX servers.
int32_t _C_DWGH1(QvText host, QvText dir, QvText group, QvText user);
int32_t _C_DWGH2(QvText host, QvText arg1, QvText arg2, int32_t option);
int32_t _C_DWGH3(QvText host, QvGxRecord request);
int32_t _C_DWGH4(QvText host, QvIrRecord request);

// General files and directories on a host.
int32_t _C_GFL01A(QvText host, QvText path, int32_t mode, int32_t* handle);
int32_t _C_GFL01B(int32_t handle, void* buffer, int32_t length, int32_t* count);
int32_t _C_GFL01C(int32_t handle, const void* buffer, int32_t length, int32_t* count);
int32_t _C_GFL01D(int32_t handle, int32_t origin, int32_t offset, int32_t* position);
int32_t _C_GFL01E(int32_t handle);
int32_t _C_GFL02(QvText host, QvText old_path, QvText new_path);
int32_t _C_GFL03(QvText host, QvText path);
int32_t _C_GFL04(QvText host, QvText path, int32_t option, int16_t* times6);
int32_t _C_GFL05(QvText host, QvText dir, QvText pattern, char* name_out);
int32_t _C_GFL06(QvText host, QvText dir);
int32_t _C_GFL07(QvText host, QvText dir, QvText pattern, int32_t from, int32_t to,
                 int32_t* count, void* names);
int32_t _C_GFL08(QvText host, QvText dir, QvText pattern, int32_t option, char* name_out);
int32_t _C_GFL09(QvText host, QvText path, int32_t* size);
int32_t _C_GFL10(QvText host, QvText path, int32_t operation, int32_t a, int32_t b,
                 int32_t c, int32_t* out1, int32_t* out2, int32_t* out3);
int32_t _C_GFL11(QvText host, void* record);
int32_t _C_GFL12(QvText host, QvText path, int32_t mode);
int32_t _C_GFL13(QvText host, char* dir_out, int32_t size, int32_t* length);
int32_t _C_GFL14(QvText host, QvText path);
int32_t _C_GFL15(QvText host, QvText dir, QvText pattern, int32_t width, int32_t from,
                 int32_t to, int32_t* count, void* names);
int32_t _C_GFL16(QvText host, QvText dir, void* space_out);

// Users, groups and privileges of a host (counts and negative codes).
int32_t _C_RPR01(QvText host, QvText dir, char* flag, void* out1, void* out2);
int32_t _C_RPR02(QvText host, QvText dir, int32_t option, QvText user_id, QvText password,
                 void* out);
int32_t _C_RPR03(QvText host, QvText dir, QvText user_id, QvText password, int32_t* user_class);
int32_t _C_RPR04(QvText host, QvText dir, QvText user_id, QvText password, int32_t start,
                 int32_t wanted, void* names);
int32_t _C_RPR05(QvText host, QvText dir, QvText user_id, QvText password, QvText group);
int32_t _C_RPR06(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 int16_t* widths8, void* labels);
int32_t _C_RPR07(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 QvText user);
int32_t _C_RPR08(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 int32_t start, int32_t wanted, void* names);
int32_t _C_RPR09(QvText host, QvText user_id, QvText password);
int32_t _C_RPR10(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 QvText user, int32_t start, int32_t wanted, void* records);
int32_t _C_RPR11(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 int32_t start, int32_t wanted, void* records, void* records2);
int32_t _C_RPR12(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 QvText user, int32_t operation, int32_t start, int32_t wanted, void* records,
                 void* records2);
int32_t _C_RPR13(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 QvText user, int32_t start, int32_t wanted, void* records);
int32_t _C_RPR14(QvText host, QvText dir, QvText user_id, QvText password, int32_t operation,
                 QvText group, QvText user);
int32_t _C_RPR15(QvText host, QvText dir, QvText user_id, QvText password, int32_t operation,
                 QvText group, QvText user);
int32_t _C_RPR16(QvText host, QvText dir, QvText user_id, QvText password, int32_t operation,
                 QvText group, QvText user, QvText host2, QvText dir2, QvText group2,
                 QvText user2);
int32_t _C_RPR17(QvText host, QvText dir, QvText user_id, QvText password);
int32_t _C_RPR18(QvText host, QvText dir, QvText user_id, QvText password, QvText group);
int32_t _C_RPRH1(QvText host, void* record);

// Application data of drawings on server volumes, and their streams.
int32_t _C_APL01(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int16_t* number);
int32_t _C_APL02(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id,
                 int32_t* length);
int32_t _C_APL03(QvText host, QvText dir, QvText group, QvText user, QvText name, void* ids);
int32_t _C_APL04(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id,
                 int32_t offset, int32_t length, void* buffer, int32_t* count);
int32_t _C_APL05(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id,
                 int32_t length, const void* buffer, int32_t mode);
int32_t _C_APL06(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t id);
int32_t _C_APL07(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t item,
                 void* info);
int32_t _C_APL08(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int32_t record_id, int32_t a, int32_t b, int32_t c, int16_t* stream);
int32_t _C_APL09(int32_t stream, void* buffer, int32_t length, int32_t* count);
int32_t _C_APL10(int32_t stream, const void* buffer, int32_t length);
int32_t _C_APL11(int32_t stream, int32_t origin, int32_t offset, int32_t* position);
int32_t _C_APL12(int32_t stream, int32_t* status);

// The parts registry.
int32_t _C_PAR01(QvText volume, QvText library, QvText dir, QvText group, QvText user,
                 int32_t* count);
int32_t _C_PAR02(QvText volume, QvText library, QvText dir, QvText group, QvText user,
                 int32_t first, int32_t last, int32_t separator, QvText key, int32_t* count,
                 void* records);
int32_t _C_PAR03(QvText volume, QvText library, QvText dir, QvText group, QvText user,
                 int32_t first, int32_t last, int32_t separator, QvText key1, QvText key2,
                 QvText key3, int32_t mode, int32_t* count, void* records);
int32_t _C_PAR04(QvText volume, QvText library, QvText dir, QvText group, QvText user,
                 int32_t operation, int32_t count, const void* records, void* results);
int32_t _C_PAR05(QvText volume, QvText library, QvText dir, QvText group, QvText user,
                 int32_t operation, int32_t count, const void* keys, void* results);
int32_t _C_PAR06(QvText volume, QvText library, QvText dir, QvText group, QvText user,
                 QvText from_key, QvText to_key, int32_t* count);
int32_t _C_PAR07(QvText volume, QvText library, QvText dir, QvText group, QvText user,
                 QvText key, int32_t* count);

// Start-up and helpers of the transport.  _C_DLL33 prepares the start,
// _C_DLL16 starts the transport (0 when it runs).  The others take generic
// word arguments.
typedef intptr_t QvWord;
int32_t _C_DLL01(QvWord);
int32_t _C_DLL02(QvWord, QvWord);
int32_t _C_DLL03(QvWord);
int32_t _C_DLL04(QvWord, QvWord);
int32_t _C_DLL05(QvWord);
int32_t _C_DLL06(QvWord);
int32_t _C_DLL07(QvWord, QvWord);
int32_t _C_DLL08(void);
int32_t _C_DLL09(QvWord);
int32_t _C_DLL10(QvWord, QvWord);
int32_t _C_DLL11(QvWord, QvWord);
int32_t _C_DLL12(QvWord, QvWord, QvWord);
int32_t _C_DLL13(QvWord, QvWord, QvWord, QvWord);
int32_t _C_DLL14(QvWord);
int32_t _C_DLL15(QvWord, QvWord);
int32_t _C_DLL16(void);
int32_t _C_DLL17(void);
int32_t _C_DLL18(QvWord, QvWord, QvWord);
int32_t _C_DLL19(QvWord);
int32_t _C_DLL20(QvWord, int32_t length, void* buffer);
int32_t _C_DLL21(QvWord, int32_t length, void* buffer);
int32_t _C_DLL22(QvWord, int32_t length, void* buffer);
int32_t _C_DLL23(QvWord);
int32_t _C_DLL24(void* buffer, int32_t length);
int32_t _C_DLL25(QvWord);
int32_t _C_DLL26(QvWord, QvWord);
int32_t _C_DLL27(QvWord, QvWord);
int32_t _C_DLL28(QvWord, QvWord);
int32_t _C_DLL29(QvWord, QvWord, QvWord);
int32_t _C_DLL30(QvWord, QvWord, QvWord);
int32_t _C_DLL31(QvWord, QvWord, QvWord, QvWord);
int32_t _C_DLL32(QvWord);
int32_t _C_DLL33(void);
int32_t _C_DLL34(QvWord, QvWord);

// Test seams of the local stand-in (not part of the transport's own
// interface): how often a procedure was called, and a code that every
// call of a procedure answers at once while it is set.
int32_t qvtcpt41_call_count(const char* procedure);
void qvtcpt41_reset_journal(void);
void qvtcpt41_set_fault(const char* procedure, int32_t code);

}  // extern "C"
#pragma GCC visibility pop

#endif
