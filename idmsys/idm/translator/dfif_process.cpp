// The conversation with the translator program: host check, session
// check, connection preparation, the list, parameter, execute and
// multi-step exchanges, and the request that ends the program.
#include "idmsys/idm/translator/dfif_process.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/sys/sys_clock.h"

namespace dfif {

namespace {

// Carries on the request and answer conversation with the translator program over the socket
// functions. The list, parameter, execute and multi-step operations share one path: prepare checks
// the host, starts the program if needed and connects; converse sends one fixed-size request and
// takes one answer of the same size; the operation then reads numbers at fixed offsets and may
// receive further blocks. Apart from the multi-step exchange, a connection lasts for one
// operation. The multi-step state is kept in variables without a lock, so one such exchange can
// run at a time.
constexpr int kHostField = 16;  // the connection host name
// Each failed attempt is followed by a wait, the last one too, so a program that never answers
// costs 10 times 2000 ms, or 20 seconds, plus 2 more if a start came before.
constexpr int kAttempts = 10;
constexpr int64_t kWaitMs = 2000;

// The multi-step state.
bool g_multi_running = false;
int g_multi_count = 0;
WxlHandle g_multi_handle = -1;
// True while g_multi_handle is a connection this file has to close. It is separate from
// g_multi_running, since a start answered 50 to 59 keeps its connection open without running.
bool g_multi_open = false;

// chkhname reads type and kind once and then uses these copies until reset_multi_state.
bool g_kind_fetched = false;
int g_host_type = 0;
int g_host_kind = 0;

// The trace lines of the connection preparation and the answer checks,
// one set per operation.
struct OpLines {
  const char* host_failed;  // null: none
  const char* not_found;
  const char* spawned;
  const char* wait;
  const char* connecting;
  const char* again;
  const char* no_connection;
  const char* send_failed;
  const char* recv_failed;
  const char* bad_length;
};

const OpLines kListLines = {
    nullptr,
    " dflist : Process of KVTR Module was not Found ",
    "dflist : spawn() was Called and Ended Normal",
    "dflist : Wait till KVTR will be ready",
    "dflist : Try to Connect Now ",
    "dflist : Try to Connect Again",
    "dflist : Connect to KVTR is Failed",
    "dflist : Failed to Send Data",
    "dflist : Failed to Receive Data",
    "dflist : Length of Received Data is Illegal",
};
const OpLines kParamLines = {
    "dfparam : chkhname() Error",
    "dfparam : Process of KVTR Module was not Found ",
    "dfparam : spawn() was Called and Ended Normal",
    "dfparam : Wait till KVTR will be ready",
    "dfparam : Try to Connect Now",
    "dfparam : Try to Connect Again",
    "dfparam : Connecting to KVTR is Failed",
    "dfparam : Failed to Send Data",
    "dfparam : Failed to Receive Data",
    "dfparam : Length of Received Data is Illegal",
};
const OpLines kExecuteLines = {
    "execute : chkhname() Error",
    " execute : Process of KVTR Module is not Found ",
    "execute : spawn() was Called and Ended Normal",
    "execute : Wait till KVTR will be ready",
    "execute : Connect to Server Now ",
    "execute : Try to Connect Again",
    "execute : Failed to Connect",
    "execute : Failed to Send Data",
    "execute : Failed to Receive Data",
    "execute : Length of Received Data is Illegal",
};
const OpLines kMultiLines = {
    "execmulti : chhname() Error",
    "execmulti : Process of KVTR Module is Not Found ",
    "execmulti : spawn() was Called and Ended Normal",
    "execmulti : Wait till KVTR will be ready",
    "execmulti : Try to Connect  Now ",
    "execmulti : Try to Connect AGAIN",
    "execmulti : Connecting to KVTR is Failed",
    "execmulti : Failed to Send Data",
    "execmulti : Failed to Reseive Data",
    "execmulti : Length of Received Data is Illegal",
};

void line(const char* text) {
  if (text) dfif_trace("%s", text);
}

// Why a preparation failed: the connection attempts ran out, or an earlier
// step.
enum class PrepStage { kOk, kEarly, kConnect };

// Host check, program look-up and start, connection with retries.  0 with
// *handle open, else the operation's result.
int prepare(const OpLines& lines, const char* host, char* connection_host, char* port, WxlHandle* handle,
            PrepStage* stage = nullptr) {
  // Callers without a stage pointer see only the result. 60 can mean a refused host, with nothing
  // tried, or ten failed connections, and the stage tells these two apart.
  if (stage) *stage = PrepStage::kEarly;
  std::memset(connection_host, 0, kHostField);
  if (chkhname(host, connection_host, port) != 0) {
    line(lines.host_failed);
    return 60;
  }
  bool start = false;
  // A failed look-up (-1) counts as not running. If the program runs but does not answer the
  // session check, DFIF_dfif_spawn finds it again and starts no second one; the effect is then
  // just the wait before connecting.
  if (dfif_find_process(port) != 0) {
    line(lines.not_found);
    start = true;
  } else if (chksess(connection_host, port) != 0) {
    start = true;
  }
  if (start) {
    int r = DFIF_dfif_spawn(port);
    // Only the missing program file keeps its own code 10; any other start failure, such as 60,
    // reaches the caller as 1.
    if (r == 10) return 10;
    if (r != 0) return 1;
    line(lines.spawned);
    line(lines.wait);
    SYS_clock_sleep_ms(kWaitMs);
  }
  line(lines.connecting);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (DFIF_dfif_connect(connection_host, port, handle) == 0) {
      if (stage) *stage = PrepStage::kOk;
      return 0;
    }
    SYS_clock_sleep_ms(kWaitMs);
    line(lines.again);
  }
  line(lines.no_connection);
  if (stage) *stage = PrepStage::kConnect;
  return 60;
}

// A received message or block: at most one socket-library block.
struct Received {
  // The extra byte leaves room for a NUL after a block of full size.
  char data[WXL_MAX_BLOCK + 1] = {};
  int32_t length = 0;
};

// Sends the request and takes a 256-byte answer (NUL-terminated one past
// it); on failure traces, closes and gives 60.
int converse(const OpLines& lines, WxlHandle handle, const char* request, Received& answer) {
  // The handle has one owner at a time: on failure it is closed here and the caller must not close
  // it again, on success it stays open and the caller has to close it.
  if (DFIF_dfif_send(DFIF_MESSAGE, request, handle) != 0) {
    line(lines.send_failed);
    DFIF_dfif_close(handle);
    return 60;
  }
  answer.length = 0;
  if (DFIF_dfif_recv(&answer.length, answer.data, handle) != 0) {
    line(lines.recv_failed);
    DFIF_dfif_close(handle);
    return 60;
  }
  if (answer.length != DFIF_MESSAGE) {
    line(lines.bad_length);
    DFIF_dfif_close(handle);
    return 60;
  }
  answer.data[DFIF_MESSAGE] = '\0';
  return 0;
}

// A number of the answer: leading blanks and a sign, then digits up to the
// first other character; held within +-999999999.
int field(const Received& answer, int offset) {
  // A field has no width of its own: reading goes on to the first non-digit, so digits that run
  // into the next field would be joined to the number. "  40" followed by a blank gives 40, "-12x"
  // gives -12, and a field without digits gives 0.
  const char* p = answer.data + offset;
  const char* end = answer.data + DFIF_MESSAGE;
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  long long value = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    // Clamping at each digit keeps the product small: the largest step is 999999999 * 10 + 9,
    // which fits a long long however many digits follow.
    value = std::min<long long>(value * 10 + (*p - '0'), 999999999);
    ++p;
  }
  return static_cast<int>(negative ? -value : value);
}

