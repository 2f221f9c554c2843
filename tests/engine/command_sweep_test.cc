// One sweep over every command that has data fields: whatever value a command accepts must show
// back exactly as it was typed, and whatever it refuses must end in "--P" and leave the
// configuration untouched. Values are tried without knowing the checks (every digit for short
// fields, the edges and the middle of the digit range for longer ones), so the sweep also
// catches a command that accepts nothing or refuses nothing where its layout leaves room.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/command_table.h"
#include "engine/display.h"
#include "engine/key_dispatch.h"
#include "engine/system_initialise.h"
#include "engine/tool_state.h"

namespace z7 {
namespace {

constexpr size_t kConfigurationBytes = offsetof(SystemData, phone_book);

// Groups whose commands do not store through the typed line: the button follow-ups (the caller
// stores), set-only and store-refusing groups, and the confirmation kinds (their own flows).
const std::set<int> kGroupsOutsideTheSweep = {160, 228, 73, 61, 232, 197};

// Commands whose show does not give back the typed text, with what it gives instead.
struct Rewrite {
  const char* number;
  const char* typed;
  const char* shown;
};
const Rewrite kRewrites[] = {
    {"9400", "0", "000000000000"},  // a single "0" clears an address
};

std::map<uint16_t, std::string> NumbersByIndex() {
  std::map<uint16_t, std::string> numbers;
  auto add = [&](const std::string& number) {
    uint16_t index = LookupCommandNumber(number);
    if (index != kSentinelIndex && kCommandAttributeTable[index].group != kPlaceholderGroup) {
      numbers[index] = number;
    }
  };
  char text[5];
  for (int n = 100; n <= 899; ++n) std::snprintf(text, sizeof text, "%d", n), add(text);
  for (int n = 0; n <= 999; ++n) std::snprintf(text, sizeof text, "%04d", n), add(text);
  for (int n = 9100; n <= 9699; ++n) std::snprintf(text, sizeof text, "%d", n), add(text);
  return numbers;
}

std::string Trim(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Candidate values of one field of `most` digits (at least `fewest`).
std::vector<std::string> Candidates(int fewest, int most) {
  std::vector<std::string> values;
  if (most <= 2) {
    int limit = most == 1 ? 10 : 100;
    for (int v = 0; v < limit; ++v) {
      std::string text = std::to_string(v);
      values.push_back(std::string(most - text.size(), '0') + text);
    }
  } else {
    for (char c : std::string("0159")) values.push_back(std::string(most, c));
    values.push_back(std::string(most - 1, '0') + "1");
    values.push_back("1" + std::string(most - 1, '0'));
    values.push_back(std::string(most - 3, '0') + "255");
    values.push_back(std::string(most - 3, '0') + "256");
  }
  if (fewest < most) values.push_back(std::string(fewest > 0 ? fewest : 1, '3'));
  return values;
}

class CommandSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemInitialise(state.data());
    snapshot.resize(kConfigurationBytes);
    Remember();
  }
  void Remember() { std::memcpy(snapshot.data(), &state.data(), kConfigurationBytes); }
  bool Unchanged() { return std::memcmp(snapshot.data(), &state.data(), kConfigurationBytes) == 0; }

  // Types keys on terminal 1 and returns the display.
  std::string Type(const std::string& keys) {
    for (char c : keys) state.engine().PressKey(1, static_cast<uint8_t>(c));
    return DisplayLine(Terminal(state.data(), 1));
  }

  // Keys that fill the address fields with the first candidates a show accepts; nothing when
  // no candidate does.
  std::optional<std::string> FindAddress(const std::string& number, const CommandAttributes& c) {
    static const std::map<int, std::vector<std::string>> kByWidth = {
        {1, {"1", "0", "2", "5"}},
        {2, {"01", "00", "14", "02", "81", "11", "99"}},
        {3, {"101", "001", "000", "601", "700", "165", "002"}},
    };
    std::vector<std::string> choices = {""};
    for (int f = 1; f <= c.AddressFields(); ++f) {
      std::vector<std::string> next;
      if (c.FewestDigits(f) == 0) {
        for (const std::string& prefix : choices) next.push_back(prefix + "#");
      } else {
        auto found = kByWidth.find(c.MostDigits(f));
        if (found == kByWidth.end()) return std::nullopt;
        for (const std::string& prefix : choices) {
          for (const std::string& value : found->second) {
            std::string keys = prefix + value + (c.MostDigits(f) > c.FewestDigits(f) ? "#" : "");
            if (next.size() < 400) next.push_back(keys);
          }
        }
      }
      choices = next;
    }
    for (const std::string& keys : choices) {
      std::string line = Trim(Type("*" + number + keys + "#"));
      if (line.find("--") == std::string::npos && !line.empty() && line.back() == 'c') return keys;
    }
    return std::nullopt;
  }

