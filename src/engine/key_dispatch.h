// Key entry of programming mode: one key at a time on one terminal's entry state, through a dense
// dispatch table of 27 entry states by 9 key classes. ProcessKey is the only way keys reach the
// command groups; it runs on the caller's thread and must not be entered concurrently.
#pragma once

#include <cstdint>

#include "engine/group_handlers.h"
#include "engine/system_data.h"

namespace z7 {

// State codes: high nibble major, low nibble minor. The majors 4, 6 and 8 belong to command
// kinds no command has; their states only restart on "*".
enum EntryState : uint8_t {
  kIdle = 0x00,
  kCommandNumber = 0x10,
  kCommandNumberLong = 0x11,
  kAddress = 0x20,
  kData = 0x30,
  kDataComplete = 0x31,
  kMemoryAddress = 0x50,
  kMemoryAddressMore = 0x51,
  kMemoryShown = 0x52,
  kMemoryValue = 0x53,
  kMemoryValueComplete = 0x54,
  kClearCode = 0x70,
  kClearCodeComplete = 0x71,
  kClearAnswer = 0x72,
  kClearAnswered = 0x73,
  kShowOnly = 0x90,
  kConfirmData = 0xA0,
  kConfirmReady = 0xA1,
  kConfirmAnswer = 0xA2,
  kConfirmAnswered = 0xA3,
};

enum KeyClass : uint8_t {
  kKeyDigit,
  kKeyStar,
  kKeyHash,
  kKeyHexLetter,
  kKeyStepForward,  // three step keys of the memory commands; this tool never sends them
  kKeyStepBack,
  kKeyStepValue,
  kKeyBackspace,
  kKeyOther,
};
inline constexpr int kKeyClasses = 9;
inline constexpr int kDispatchRows = 27;
inline constexpr uint16_t kBackspaceKey = 8;
// The step keys of the memory commands (kKeyStepForward, kKeyStepBack, kKeyStepValue).
inline constexpr uint16_t kStepForwardKey = 0xB03C;
inline constexpr uint16_t kStepBackKey = 0xB03A;
inline constexpr uint16_t kStepValueKey = 0xB056;

KeyClass ClassifyKey(uint16_t key);
// Row of a state in the dispatch table, or -1 for a code that is no state.
int DispatchRow(uint8_t state);

// Runs the InputSession's current key on its current terminal: sets the key-accepted flag and
// FollowUpCode to 1, dispatches, recomputes the scroll column. A current terminal outside 1-253
// refuses the key. Star restarts any terminal; every other key is refused, changing nothing, when
// the terminal's entry bytes hold what entry could not have left (a code that is no state, a
// cursor its state cannot have, an overwrite position off the line), so that no action ever
// reaches outside the terminal's own line.
void ProcessKey(SystemData& data, const HandlerTables& handlers);

}  // namespace z7
