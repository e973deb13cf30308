// Field access to the four model record layouts.  Types 1 and 2 share the
// short server layout and types 3 and 4 the client layout; the extension of
// types 2 and 4 follows the short part.  Every put checks first and writes
// after, so a refused value leaves the record as it was.
#include "idmsys/idm/model_record.h"

#include <cstring>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/volume_table.h"
#include "common/sjis.h"

namespace {

// An IdmModelX starts with its IdmModelS, so one cast serves both types. Null for another type
// lets callers test the type and find the field in one step.
IdmModelS* server_part(int type, void* rec) {
  return type == IDM_REC_S || type == IDM_REC_X ? static_cast<IdmModelS*>(rec) : nullptr;
}

IdmModelSC* client_part(int type, void* rec) {
  return type == IDM_REC_SC || type == IDM_REC_XC ? static_cast<IdmModelSC*>(rec) : nullptr;
}

// The extension lies at offset 64 in type 2 and at 1076 in type 4, so the type must match the
// record's real layout; nothing in the record itself tells it.
IdmModelExt* ext_part(int type, void* rec) {
  if (type == IDM_REC_X) return &static_cast<IdmModelX*>(rec)->x;
  if (type == IDM_REC_XC) return &static_cast<IdmModelXC*>(rec)->x;
  return nullptr;
}

// The cast only reuses the lookup above; the result is const again, so the getters cannot write
// through it.
const IdmModelExt* ext_part(int type, const void* rec) { return ext_part(type, const_cast<void*>(rec)); }

// The field of the model name and of an application value, types 1 to 4.
char* name_field(int type, void* rec) {
  if (IdmModelS* s = server_part(type, rec)) return s->name;
  if (IdmModelSC* c = client_part(type, rec)) return c->name;
  return nullptr;
}

// A which other than 1 selects the second value.
uint32_t* apldata_field(int type, void* rec, int which) {
  if (IdmModelS* s = server_part(type, rec)) return which == 1 ? &s->apldata1 : &s->apldata2;
  if (IdmModelSC* c = client_part(type, rec)) return which == 1 ? &c->apldata1 : &c->apldata2;
  return nullptr;
}

// Answers 0 so that a put can record the error and leave in one return statement.
int refuse_put() {
  idm_set_error(IDM_INVALID_ARG);
  return 0;
}

// A text field of at most n characters: handed out when its content passes
// the test, stored with its terminator when the new text does.
char* field_text(char* field, int n, bool present) {
  if (!field) return nullptr;
  return (present ? idm_text_present(field, n) : idm_text_fits(field, n)) ? field : nullptr;
}

int store_text(char* field, int n, const char* text, bool present) {
  // A null field stands for a record of the wrong type and is refused just like a bad text, with
  // the same code.
  if (!field || !(present ? idm_text_present(text, n) : idm_text_fits(text, n))) return refuse_put();
  // At most n + 1 bytes with the terminator, which is the field's width. memmove, because the text
  // may be a pointer into this same field, as the getters hand out.
  std::memmove(field, text, std::strlen(text) + 1);
  return 1;
}

// The same for a text field of a record part (null for a record of
// another type); the field's width gives the number of characters.
template <class Part, size_t N>
char* part_text(Part* part, char (Part::*field)[N]) {
  // N comes from the member's array type: group[5] gives 4 characters, path[1025] gives 1024.
  // Changing a field's width therefore changes its limit too.
  return field_text(part ? part->*field : nullptr, N - 1, true);
}

template <class Part, size_t N>
int store_part_text(Part* part, char (Part::*field)[N], const char* text) {
  return store_text(part ? part->*field : nullptr, N - 1, text, true);
}

// Stores a free text of a field of at most n characters: null empties the
// field, a longer text is cut at n characters, or one less where the n-th
// would be the lead byte of a double-byte character.
void store_cut_text(char* field, size_t n, const char* text) {
  // Looks one character past the limit, so that a text that is too long can be told from one that
  // just fits, without scanning all of it. With n = 100, a text of 150 bytes measures 101 and is
  // cut to 100 or 99, and the terminator lands at index 100 at most.
  size_t len = text ? sys::sjis_cut(text, strnlen(text, n + 1), n) : 0;
  if (len) std::memmove(field, text, len);
  field[len] = '\0';
}

// Answers 1 for a set bit whatever its value, so the raster flag (4) also reads as 1.
int flag_bit(int type, const void* rec, int32_t bit) {
  const IdmModelExt* x = ext_part(type, rec);
  return x && (x->flags & bit) ? 1 : 0;
}

int store_flag(int type, void* rec, int32_t bit, int on) {
  IdmModelExt* x = ext_part(type, rec);
  if (!x) return refuse_put();
  // With flags 5 (overlay and raster), setting plot gives 7 and clearing overlay gives 4.
  x->flags = on ? x->flags | bit : x->flags & ~bit;
  return 1;
}

IdmDate* date_field(int type, void* rec, bool update) {
  IdmModelExt* x = ext_part(type, rec);
  if (!x) return nullptr;
  return update ? &x->update : &x->create;
}

// The type is tested before the date, so a record of the wrong type records the error even when
// the date is null.
int store_date(int type, void* rec, const IdmDate* date, bool update) {
  IdmDate* field = date_field(type, rec, update);
  if (!field) return refuse_put();
  if (!date) return 0;  // the caller's slip: refused without a code
  std::memcpy(field, date, sizeof *field);
  return 1;
}

}  // namespace