// The text of a field, cut at its NUL or at the end of the answer.
const char* field_text(const Received& answer, int offset) { return answer.data + offset; }

// Stricter than field, which skips blanks and takes a bare 0: "12" passes, while " 12", "0" and
// "-1" do not.
bool leading_digit(const Received& answer, int offset) {
  char c = answer.data[offset];
  return c >= '1' && c <= '9';
}

void request_with(char request[DFIF_MESSAGE], char op, const char* text) {
  std::memset(request, 0, DFIF_MESSAGE);
  request[0] = op;
  // At most DFIF_MESSAGE - 2 bytes are copied, so the last byte stays NUL and request + 1 can be
  // traced as a string. Longer text would be cut silently, which is why callers check the length
  // first.
  if (text) std::memcpy(request + 1, text, std::min<size_t>(std::strlen(text), DFIF_MESSAGE - 2));
}

// Forgets the handle without closing it. If the connection is still open, multi_close has to run
// first, or nothing is left to close it by.
void multi_reset() {
  g_multi_running = false;
  g_multi_count = 0;
  g_multi_handle = -1;
  g_multi_open = false;
  dfif_trace("execmulti : End flag = %d, count = %d", 0, 0);
}

void multi_close() {
  if (g_multi_open) DFIF_dfif_close(g_multi_handle);
  g_multi_open = false;
}

}  // namespace

