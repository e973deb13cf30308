// coreutil: the transfer mailbox and its cell list.  A transfer collects
// the containers of a source (the root and every part header and detail
// nested in it, breadth first) into the cell list, puts each container with
// its contents (its direct members with their data, application data,
// marker words and sets) into the mailbox from the source instance, and
// reads the contents back into new containers of the target instance.  Pointers between the
// transferred elements (a part element's header, a header's part element,
// origin, parameter and contour words, set members) are translated to the
// new elements as the containers are read.
#ifndef TARVEX_PLATFORM_COREUTIL_TRANSFER_MAILBOX_H
#define TARVEX_PLATFORM_COREUTIL_TRANSFER_MAILBOX_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// One cell entry.  The collection fills source, type, kind and count; the
// transfer writes the new element and the attributes of a part header (in
// the parts module's form, opaque here) or a detail's name.
constexpr int32_t kCelAttrBytes = 1024;
struct CelTransferEntry {
  int32_t source;    // the source container's element pointer
  int32_t target;    // the new element, 0 until the transfer makes it
  int32_t type;      // the container's element type
  int32_t kind;      // its sub-type (PartKind; 100 for a reference-drawing view)
  int32_t count;     // the placement count of a detail
  int32_t presence;  // the attribute presence flags of a part header
  int32_t owner;     // the source element one level up (0 for the root)
  int32_t reserved;
  char name[8];      // a detail's name
  unsigned char attributes[kCelAttrBytes];
};

// The cell list: 1 reads entry `index` (from 0) into entry, 2 writes it;
// 0, or 1 for an index outside the list or another operation.
int32_t C_cel_edcelinf(int32_t op, int32_t index, CelTransferEntry* entry);
// Fills the cell list with the containers of a part header or view-level
// element of its instance, breadth first; their number, -1 for another
// element.
int32_t C_cel_collect(const ElemPtr* source);

// Prepares a transfer: the mailbox and its translations emptied.  0.
int32_t C_trans_dtsset(void);
// 1 opens for writing (the mailbox emptied), 2 for reading (the positions
// taken from the first).  0, 1 for another mode.
int32_t C_trans_mbxopen(int32_t mode);
// The position (from 1) the next element put takes; the first mark after a
// prepare is the top element's, kept in IOBF2.
int32_t C_trans_mbxmark(void);
// Puts a container with its contents.  0, or 1 when the mailbox is not
// open for writing or there is no such element.
int32_t C_trans_mbxput(int32_t option, const ElemPtr* element);
// The next position to read, 0 at the end.
int32_t C_trans_mbxskip(void);
// Reads the contents of the container at the position last skipped to
// under the current storing element (the new container, which stands for
// the source from now on).  Options 1 and 2 read alike.  0, or 100 when a
// store is refused (status too).
int32_t C_trans_mbxget(int32_t option, int32_t* status);
// 2 ends the writing side; 1 ends the mailbox: the sets among the contents
// are made again from the elements transferred.  0.
int32_t C_trans_mbxclose(int32_t mode);
// Mode 3: the number of sets the element lies in.
int32_t C_meqry_setchk(int32_t mode, const ElemPtr* element, int32_t* count);
// The set membership of a transferred element is fixed when the mailbox
// closes: 0.
int32_t C_mgrpl_setfix(int32_t flag, const ElemPtr* set);

}  // extern "C"

#endif
