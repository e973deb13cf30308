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

#include <cstddef>
#include <cstdint>

// Every procedure is exported from the library, whatever the visibility
// the library is built with.
#pragma GCC visibility push(default)
extern "C" {

typedef const char* QvText;

// Records passed by value to the transfers to and from GX servers.  The
// transfer from a GX server takes the 6,452-byte request and, behind it, the
// three arguments that followed it in the original's argument area (6,464
// bytes with 32-bit addresses); the two texts keep the platform's width
// here, since the record never leaves the process.
//   request: i16 30, i16 10, i16 option 0, i16 option 1, i16 0, i16 option
//     2 (twice), i16 number of models (at most 320), the target group (4,
//     blank padded) and user (6), the GX logon user id and password (8 each),
//     the GX group (4) and user (6), then one 20-byte name per model;
//   target: the managed target as "HOST:DIRECTORY" (host, then its volume
//     directory in the system's form);
//   result_file: a file of the local host that receives one line per model,
//     its name and the code of its copy (null or empty: none);
//   option: 1.
// The GX host needs the logon of the request; the managed target acts for
// the logon that the caller's connection to its host verified.
constexpr int kQvGxRequestSize = 6452;
constexpr int kQvGxNamesMax = 320;
struct QvGxRecord {
  uint8_t request[kQvGxRequestSize];
  QvText target;
  QvText result_file;
  int32_t option;
};
struct QvIrRecord {
  uint8_t bytes[76];
};
static_assert(offsetof(QvGxRecord, request) == 0 && sizeof(QvIrRecord) == 76);

// The list parameter record of the list files (_C_DWG36A and _C_DWGC36A
// take layout 3, _C_DWG43A and _C_DWGC43A layout 4); numbers little-endian.
//   flags: 1 name pattern, 2 text pattern, 4 kind mask, 8 filter text, 16
//     from date, 32 to date, 64 flag mask; 512 alone (layout 4): no filter;
//   kinds: drawing kinds 1 W2S, 2 W2D, 4 W23, 8 W3, 16 LD (any of them);
//   flag_mask: 1 overlay, 2 plot, 4 raster (any of them);
//   from, to: year, month, day, hour, minute of the update (from included,
//     to excluded);
//   name: the name pattern; for the lists of a volume's models the server's
//     form (20 positions, "," any character), for the lists of directories
//     "*" and "?" wildcards;
//   text: a pattern of the model text ("*" and "?");
//   filter: the updating user id, blank padded, no terminator.
struct QvListParams3 {
  int32_t flags, kinds, reserved, flag_mask;
  int32_t from[5], to[5];
  char name[21];
  char text[101];
  char filter[8];
  char pad[2];
};
struct QvListParams4 {
  int32_t flags, kinds, reserved, flag_mask;
  int32_t spare[2];
  int32_t from[5], to[5];
  int32_t spare2[10];
  char name[21];
  char text[101];
  char filter[8];
  char pad[2];
};
static_assert(offsetof(QvListParams3, from) == 16 && offsetof(QvListParams3, to) == 36 &&
              offsetof(QvListParams3, name) == 56 && offsetof(QvListParams3, text) == 77 &&
              offsetof(QvListParams3, filter) == 178 && sizeof(QvListParams3) == 188);
static_assert(offsetof(QvListParams4, from) == 24 && offsetof(QvListParams4, to) == 44 &&
              offsetof(QvListParams4, name) == 104 && offsetof(QvListParams4, text) == 125 &&
              offsetof(QvListParams4, filter) == 226 && sizeof(QvListParams4) == 236);
// The sort and range records of _C_CTL08 (40 bytes each, only the first
// four read): i16 order (1 ascending, 2 descending) and i16 key (1 the
// name, 2 the update, 3 the creation); i16 first and last position of the
// name that the name sort compares (0: the whole name).
constexpr int kQvSortRecordSize = 40;
// Records of the list files: 220 bytes of a volume's list, 240 of a
// directory's.
constexpr int kQvListRecordSize = 220;
constexpr int kQvClientRecordSize = 240;
// Records a list call hands out at most.
constexpr int kQvListPageMax = 300;

// The record of the device check (_C_GFL11): the path; the drive type that
// the service writes; the device class (2 for a removable medium or a
// CD-ROM, 1 for any other); the medium state (1 ready, 2 not ready, 3 not
// formatted, 4 write-protected), from QVDRIVESTATE_<letter>.
struct QvDevCheck {
  const char* path;
  int32_t drive_type;
  int32_t device_class;
  int32_t medium_state;
};

// The file-type notice of _C_CTL11 (108 bytes): the drive letter, the
// client's file type as a digit, and the type that the host keeps for the
// drive, written by the service.
constexpr int kQvFileTypeRecordSize = 108;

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
// 0 and the number of models (capped at 32767) when the group and user
// hold drawings, 2 when they hold none, 3 when the host does not know them.
int32_t _C_DWG09(QvText host, QvText dir, QvText group, QvText user, int16_t* state);
// The host's drives from number `from` to `to` (1-based), 4 bytes each ("C:"
// and two zero bytes); 18 when `from` lies beyond the last.
int32_t _C_DWG10(QvText host, int32_t from, int32_t to, int16_t* count, void* names);
int32_t _C_DWG11(QvText host, QvText dir, QvText group, QvText user);
int32_t _C_DWG12(QvText host, QvText dir, QvText group, QvText user);
int32_t _C_DWG13(QvText host, QvText dir, QvText group, QvText user);
int32_t _C_DWG14(QvText host, QvText dir, QvText group, QvText user, QvText name, char* file_out);
int32_t _C_DWG15(QvText host, QvText dir, void* space_out);
// The drawings of several users of a group: buffer holds entries of 8 bytes
// (a 6-character user name, a zero byte, a mode character), 192 at most, a
// zero first byte ending them; buffer2 receives one 32-bit count per entry
// (-1 for a user the host does not know or the account may not read).
int32_t _C_DWG16(QvText host, QvText dir, QvText group, void* buffer, void* buffer2);
int32_t _C_DWG17(QvText host, QvText dir, QvText group, QvText user, QvText pattern,
                 int32_t sort, int32_t text_word, int32_t* first, int32_t* last,
                 int32_t* count, void* records);
int32_t _C_DWG18(QvText host, QvText dir, QvText group, QvText user, QvText name, void* record);
// counts2: the number of models of the group and user and their limit (-1
// for none); 2 when there is no model, 3 when the host does not know them.
int32_t _C_DWG22(QvText host, QvText dir, QvText group, QvText user, int32_t* counts2);
int32_t _C_DWG23(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 QvText host2, QvText dir2, QvText group2, QvText user2, QvText name2,
                 int32_t n, int32_t mode, int16_t* values);
// From the drawing's header: its kind (2 or 3 by the header's version, 4
// for an LD drawing) and its version within the kind (10 for a "31"
// drawing, whose version is 310), and the kind digit 1 to 5 in `third`.
int32_t _C_DWG24(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int16_t* kind_version2, int16_t* third);
int32_t _C_DWG27(QvText host, QvText dir, QvText group, QvText user, int32_t n,
                 const void* names, int32_t mode, int16_t* results);
int32_t _C_DWG28(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 QvText host2, QvText dir2, QvText group2, QvText user2, QvText name2,
                 int32_t mode, int32_t n, const void* record, int32_t option, int16_t* values);
int32_t _C_DWG33(QvText host, QvText dir, QvText group, QvText user, QvText name, void* record);
// List files of a group and user's models under a list parameter record
// (QvListParams3 or QvListParams4), sorted as _C_CTL08 set it last for the
// connection: make (the number of models and the list), get (records of
// 220 bytes from entry `first`, 1-based, at most kQvListPageMax; 40 when
// `first` lies beyond the list) and close.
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
// The sort of the next list files: block1 the sort record, block2 the range
// record (kQvSortRecordSize bytes each); block3 is not used.  For the local
// host the record is kept here, for the lists of its directories.
int32_t _C_CTL08(QvText host, QvText dir, QvText group, QvText user, void* block1,
                 void* block2, void* block3);
// The fast socket mode: 2 on, 1 off (the server's socket is always fast;
// both are taken); another mode is refused.
int32_t _C_CTL09(int32_t mode, int32_t a, int32_t b);
int32_t _C_CTL10(QvText host, QvText id);
// The file-type notice (kQvFileTypeRecordSize bytes, see above).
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
// List files of the drawing files of a directory, as _C_DWG36A with records
// of 240 bytes; the file names match the parameters' name pattern.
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
// A GX host (`host`): a new list for a group and user (they must be known
// to the host; `dir` is not used); a drawing copied to the host (arg1 the
// managed source "HOST:DIRECTORY", arg2 "GROUP,USER/MODEL", the same group
// and user on the GX host, whose default account takes it); drawings copied
// from it (see QvGxRecord).  Codes of 1000 and above are the GX host's own.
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
// 0 when the directory exists on the host, 3 when it does not.
int32_t _C_GFL06(QvText host, QvText dir);
int32_t _C_GFL07(QvText host, QvText dir, QvText pattern, int32_t from, int32_t to,
                 int32_t* count, void* names);
int32_t _C_GFL08(QvText host, QvText dir, QvText pattern, int32_t option, char* name_out);
int32_t _C_GFL09(QvText host, QvText path, int32_t* size);
int32_t _C_GFL10(QvText host, QvText path, int32_t operation, int32_t a, int32_t b,
                 int32_t c, int32_t* out1, int32_t* out2, int32_t* out3);
// The device check of a path (QvDevCheck).
int32_t _C_GFL11(QvText host, void* record);
int32_t _C_GFL12(QvText host, QvText path, int32_t mode);
int32_t _C_GFL13(QvText host, char* dir_out, int32_t size, int32_t* length);
int32_t _C_GFL14(QvText host, QvText path);
// The subdirectories of a directory whose names match the pattern, in name
// order, from number `from` to `to` (1-based): each name NUL-terminated, at
// most `width` bytes, one after another; 18 when `from` lies beyond the
// last, 3 when the directory does not exist.
int32_t _C_GFL15(QvText host, QvText dir, QvText pattern, int32_t width, int32_t from,
                 int32_t to, int32_t* count, void* names);
int32_t _C_GFL16(QvText host, QvText dir, void* space_out);

// Users, groups and privileges of a host (counts and negative codes).
int32_t _C_RPR01(QvText host, QvText dir, char* flag, void* out1, void* out2);
int32_t _C_RPR02(QvText host, QvText dir, int32_t option, QvText user_id, QvText password,
                 void* out);
int32_t _C_RPR03(QvText host, QvText dir, QvText user_id, QvText password, int32_t* user_class);
// The registry's groups from number `start` (0-based): 4 bytes each, blank
// padded; the result is their number.
int32_t _C_RPR04(QvText host, QvText dir, QvText user_id, QvText password, int32_t start,
                 int32_t wanted, void* names);
int32_t _C_RPR05(QvText host, QvText dir, QvText user_id, QvText password, QvText group);
// A group's part-number fields: eight widths (0 behind the last field) and
// eight labels of 2 bytes; the result is the number of fields.
int32_t _C_RPR06(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 int16_t* widths8, void* labels);
// 0 when the user belongs to the group.
int32_t _C_RPR07(QvText host, QvText dir, QvText user_id, QvText password, QvText group,
                 QvText user);
// The users of a group from number `start` (0-based): 6 bytes each, blank
// padded; the result is their number.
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