  ToolState state;
  std::vector<uint8_t> snapshot;
};

TEST_F(CommandSweepTest, DISABLED_AcceptedValuesShowBackAndRefusedOnesChangeNothing) {
  std::vector<std::string> accepts_nothing;
  int commands = 0;
  for (const auto& [index, number] : NumbersByIndex()) {
    const CommandAttributes& command = kCommandAttributeTable[index];
    if (command.DataFields() == 0 || kGroupsOutsideTheSweep.count(command.group) ||
        (command.kind != kKindNormal && command.kind != kKindHexData)) {
      continue;
    }
    SCOPED_TRACE(number);
    std::optional<std::string> address = FindAddress(number, command);
    if (!address) {
      ADD_FAILURE() << number << ": no address that shows a value";
      continue;
    }
    ++commands;
    int first_data = command.AddressFields() + 1;
    int accepted = 0;
    for (int f = first_data; f <= command.Fields(); ++f) {
      // Vary one field at a time; the others keep their first candidate of full width.
      for (const std::string& value : Candidates(command.FewestDigits(f), command.MostDigits(f))) {
        std::string data;
        for (int g = first_data; g <= command.Fields(); ++g) {
          if (g == f) {
            data += value;
            if (static_cast<int>(value.size()) < command.MostDigits(g)) break;  // Hash stores
          } else {
            data += Candidates(command.MostDigits(g), command.MostDigits(g))[g == f ? 0 : 1];
          }
        }
        Type("*" + number + *address);
        int data_start = Terminal(state.data(), 1).cursor;
        std::string line = Trim(Type(data + "#"));
        if (line.size() > 0 && line.back() == 'P') {
          ++accepted;
          Remember();
          std::string typed = line.substr(data_start, line.size() - 1 - data_start);
          std::string shown = Trim(Type("*" + number + *address + "#"));
          std::string expected = typed;
          for (const Rewrite& r : kRewrites) {
            if (number == r.number && typed == r.typed) expected = r.shown;
          }
          EXPECT_EQ(shown.substr(0, data_start), line.substr(0, data_start)) << data;
          EXPECT_EQ(shown.substr(data_start), expected + "c") << "stored " << data;
        } else {
          EXPECT_EQ(line, "--P") << "typed " << data;
          EXPECT_TRUE(Unchanged()) << "refused " << data << " but the configuration changed";
          Remember();
        }
      }
    }
    if (accepted == 0) accepts_nothing.push_back(number);
  }
  EXPECT_TRUE(accepts_nothing.empty()) << accepts_nothing.size() << " commands accept no value, "
                                       << "the first: " << accepts_nothing.front();
  EXPECT_GT(commands, 500);
}

TEST(SystemInitialiseSweepTest, SecondRunGivesIdenticalImageForEveryModel) {
  for (int model : {8, 9, 13, 14, 15, 0}) {
    ToolState first, second;
    first.data().model_code = second.data().model_code = static_cast<uint8_t>(model);
    SystemInitialise(first.data());
    SystemInitialise(second.data());
    // Whatever a run changed, the next initialisation puts back.
    for (const char* keys : {"*00021#", "*00011123#", "*0082101#2000#", "*0706010#3#"}) {
      second.engine().RunCommandString(1, keys);
    }
    second.data().layer_buttons[3][1][2][0] = 0x9C;
    SystemInitialise(second.data());
    EXPECT_EQ(std::memcmp(&first.data(), &second.data(), sizeof(SystemData)), 0) << model;
  }
}

}  // namespace
}  // namespace z7