extern "C" {

int idm_text_fits(const char* text, int n) {
  // A negative n must stop here, since the cast to size_t below would turn it into a huge limit.
  if (!text || n < 0) return 0;
  // Reads at most n + 1 bytes, so the text needs no terminator beyond that. With n = 4, "ABCD"
  // measures 4 and fits, "ABCDE" measures 5 and does not.
  return strnlen(text, static_cast<size_t>(n) + 1) <= static_cast<size_t>(n) ? 1 : 0;
}

int idm_text_present(const char* text, int n) {
  // Must come first: it proves that a terminator lies within n + 1 bytes, which ends the loop
  // below.
  if (!idm_text_fits(text, n)) return 0;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') return 1;
  return 0;
}

int IDM_idm_idmmodel_getVol(int type, const void* rec) {
  // The range test relies on the four record types being numbered 1 to 4 without a gap.
  if (type < IDM_REC_S || type > IDM_REC_XC) return 0;
  return *static_cast<const uint8_t*>(rec);  // first byte of both layouts
}

int IDM_idm_idmmodel_putVol(int type, void* rec, int vol) {
  // Higher bits are dropped before the table is asked, so 0x105 is looked up and stored as volume
  // 5.
  int id = vol & 0xFF;
  if (type < IDM_REC_S || type > IDM_REC_XC || IDM_idm_vvtbl_vvtype(id, 0) == 0) return refuse_put();
  *static_cast<uint8_t*>(rec) = static_cast<uint8_t>(id);
  return 1;
}

// Hands out the record's own field, not a copy, so the pointer lives as long as the record. An
// empty or all-blank field gives null; the other present-text getters work the same way.
char* IDM_idm_idmmodel_getGroup(int type, void* rec) { return part_text(server_part(type, rec), &IdmModelS::group); }

int IDM_idm_idmmodel_putGroup(int type, void* rec, const char* group) {
  return store_part_text(server_part(type, rec), &IdmModelS::group, group);
}

char* IDM_idm_idmmodel_getUser(int type, void* rec) { return part_text(server_part(type, rec), &IdmModelS::user); }

int IDM_idm_idmmodel_putUser(int type, void* rec, const char* user) {
  return store_part_text(server_part(type, rec), &IdmModelS::user, user);
}

char* IDM_idm_idmmodel_getPath(int type, void* rec) { return part_text(client_part(type, rec), &IdmModelSC::path); }

int IDM_idm_idmmodel_putPath(int type, void* rec, const char* path) {
  return store_part_text(client_part(type, rec), &IdmModelSC::path, path);
}

// Empty is allowed here, so a fresh record of all zero bytes gives an empty name, not null; null
// means a wrong type or a field without a terminator.
char* IDM_idm_idmmodel_getModelname(int type, void* rec) { return field_text(name_field(type, rec), 40, false); }

int IDM_idm_idmmodel_putModelname(int type, void* rec, const char* name) {
  return store_text(name_field(type, rec), 40, name, false);
}

// A 0 may be the stored value or mean a wrong type; the caller must know the type to tell them
// apart.
uint32_t IDM_idm_idmmodel_getApldata1(int type, const void* rec) {
  const uint32_t* v = apldata_field(type, const_cast<void*>(rec), 1);
  return v ? *v : 0;
}

uint32_t IDM_idm_idmmodel_getApldata2(int type, const void* rec) {
  const uint32_t* v = apldata_field(type, const_cast<void*>(rec), 2);
  return v ? *v : 0;
}

int IDM_idm_idmmodel_putApldata1(int type, void* rec, uint32_t value) {
  uint32_t* v = apldata_field(type, rec, 1);
  if (!v) return refuse_put();
  *v = value;
  return 1;
}

int IDM_idm_idmmodel_putApldata2(int type, void* rec, uint32_t value) {
  uint32_t* v = apldata_field(type, rec, 2);
  if (!v) return refuse_put();
  *v = value;
  return 1;
}

int IDM_idm_idmmodel_getOverlayF(int type, const void* rec) { return flag_bit(type, rec, IDM_FLAG_OVERLAY); }
int IDM_idm_idmmodel_getPlotF(int type, const void* rec) { return flag_bit(type, rec, IDM_FLAG_PLOT); }
int IDM_idm_idmmodel_getRasterF(int type, const void* rec) { return flag_bit(type, rec, IDM_FLAG_RASTER); }
int IDM_idm_idmmodel_putOverlayF(int type, void* rec, int on) { return store_flag(type, rec, IDM_FLAG_OVERLAY, on); }
int IDM_idm_idmmodel_putPlotF(int type, void* rec, int on) { return store_flag(type, rec, IDM_FLAG_PLOT, on); }
int IDM_idm_idmmodel_putRasterF(int type, void* rec, int on) { return store_flag(type, rec, IDM_FLAG_RASTER, on); }

int IDM_idm_idmmodel_getReadF(int type, const void* rec) {
  const IdmModelExt* x = ext_part(type, rec);
  // A stored number outside 1 to 5 reads as 0, the same as no status.
  return x && x->read_status >= 1 && x->read_status <= 5 ? x->read_status : 0;
}

int IDM_idm_idmmodel_putReadF(int type, void* rec, int status) {
  IdmModelExt* x = ext_part(type, rec);
  // 5 is refused although the getter returns it, so a status read from one record cannot always be
  // put into another.
  if (!x || status < 1 || status > 4) return refuse_put();
  x->read_status = status;
  return 1;
}

int IDM_idm_idmmodel_getCompF(int type, const void* rec) {
  const IdmModelExt* x = ext_part(type, rec);
  return x ? x->compressed : 0;
}

int IDM_idm_idmmodel_putCompF(int type, void* rec, int value) {
  IdmModelExt* x = ext_part(type, rec);
  if (!x) return 0;  // refused without a code
  // Bits collect over several puts: 1 and then 2 leaves 3. To replace a value, put 0 first.
  x->compressed = value ? x->compressed | value : 0;
  return 1;
}

int IDM_idm_idmmodel_getDwgtype(int type, const void* rec) {
  const IdmModelExt* x = ext_part(type, rec);
  // Only the range is tested, not whether the number is one of the listed kinds.
  return x && x->dwgtype >= 1 && x->dwgtype <= 512 ? x->dwgtype : 0;
}

int IDM_idm_idmmodel_putDwgtype(int type, void* rec, int kind) {
  IdmModelExt* x = ext_part(type, rec);
  if (!x || kind < 1 || kind > 512) return refuse_put();
  x->dwgtype = kind;
  return 1;
}

char* IDM_idm_idmmodel_getDwgver(int type, void* rec) {
  IdmModelExt* x = ext_part(type, rec);
  // Handed out untested, unlike the other texts: a fresh record gives an empty string, and null
  // means only a wrong type.
  return x ? x->dwgver : nullptr;
}

int IDM_idm_idmmodel_putDwgver(int type, void* rec, const char* version) {
  IdmModelExt* x = ext_part(type, rec);
  if (!x || !idm_text_present(version, 2)) return refuse_put();
  // Zeroing all four bytes first leaves nothing of a longer old version behind: "3" put over "42"
  // leaves one character and three zero bytes.
  std::memset(x->dwgver, 0, sizeof x->dwgver);
  std::memcpy(x->dwgver, version, std::strlen(version));
  return 1;
}

int IDM_idm_idmmodel_getDwgsize(int type, const void* rec) {
  const IdmModelExt* x = ext_part(type, rec);
  return x ? x->dwgsize : 0;
}

int IDM_idm_idmmodel_putDwgsize(int type, void* rec, int size) {
  IdmModelExt* x = ext_part(type, rec);
  if (!x || size < 0) return refuse_put();
  x->dwgsize = size;
  return 1;
}

// The date is not examined, so a fresh record gives a pointer to eight zero bytes; null means only
// a wrong type.
IdmDate* IDM_idm_idmmodel_getCreate(int type, void* rec) { return date_field(type, rec, false); }
IdmDate* IDM_idm_idmmodel_getUpdate(int type, void* rec) { return date_field(type, rec, true); }
int IDM_idm_idmmodel_putCreate(int type, void* rec, const IdmDate* date) { return store_date(type, rec, date, false); }
int IDM_idm_idmmodel_putUpdate(int type, void* rec, const IdmDate* date) { return store_date(type, rec, date, true); }

char* IDM_idm_idmmodel_getModeltext(int type, void* rec) { return part_text(ext_part(type, rec), &IdmModelExt::text); }

int IDM_idm_idmmodel_putModeltext(int type, void* rec, const char* text) {
  IdmModelExt* x = ext_part(type, rec);
  if (!x) return refuse_put();
  // Bypasses store_text, so a long or blank text is stored instead of refused. After an empty or
  // blank one the getter above answers null.
  store_cut_text(x->text, 100, text);
  return 1;
}

char* IDM_idm_idmmodel_getPassword(int type, void* rec) { return part_text(ext_part(type, rec), &IdmModelExt::password); }

int IDM_idm_idmmodel_putPassword(int type, void* rec, const char* password) {
  return store_part_text(ext_part(type, rec), &IdmModelExt::password, password);
}

char* IDM_idm_idmmodel_getCuserid(int type, void* rec) { return part_text(ext_part(type, rec), &IdmModelExt::cuserid); }

int IDM_idm_idmmodel_putCuserid(int type, void* rec, const char* userid) {
  return store_part_text(ext_part(type, rec), &IdmModelExt::cuserid, userid);
}

char* IDM_idm_idmmodel_getUuserid(int type, void* rec) { return part_text(ext_part(type, rec), &IdmModelExt::uuserid); }

int IDM_idm_idmmodel_putUuserid(int type, void* rec, const char* userid) {
  return store_part_text(ext_part(type, rec), &IdmModelExt::uuserid, userid);
}

// Null criteria pass through part_text as a null part and give null.
char* IDM_idm_idmmodel_getModelnameS(IdmSearchCriteria* criteria) { return part_text(criteria, &IdmSearchCriteria::name); }

int IDM_idm_idmmodel_putModelnameS(IdmSearchCriteria* criteria, const char* name) {
  return store_part_text(criteria, &IdmSearchCriteria::name, name);
}

// A text pattern that is empty or all blanks reads as null, so a caller cannot tell the two apart
// here.
char* IDM_idm_idmmodel_getModeltextS(IdmSearchCriteria* criteria) { return part_text(criteria, &IdmSearchCriteria::text); }

int IDM_idm_idmmodel_putModeltextS(IdmSearchCriteria* criteria, const char* text) {
  store_cut_text(criteria->text, 100, text);
  return 1;
}

}  // extern "C"
