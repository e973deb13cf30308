// The records in which a drawing server describes models: the 220-byte
// record of a volume's list file, the 200-byte short text of one model
// (the same record without its 20-byte name), the 240-byte entry of a
// directory's list file (a 24-byte file name, then the server record's
// fields 20 bytes further on) and the 180-byte record of a GX list.
//
// Every conversion reads only within the bytes it is given: a field that
// lies beyond them reads as zero bytes, and a digit field that holds
// anything but digits (followed by zero bytes or blanks) reads as 0.
#ifndef TARVEX_IDMSYS_IDM_MODEL_LISTREC_H
#define TARVEX_IDMSYS_IDM_MODEL_LISTREC_H

#include <cstddef>
#include <cstdint>

#include "idmsys/idm/model_record.h"

namespace idm {

constexpr size_t kServerRecordSize = 220;
constexpr size_t kShortTextSize = 200;
constexpr size_t kClientEntrySize = 240;
constexpr size_t kGxRecordSize = 180;

// Where a record's fields lie: the offset of a field of the server record
// at n lies at n + shift (-20 for the short text, +20 for a client entry).
enum RecordShift : int { kShiftServer = 0, kShiftShortText = -20, kShiftClient = 20 };

// Fills the extension of a listed model from a record of the given shift:
// read status, flag word, drawing kind and version (the kind rule), size,
// compression word, dates and times (the year window for kinds below 8),
// updating and creating user ids; the model text (57 bytes, repaired)
// when `with_text`, else empty.  The password stays empty.
void fill_extension(const uint8_t* data, size_t size, int shift, bool with_text, IdmModelExt* out);

// The drawing kind and version of a record (the kind rule): 8 with "3"
// and a digit, 16 with "LD", 0 for two bytes 255 or "3" without a digit,
// else 1, refined to 4 or 2 by the 'M' marker.  version receives two
// characters and a zero (empty for kinds other than 8 and 16).
int record_kind(const uint8_t* data, size_t size, int shift, char version[3]);

// A date of a record's kind: years of two digits are put into 1965-2064
// for kinds below 8, others stay.
int32_t windowed_date(int32_t date, int kind);

// The decimal value of a digit field (0 for other characters).
int32_t digit_field(const uint8_t* data, size_t size, size_t at, size_t width);

// A server record into a caller's record of type 1 or 2 (type 2 with the
// extension) for the place's volume, group and user.
void server_record_to_model(const uint8_t* data, size_t size, int type, const IdmModelS& place, bool with_text,
                            void* out);

// A client entry into a record of type 3 or 4 for the location's volume
// and path; the name is the entry's file name, upper-cased.
void client_entry_to_model(const uint8_t* data, size_t size, int type, const IdmModelSC& location, bool with_text,
                           void* out);

// A GX record into a type-2 record of the place: name, plot flag, kind and
// read status by the kind character.
void gx_record_to_model(const uint8_t* data, size_t size, const IdmModelS& place, IdmModelX* out);

}  // namespace idm

#endif
