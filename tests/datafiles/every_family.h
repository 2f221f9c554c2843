// A test state with settings changed through commands of every family that the data-set files
// and the .z7d1 files carry, and values that only a reading writes: what the round trips of the
// readers must give back. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "app/tool_state.h"
#include "engine/group_buttons.h"

namespace z7 {

// Settings changed through commands of every family the files carry, and values that only a
// reading writes.
inline void ChangeEveryFamily(ToolState& state) {
  const char* keys[] = {
      "*00021#",
      "*00283#",
      "*008807#",
      "*361011123#",
      "*0096010108001700#",
      "*30001#1#",
      "*0030101#05710#",
      "*008001#",  // ZeroFillWidth 1
      "*0082101199#",
      "*0082102101#",
      "*94000192168001020#",
      "*942014192168001030#",
      "*94521408080#",
      "*9405192168001050#",
      "*601010203#",
      "*61901011123#",
      "*830112123456#",
      "*831102321#",
      "*00840101123#",
      "*00850101321#",
      "*12001#3#",
      "*121102#2#",
      "*918301001123#",
      "*9150101#011#",
      "*9311000530#",
      "*9101011123#",
      "*008105123#",
      "*9419102#2#",
      "*9535101#011#",
      "*00031#",
  };
  for (const char* key : keys) {
    ASSERT_TRUE(state.engine().RunCommandString(1, key)) << key;
    ApplyButtonFollowUp(state.data());
  }
  StatusStore& status = state.data().status;
  std::memcpy(status.text_0200[0], "MAIN UNIT 1", 11);
  status.value_0207[0] = 123;
  status.value_0208[3] = 45;  // extension 103
  state.data().status_rows[2][16] = 0x41;
  status.value_0218 = 218;
}

}  // namespace z7