bool multi_running() { return g_multi_running; }
int multi_count() { return g_multi_count; }

void reset_multi_state() {
  g_multi_running = false;
  g_multi_count = 0;
  g_multi_handle = -1;
  g_multi_open = false;
  g_kind_fetched = false;
}

// Blanks out the password of a command before it is traced: "A ID=user,pw B" becomes "A ID=user,
// B". The comma stays, so the trace still shows that one was given.
void hide_password(const char* command, char* out, int size) {
  if (size <= 0) return;
  std::string text = command ? command : "";
  // ID= counts only at the start or after a blank. In "GRID=3 ID=u,p" the first hit follows an R
  // and is skipped.
  size_t id = text.find("ID=");
  while (id != std::string::npos && id > 0 && text[id - 1] != ' ') id = text.find("ID=", id + 1);
  if (id != std::string::npos) {
    size_t comma = text.find(',', id);
    size_t blank = text.find(' ', id);
    // A comma beyond the next blank belongs to another word, so the text is then left as it is.
    if (comma != std::string::npos && (blank == std::string::npos || comma < blank)) {
      size_t end = text.find(' ', comma);
      text.erase(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
    }
  }
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace dfif

extern "C" {

// 0 means the connection host is set, -1 a failure, and 1 a name that cannot be resolved or
// belongs to another machine. prepare refuses both other results, while DFIF_dfif_term goes on
// after a 1. The port is written only in the stand-alone case.
int chkhname(const char* host, char* connection_host, char* port) {
  dfif::banner_start("chkhname", '-');
  int result = 0;
  do {
    if (!dfif::g_kind_fetched) {
      if (DFIF_dfif_kindofmodule(1, 0, &dfif::g_host_type, &dfif::g_host_kind) != 0) {
        dfif_trace("chkhname : Couldn't get os and module type");
        result = -1;
        break;
      }
      dfif::g_kind_fetched = true;
    }
    if (!dfif::is_unix_type(dfif::g_host_type) && chkstandalone() == 1) {
      dfif_trace("chkhname : Standalone : Set Default Host & Portname");
      std::strcpy(connection_host, "KVTR");
      const char* alone = nullptr;
      if (dfif::g_host_kind == 0) alone = "DFMALONE";
      else if (dfif::g_host_kind == 1 || dfif::g_host_kind == 3) alone = "DFIALONE";
      else if (dfif::g_host_kind == 2) alone = "DFBALONE";
      if (!alone) {
        dfif_trace("chkhname : Module type(=%d) is Illegal", dfif::g_host_kind);
        result = -1;
        break;
      }
      std::strcpy(port, alone);
      dfif_trace("chkhname : Standalone output Hostname[%s] Portname[%s]", connection_host, port);
      break;
    }
    // The name must fit 16 bytes with its NUL, so 15 characters are the most.
    if (!host || std::strlen(host) >= static_cast<size_t>(dfif::kHostField)) {
      dfif_trace("chkhname : Hostname is too Long");
      result = -1;
      break;
    }
    char own[dfif::kHostField] = {};
    if (DFIF_dfif_gethostname(own, dfif::kHostField - 1) != 0) {
      dfif_trace("chkhname : Get Hostname Error");
      result = -1;
      break;
    }
    own[dfif::kHostField - 1] = '\0';
    dfif_trace("chkhname : Hostname  Own = [%s] , Set = [%s]", own, host);
    if (std::strcmp(own, host) == 0) {
      std::strcpy(connection_host, own);
      break;
    }
    dfif_trace("chkhname : Hostname Compare Error");
    dfif_trace("         : \xEF\xBD\xA2%s\xEF\xBD\xA3 != \xEF\xBD\xA2%s\xEF\xBD\xA3\t", host, own);
    hostent* given = DFIF_dfif_gethostbyname(host);
    // Four bytes are copied out of the first address below, so an empty list or a shorter address
    // has to be refused first.
    if (!given || !given->h_addr_list || !given->h_addr_list[0] || given->h_length < 4) {
      dfif_trace("chkhname : DFIF_dfif_gethostbyname() for Input Name Error");
      result = 1;
      break;
    }
    uint32_t in_address = 0;
    // The address is copied before the second look-up, which may reuse the storage of the first
    // result, as the standard gethostbyname does.
    std::memcpy(&in_address, given->h_addr_list[0], 4);
    dfif_trace("chkhname : input hostname information");
    dfif_trace("           h_name    : %s", given->h_name ? given->h_name : "");
    dfif_trace("           i_haddr(x): %x", ntohl(in_address));
    hostent* local = DFIF_dfif_gethostbyname(own);
    if (!local || !local->h_addr_list || !local->h_addr_list[0] || local->h_length < 4) {
      dfif_trace("chkhname : DFIF_dfif_gethostbyname() for Local Name Error");
      result = 1;
      break;
    }
    uint32_t local_address = 0;
    std::memcpy(&local_address, local->h_addr_list[0], 4);
    dfif_trace("chkhname : output hostname information");
    dfif_trace("           h_name    : %s", local->h_name ? local->h_name : "");
    dfif_trace("           o_haddr(x): %x", ntohl(local_address));
    if (in_address == local_address) {
      // Another name of this machine: the connection uses the own name.
      std::strcpy(connection_host, own);
      dfif_trace("chkhname : Ihostname's IP Address is equal to Local IP Address");
      dfif_trace("chkhname : Out Hostname = %s", connection_host);
      dfif::banner_end("chkhname", '-');
      break;
    }
    dfif_trace("chkhname : Ihostname's IP Address isn't equal to Local IP Address");
    dfif_trace("chkhname : Iaddr(%x) != Laddr(%x)", ntohl(in_address), ntohl(local_address));
    result = 1;
  } while (false);
  dfif::banner_end("chkhname", '-');
  return result;
}

// Tests on a connection of its own that the program behind the port really talks: request 'c' must
// bring a full-size answer starting with 'o'. A refused connection, a short answer or another
// letter all give -1.
int chksess(const char* connection_host, const char* port) {
  dfif::banner_start("chksess", '=');
  int result = 0;
  WxlHandle handle = -1;
  if (DFIF_dfif_connect(connection_host, port, &handle) != 0) {
    dfif_trace("chksess : Session Open Error");
    result = -1;
  } else {
    char request[DFIF_MESSAGE];
    dfif::request_with(request, 'c', nullptr);
    dfif::Received answer;
    bool ok = DFIF_dfif_send(DFIF_MESSAGE, request, handle) == 0 &&
              DFIF_dfif_recv(&answer.length, answer.data, handle) == 0 && answer.length == DFIF_MESSAGE &&
              answer.data[0] == 'o';
    DFIF_dfif_close(handle);
    if (!ok) {
      dfif_trace("chksess : Send Receive Error");
      result = -1;
    }
  }
  dfif::banner_end("chksess", '=');
  return result;
}

// Only the file name is sent; first and last serve to work out how many names the caller's list
// can hold. *count is set once an answer with code 0 or 40 has come, so after an earlier failure
// it still holds what the caller had there.
int DFIF_dfif_dflist(const char* file, int first, int last, const char* host, char* port, int* count,
                     char* list) {
  dfif::banner_start("dflist", '=');
  const dfif::OpLines& lines = dfif::kListLines;
  // The bounds may come in either order: 5 and 1 give room for 5 names, just as 1 and 5 do. The
  // subtraction is done in long long because far apart bounds would overflow an int. The list must
  // really have this room, as it is cleared over its full length at once.
  long long room = (last > first ? static_cast<long long>(last) - first : static_cast<long long>(first) - last) + 1;
  if (list) std::memset(list, 0, static_cast<size_t>(room) * DFIF_NAME);
  int result = 0;
  do {
    if (!file || std::strlen(file) > DFIF_MESSAGE - 2 || !count || !list) {
      result = 1;
      break;
    }
    char connection_host[dfif::kHostField];
    WxlHandle handle = -1;
    result = dfif::prepare(lines, host, connection_host, port, &handle);
    if (result != 0) break;
    char request[DFIF_MESSAGE];
    dfif::request_with(request, 'L', file);
    dfif_trace("dflist : Send_iopt  = %c", request[0]);
    dfif_trace("         Send_param = %s", request + 1);
    dfif::Received answer;
    if ((result = dfif::converse(lines, handle, request, answer)) != 0) break;
    int code = dfif::field(answer, 0);
    if (code < 0 || code > 80) {
      dfif_trace("dflist : Received Return Code is Illegal");
      DFIF_dfif_close(handle);
      result = 60;
      break;
    }
    result = code;
    // Only 0 and 40 are followed by a name count and list blocks; other codes in 0..80 go back to
    // the caller as they are.
    if (code != 0 && code != 40) {
      DFIF_dfif_close(handle);
      break;
    }
    int names = dfif::field(answer, 4);
    int blocks = dfif::field(answer, 10);
    *count = names;
    dfif_trace("dflist : retc = %d, dwgnum = %d, recv_tims = %d", code, names, blocks);
    // The block count has to be the name count divided by the names per block, rounded up. If a
    // block held 10 names, 25 names would need exactly 3 blocks, and an answer announcing 2 or 4
    // would be refused.
    if (names > 0 && blocks > 0) {
      // The blocks must carry the names, and the names fit the caller's room.
      if (blocks != (names + DFIF_LIST_NAMES - 1) / DFIF_LIST_NAMES || names > room) {
        dfif_trace("dflist : Received Data is Illegal");
        *count = 0;
        DFIF_dfif_close(handle);
        result = 60;
        break;
      }
      for (int i = 0; i < blocks && result != 60; ++i) {
        dfif::Received block;
        if (DFIF_dfif_recv(&block.length, block.data, handle) != 0) {
          dfif_trace("dflist : Receiving Data of List is Failed");
          result = 60;
        } else if (block.length != DFIF_LIST_BLOCK) {
          dfif_trace("dflist : Length of List Data is Illegal");
          dfif_trace("         Length = %d", block.length);
          result = 60;
        } else {
          // The last block may be partly filled. With 10 names to a block and 25 in all, block 2
          // copies 25 - 20 = 5; copying it whole could write past the caller's room.
          int entries = std::min<int>(DFIF_LIST_NAMES, names - i * DFIF_LIST_NAMES);
          std::memcpy(list + static_cast<size_t>(i) * DFIF_LIST_BLOCK, block.data,
                      static_cast<size_t>(entries) * DFIF_NAME);
        }
      }
      // Names from earlier blocks may already be in the list, so the count is cleared to mark them
      // as not valid.
      if (result == 60) *count = 0;
      DFIF_dfif_close(handle);
      break;
    }
    if (names < 0 || blocks < 0) {
      dfif_trace("dflist : Received Data is Illegal");
      *count = 0;
      result = 60;
    } else if (names == 0 && blocks == 0) {
      dfif_trace("dflist : Drawing is Nothing");
    } else {
      dfif_trace("dflist : Received Num Data is Illegal");
      *count = 0;
      result = 60;
    }
    DFIF_dfif_close(handle);
  } while (false);
  dfif::banner_end("dflist", '=');
  return result;
}

// The kind goes out as one digit, which limits it to 0..9: kind 7 is sent as "P7". The buffer must
// hold DFIF_PARAM_BLOCK bytes and is written only for codes 0 and 30.
int DFIF_dfif_dfparam(int kind, const char* host, char* port, char* buffer) {
  dfif::banner_start("dfparam", '=');
  const dfif::OpLines& lines = dfif::kParamLines;
  int result = 0;
  do {
    if (!buffer || kind < 0 || kind > 9) {
      result = 1;
      break;
    }
    char connection_host[dfif::kHostField];
    WxlHandle handle = -1;
    if ((result = dfif::prepare(lines, host, connection_host, port, &handle)) != 0) break;
    char request[DFIF_MESSAGE] = {};
    request[0] = 'P';
    request[1] = static_cast<char>('0' + kind);
    dfif_trace("dfparam : Send_iopt   = %c", request[0]);
    dfif_trace("          Send_module = %c", request[1]);
    dfif::Received answer;
    if ((result = dfif::converse(lines, handle, request, answer)) != 0) break;
    int code = dfif::field(answer, 0);
    if (code != 0 && code != 1 && code != 10 && code != 20 && code != 30 && code != 60) {
      dfif_trace("dfparam : Received Return Code is Illegal");
      DFIF_dfif_close(handle);
      result = 60;
      break;
    }
    result = code;
    if (code == 0 || code == 30) {
      int blocks = dfif::field(answer, 4);
      dfif_trace("dfparam : retc = %d, recv_tims = %d", code, blocks);
      // The caller's room is one block.
      if (blocks <= 0 || blocks > 1) {
        if (blocks > 1) dfif_trace("dfparam : Number of Parameter Blocks is too Large");
        DFIF_dfif_close(handle);
        result = 60;
        break;
      }
      // Clears the head of the buffer before receiving, so a failed transfer does not leave the
      // start of an older parameter block in place.
      std::memset(buffer, 0, 4);
      for (int i = 0; i < blocks; ++i) {
        dfif_trace("dfparam : Parameter Receiving(%d times) Start", i + 1);
        dfif::Received block;
        if (DFIF_dfif_recv(&block.length, block.data, handle) != 0) {
          dfif_trace("dfparam : Receiving of Parameter is Failed");
          result = 60;
          break;
        }
        if (block.length != DFIF_PARAM_BLOCK) {
          dfif_trace("dfparam : Length of  Received Parameter Data is Illegal");
          result = 60;
          break;
        }
        std::memcpy(buffer + static_cast<size_t>(i) * DFIF_PARAM_BLOCK, block.data, DFIF_PARAM_BLOCK);
      }
    }
    // Reached after a failed block too, since the breaks above leave only the inner loop.
    DFIF_dfif_close(handle);
    if (result != 60 || code == 60) dfif_trace("dfparam : End  ret = %d", result);
  } while (false);
  dfif::banner_end("dfparam", '=');
  return result;
}

// The option becomes the operation character '0', '1' or '2'. Options 1 and 2 also bring back a
// number, read at offset 4 of the answer; option 2 sends no text, so its param is ignored.
int DFIF_dfif_execute(int option, const char* param, const char* host, char* port, int* number) {
  dfif::banner_start("execute", '=');
  const dfif::OpLines& lines = dfif::kExecuteLines;
  int result = 0;
  do {
    if (option < 0 || option > 2) {
      dfif_trace("execute : Input Option Error(iopt=%d)", option);
      result = 1;
      break;
    }
    const char* text = param ? param : "";
    // One byte goes to the operation character and one to the closing NUL. With messages of 256
    // bytes, 254 characters pass and 255 are refused.
    if (option != 2 && std::strlen(text) >= DFIF_MESSAGE - 1) {
      dfif_trace("execute : Length of Parameter is too Long");
      result = 1;
      break;
    }
    // Options 1 and 2 start from 0, so the caller finds 0 after a failed connection or an answer
    // without a number. An argument error above leaves *number untouched.
    if (option != 0 && number) *number = 0;
    char connection_host[dfif::kHostField];
    WxlHandle handle = -1;
    if ((result = dfif::prepare(lines, host, connection_host, port, &handle)) != 0) break;
    char request[DFIF_MESSAGE];
    dfif::request_with(request, static_cast<char>('0' + option), option == 2 ? nullptr : text);
    dfif_trace("execute : Send_iopt  = %c", request[0]);
    dfif_trace("          Send_param = %s", request + 1);
    dfif::Received answer;
    if ((result = dfif::converse(lines, handle, request, answer)) != 0) break;
    int code = dfif::field(answer, 0);
    if (!((code >= 0 && code <= 5) || code == 10 || code == 20 || code == 35)) {
      dfif_trace("execute : Received Return Code is Illegal");
      DFIF_dfif_close(handle);
      result = 60;
      break;
    }
    result = code;
    if (option == 1 && (code == 0 || code == 2 || code == 5)) {
      // Checked before field is used, because field would turn a blank or broken number into a
      // plain 0.
      if (!dfif::leading_digit(answer, 4)) {
        dfif_trace("execute : Received Drawing Size is Illegel");
        dfif_trace("          ret_code = %s", dfif::field_text(answer, 0));
        dfif_trace("          ret_size = %s", dfif::field_text(answer, 4));
        DFIF_dfif_close(handle);
        result = 60;
        break;
      }
      if (number) *number = dfif::field(answer, 4);
    } else if (option == 2 && (code == 0 || code == 20)) {
      if (!dfif::leading_digit(answer, 4)) {
        dfif_trace("execute : Head Number of Received Version is Illegal");
        dfif_trace("          ret_code = %s", dfif::field_text(answer, 0));
        dfif_trace("          ret_Ver. = %s", dfif::field_text(answer, 4));
        DFIF_dfif_close(handle);
        result = 60;
        break;
      }
      if (number) *number = dfif::field(answer, 4);
    }
    DFIF_dfif_close(handle);
    dfif_trace("execute : Result of Execute Operation : iopt = %d , iret = %d", option, result);
    if (option == 1) dfif_trace("%40ssize = %d", "", number ? *number : 0);
    if (option == 2) dfif_trace("%40sVer. = %d", "", number ? *number : 0);
  } while (false);
  dfif::banner_end("execute", '=');
  return result;
}

// Step 0 opens the exchange, 1 continues it and 2 ends it, all over the one connection in
// g_multi_handle. The order is enforced: 1 or 2 before a start gives 50, a second start gives 51.
// The command counts only at step 0; the later steps send just their letter.
int DFIF_dfif_execmulti(int step, const char* command, const char* host, char* port, char* text, int* number) {
  dfif::banner_start("execmulti", '=');
  const dfif::OpLines& lines = dfif::kMultiLines;
  int result = 0;
  do {
    dfif_trace("execmulti : iopt = %d , multi_flag = %d", step, dfif::g_multi_running ? 1 : 0);
    if (step < 0 || step > 2) {
      dfif_trace("execmulti : Input Option Error");
      result = 1;
      break;
    }
    if (!dfif::g_multi_running && step != 0) {
      dfif_trace("execmulti : Multi mode is not starting yet");
      result = 50;
      break;
    }
    if (dfif::g_multi_running && step == 0) {
      dfif_trace("execmulti : Multi Mode is Already Start");
      result = 51;
      break;
    }
    if (dfif::g_multi_running && dfif::g_multi_count <= 0) {
      result = 51;
      break;
    }
    const char* request_text = nullptr;
    if (step == 0) {
      dfif::g_multi_count = 0;
      request_text = command ? command : "";
      if (std::strlen(request_text) >= DFIF_MESSAGE - 1) {
        dfif_trace("execmulti : Length of Parameter is too Long");
        result = 1;
        break;
      }
      // A start answered 50 to 59 left its connection open: a new start
      // replaces it.
      dfif::multi_close();
      char connection_host[dfif::kHostField];
      WxlHandle handle = -1;
      dfif::PrepStage stage;
      result = dfif::prepare(lines, host, connection_host, port, &handle, &stage);
      if (result != 0) {
        // After an earlier failure there is nothing more to forget: the exchange was not running,
        // the count is already 0 and the old connection is closed.
        if (stage == dfif::PrepStage::kConnect) dfif::multi_reset();
        break;
      }
      dfif::g_multi_handle = handle;
      dfif::g_multi_open = true;
    }
    dfif_trace("execmulti : Transfer Handle(FD) = %d", dfif::g_multi_handle);
    char op = step == 0 ? 'M' : step == 1 ? 'I' : 'S';
    char request[DFIF_MESSAGE];
    dfif::request_with(request, op, request_text);
    char shown[DFIF_MESSAGE];
    // The start command can hold a password, so only this masked copy goes to the trace.
    dfif::hide_password(request + 1, shown, sizeof shown);
    dfif_trace("execmulti : Send_data = [%c][%s]", op, shown);
    dfif::Received answer;
    // Cleared before the call so that a later multi_close does not close the same handle a second
    // time; it is set again below once converse has succeeded.
    dfif::g_multi_open = false;  // converse closes on failure
    result = dfif::converse(lines, dfif::g_multi_handle, request, answer);
    // Done before the result is looked at, so the failure path clears the buffer too. A plain
    // memset on a buffer that is not read again may be dropped by the compiler.
    explicit_bzero(request, sizeof request);  // a start request holds the password
    if (result != 0) {
      dfif::multi_reset();
      break;
    }
    dfif::g_multi_open = true;
    int code = dfif::field(answer, 0);
    // An end closes the connection and resets the state whatever code came back. The code is
    // returned without a range check, and text and number are not written.
    if (step == 2) {
      dfif_trace("execmulti : EndOperation Before Multi End : Flag = %d, Count = %d", dfif::g_multi_running ? 1 : 0,
                 dfif::g_multi_count);
      dfif::multi_close();
      dfif_trace("execmulti : End iopt = %d , iret = %d", step, code);
      dfif::multi_reset();
      result = code;
      break;
    }
    if (text) {
      // The text field starts at offset 4 and at most 20 characters are taken, so the caller's
      // text needs 21 bytes. The number behind it is read at offset 25.
      size_t n = strnlen(answer.data + 4, 21);
      n = std::min<size_t>(n, 20);
      std::memcpy(text, answer.data + 4, n);
      text[n] = '\0';
    }
    int answered = dfif::field(answer, 25);
    if (number) *number = answered;
    if (code < 0 || code > 98) {
      dfif_trace("execmulti : Received Return Code is Illegal");
      dfif::multi_close();
      dfif::multi_reset();
      result = 60;
      break;
    }
    result = code;
    // Sorts the codes 0..98 into three groups: 0, 2 to 7 and 81 up carry the exchange on, 50 to 59
    // keep the connection but change no state, and the rest end it. So 7 goes on, 8 ends, 53 waits
    // and 60 ends.
    bool goes_on = (code <= 7 && code != 1) || code >= 81;
    bool waits = code >= 50 && code <= 59;
    if (!goes_on && !waits) {
      dfif::multi_close();
      dfif::multi_reset();
      break;
    }
    if (step == 0) {
      if (goes_on) {
        dfif::g_multi_running = true;
        dfif::g_multi_count = answered;
      }
      dfif_trace("execmulti : StartOperation  Flag = %d, Count = %d", dfif::g_multi_running ? 1 : 0,
                 dfif::g_multi_count);
    } else {
      // A code 50 to 59 leaves the count of the last good answer in place, and the exchange stays
      // running.
      if (goes_on) dfif::g_multi_count = answered;
      dfif_trace("execmulti : InterchangeOperation Flag = %d, Count = %d", dfif::g_multi_running ? 1 : 0,
                 dfif::g_multi_count);
    }
  } while (false);
  dfif::banner_end("execmulti", '=');
  return result;
}

// Asks a running program to end. With none found, or when the look-up fails, there is nothing to
// ask and the result is 0. Unlike the other operations it does not use prepare, which would start
// the program just to stop it.
int DFIF_dfif_term(const char* host, char* port) {
  dfif::banner_start("term", '=');
  int result = 0;
  do {
    if (dfif_find_process(port) != 0) {
      dfif_trace("term : Process of KVTR Module was not Found ");
      break;
    }
    dfif_trace("term : Process of KVTR Module is still Exist ");
    char connection_host[dfif::kHostField] = {};
    int r = chkhname(host, connection_host, port);
    if (r == 1) {
      dfif_trace("term : Hostname wasn't Same. But Continue Operation");
    } else if (r != 0) {
      result = 60;
      break;
    }
    dfif_trace("term : Connect to Server Now ");
    WxlHandle handle = -1;
    bool connected = false;
    for (int attempt = 0; attempt < dfif::kAttempts && !connected; ++attempt) {
      connected = DFIF_dfif_connect(connection_host, port, &handle) == 0;
      if (!connected) {
        SYS_clock_sleep_ms(dfif::kWaitMs);
        dfif_trace("term : Try to Connect Again");
      }
    }
    if (!connected) {
      dfif_trace("execute : Failed to Connect");
      break;
    }
    char request[DFIF_MESSAGE];
    dfif::request_with(request, 'E', nullptr);
    dfif_trace("term : SendData = %s", request);
    // Only the last three lines are needed, those converse uses; the others belong to prepare.
    static const dfif::OpLines kTermLines = {
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "term : Failed to Send Data", "term : Failed to Receive Data", "term : Length of Received Data is Illegal",
    };
    dfif::Received answer;
    if ((result = dfif::converse(kTermLines, handle, request, answer)) != 0) break;
    DFIF_dfif_close(handle);
    // The program confirms the end by sending the request letter back; the connection is already
    // closed here, so a wrong letter only changes the result.
    if (answer.data[0] != 'E') {
      dfif_trace("term : Return Code is Illegal");
      dfif_trace("       RecvData = %s", answer.data);
      result = 60;
    }
  } while (false);
  dfif::banner_end("term", '=');
  return result;
}

}  // extern "C"
