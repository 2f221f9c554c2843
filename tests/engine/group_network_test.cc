// Network addresses and ports (groups 195, 196, 198, 199) through the engine, on an initialised
// image: the octet and port limits of each kind of setting, the refusal of an address that
// another setting holds, and what the settings show.
#include "engine/group_network.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_fixture.h"

namespace z7 {
namespace {

class NetworkTest : public EngineTest {
 protected:
  bool StoreUnchanged(const NetworkStore& before) {
    return std::memcmp(&before, &data().network, sizeof before) == 0;
  }
};

TEST_F(NetworkTest, InitialisedSettingsShowTheirDefaults) {
  struct Case {
    const char* keys;
    const char* line;
  } cases[] = {
      {"*94000#", "9400=0-192168001010c"},  // the main unit's LAN address
      {"*94001#", "9400=1-255255255000c"},  // subnet mask
      {"*94002#", "9400=2-192168001001c"},  // default gateway
      {"*94003#", "9400=3-000000000000c"},
      {"*94121#", "9412=1-192168001011c"},  // peers in the same network
      {"*94128#", "9412=8-192168001018c"},
      {"*9402#", "9402=08080c"},
      {"*9404#", "9404=00000c"},
      {"*9600101#", "9600=101-000000000000c"},
      {"*9433#", "9433=000000000000,000c"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.keys), c.line) << c.keys;
}

TEST_F(NetworkTest, OctetLimitsDependOnTheKindOfAddress) {
  struct Case {
    const char* prefix;  // command and address fields
    const char* value;
    bool accepted;
  } cases[] = {
      // A host address: 0-223, 0-255, 0-255, 1-254.
      {"*94000", "000000000001", true},
      {"*94000", "223255255254", true},
      {"*94000", "224000000001", false},
      {"*94000", "010256000001", false},
      {"*94000", "010000256001", false},
      {"*94000", "010000000000", false},
      {"*94000", "010000000255", false},
      {"*9600456", "010000000001", true},
      {"*9600456", "010000000255", false},
      {"*942037", "010000000001", true},
      // A subnet mask: 128-255 first and 0-254 last.
      {"*94001", "128000000000", true},
      {"*94001", "255255255254", true},
      {"*94001", "127255255000", false},
      {"*94001", "255255255255", false},
      // The pool start may end in 0; its size is 0-253.
      {"*9433", "010000000000253", true},
      {"*9433", "010000000000254", false},
      {"*9433", "224000000000001", false},
      // The group address may begin above 223.
      {"*9437", "239001001001", true},
      {"*9437", "000001001001", false},
      {"*9437", "239001001000", false},
      // Entries outside the setting's list.
      {"*94005", "010000000001", false},
      {"*94129", "010000000001", false},
      {"*943521", "010000000001", false},
      {"*942038", "010000000001", false},
      {"*9600457", "010000000001", false},
      // Fewer than twelve digits.
      {"*94000", "01000000001", false},
      {"*94000", "0", false},
      {"*9405", "0", false},  // only the name servers clear with "0"
  };
  for (const Case& c : cases) {
    SystemInitialise(data());
    NetworkStore before = data().network;
    std::string keys = std::string(c.prefix) + c.value + "#";
    std::string line = Run(keys);
    EXPECT_EQ(line != kRefused, c.accepted) << keys << ": " << line;
    if (!c.accepted) {
      EXPECT_TRUE(StoreUnchanged(before)) << keys;
    }
  }
}

TEST_F(NetworkTest, AddressHeldElsewhereIsRefused) {
  struct Case {
    const char* keys;
    bool accepted;
  } cases[] = {
      {"*9600101192168001010#", false},  // the main unit's own address
      {"*9600101192168001011#", false},  // peer 1
      {"*9600101192168001050#", true},
      {"*9600101192168001050#", true},   // the same setting may keep its address
      {"*9600456192168001050#", false},  // another terminal holds it
      {"*942014192168001050#", false},   // remote entry 14 may not take it either
      {"*9435"
       "01"
       "192168001050#",
       false},
      {"*94000192168001050#", false},
      {"*9600101192168001051#", true},  // moving the terminal frees the old address
      {"*9600456192168001050#", true},
      {"*94001255255255128#", true},
      {"*9437255255255128#", true},  // the mask holds no address
  };
  for (const Case& c : cases) {
    std::string line = Run(c.keys);
    EXPECT_EQ(line != kRefused, c.accepted) << c.keys << ": " << line;
  }
  EXPECT_EQ(Run("*9600456#"), "9600=456-192168001050c");
}

TEST_F(NetworkTest, NameServersAreClearedWithASingleZero) {
  ASSERT_EQ(Run("*94003192168001002#"), "9400=3-192168001002P");
  ASSERT_EQ(Run("*94004192168001003#"), "9400=4-192168001003P");
  EXPECT_EQ(Run("*940030#"), "9400=3-0P");
  EXPECT_EQ(Run("*940040#"), "9400=4-0P");  // 0.0.0.0 twice: never counts as held
  EXPECT_EQ(Run("*94003#"), "9400=3-000000000000c");
  EXPECT_EQ(Run("*94004#"), "9400=4-000000000000c");
  for (const char* keys : {"*940000#", "*940010#", "*940020#"}) {
    EXPECT_EQ(Run(keys), kRefused) << keys;
  }
}

// An address that is not set shows twelve zeros; typed back, they clear the address, on every
// address setting but the subnet mask.
TEST_F(NetworkTest, TwelveZerosClearAnAddress) {
  const char* settings[] = {"*94000",  "*94002", "*9405",   "*94123",
                            "*942011", "*9437",  "*943520", "*9600456"};
  for (const char* prefix : settings) {
    std::string prefix_text = prefix;
    ASSERT_NE(Run(prefix_text + "010001001009#"), kRefused) << prefix;
    EXPECT_NE(Run(prefix_text + "000000000000#"), kRefused) << prefix;
    std::string shown = Run(prefix_text + "#");
    EXPECT_TRUE(shown.ends_with("-000000000000c") || shown.ends_with("=000000000000c"))
        << prefix << ": " << shown;
  }
  EXPECT_EQ(Run("*94001000000000000#"), kRefused);
  EXPECT_EQ(Run("*94001#"), "9400=1-255255255000c");
}

TEST_F(NetworkTest, PortsTakeFiveDigitsUpTo65535) {
  struct Case {
    const char* keys;
    const char* line;  // after the store and a show
  } cases[] = {
      {"*940265535#", "9402=65535c"},
      {"*940200000#", "9402=00000c"},
      {"*940265536#", nullptr},
      {"*940299999#", nullptr},
      {"*94138"
       "00443#",
       "9413=8-00443c"},
      {"*94139"
       "00443#",
       nullptr},
      {"*9421456"
       "05060#",
       "9421=456-05060c"},
      {"*943201"
       "65535#",
       "9432=01-65535c"},
      {"*943260"
       "00001#",
       "9432=60-00001c"},
      {"*943261"
       "00001#",
       nullptr},
      {"*945211"
       "00002#",
       "9452=11-00002c"},
      {"*945237"
       "00002#",
       "9452=37-00002c"},
      {"*945210"
       "00002#",
       nullptr},
      {"*945238"
       "00002#",
       nullptr},
  };
  for (const Case& c : cases) {
    SystemInitialise(data());
    std::string keys = c.keys;
    std::string stored = Run(keys);
    if (c.line == nullptr) {
      EXPECT_EQ(stored, kRefused) << keys;
      EXPECT_EQ(Run("*9402#"), "9402=08080c") << keys;
      continue;
    }
    ASSERT_NE(stored, kRefused) << keys;
    std::string show = keys.substr(0, keys.size() - 6) + "#";  // the same command, no value
    EXPECT_EQ(Run(show), c.line) << keys;
  }
}

TEST_F(NetworkTest, TerminalDigitsCoverExtensionRanges) {
  // The engine writes the separators: Hash closes an empty last extension with "-".
  ASSERT_EQ(Run("*9419160201"
                "3#"),
            "9419=160,201-3P");
  ASSERT_EQ(Run("*9419101#"
                "2#"),
            "9419=101,-2P");
  struct Case {
    const char* keys;
    const char* line;
  } cases[] = {
      {"*9419101##", "9419=101,-2c"},
      {"*9419160##", "9419=160,-3c"},
      {"*9419201##", "9419=201,-3c"},
      {"*9419202##", "9419=202,-0c"},
      {"*9419160201#", kRefused},  // a range has no single value
      {"*9419201160"
       "1#",
       kRefused},  // last before first
      {"*9419101#"
       "4#",
       kRefused},
      {"*9401101"
       "3#",
       "9401=101-3P"},
      {"*9401101"
       "4#",
       kRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.keys), c.line) << c.keys;
  // The positions between the extension ranges keep nothing.
  for (int position = 61; position <= 84; ++position) {
    EXPECT_EQ(data().network.terminal_link_modes[position - 1], 0) << position;
  }
}

}  // namespace
}  // namespace z7
