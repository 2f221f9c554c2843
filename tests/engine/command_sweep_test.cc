// One sweep over every command that has data fields: whatever value a command accepts must show
// back exactly as it was typed, and whatever it refuses must end in "--P" and leave the
// configuration untouched. Values are tried without knowing the checks (every digit for short
// fields, the edges and the middle of the digit range for longer ones), so the sweep also
// catches a command that accepts nothing or refuses nothing where its layout leaves room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/tool_state.h"
#include "engine/command_table.h"
#include "engine/group_buttons.h"
#include "engine_fixture.h"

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
    {"0003", "0", "0-0"},           // the bit, then a status digit
    {"0003", "1", "1-0"},
};

// Commands whose show fails by design: the request flag (the sweep cannot read back).
const std::set<std::string> kNoShow = {"0008"};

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
    for (const char* number : {"101", "601", "616", "617", "700"}) {
      values.push_back(std::string(most - 3, '0') + number);
    }
  }
  if (most == 12) {  // network addresses: four octets of three digits
    for (const char* address : {"192168001020", "255255255000", "010001002003"}) {
      values.push_back(address);
    }
  }
  // Shorter entries of a variable field: one of each length.
  for (int length = fewest > 0 ? fewest : 1; length < most; ++length) {
    values.push_back(length == 3 ? "123" : std::string(length, '3'));
  }
  return values;
}

class CommandSweepTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    snapshot.resize(kConfigurationBytes);
    Remember();
  }
  void Remember() { std::memcpy(snapshot.data(), &data(), kConfigurationBytes); }
  bool Unchanged() { return std::memcmp(snapshot.data(), &data(), kConfigurationBytes) == 0; }
  // Puts the remembered bytes back over the records that a store keeps besides its value.
  void RestoreStoreRecords() {
    auto restore = [this](size_t offset, size_t size) {
      std::memcpy(reinterpret_cast<uint8_t*>(&data()) + offset, snapshot.data() + offset, size);
    };
    restore(offsetof(SystemData, options) + offsetof(OptionStore, change_flag),
            sizeof(OptionStore::change_flag));
    restore(offsetof(SystemData, numbering) + offsetof(NumberingStore, name_order),
            sizeof(NumberingStore::name_order));
  }

  // Keys that fill the address fields with candidates a show accepts, at most `limit` of them in
  // candidate order; empty when no candidate does.
  std::vector<std::string> FindAddresses(const std::string& number, const CommandAttributes& c,
                                         size_t limit) {
    static const std::map<int, std::vector<std::string>> kByWidth = {
        {1, {"1", "0", "2", "5"}},
        {2, {"01", "00", "14", "02", "81", "11", "99"}},
        {3, {"101", "001", "000", "601", "700", "165", "002", "157"}},
    };
    std::vector<std::string> choices = {""};
    for (int f = 1; f <= c.AddressFields(); ++f) {
      std::vector<std::string> next;
      if (c.FewestDigits(f) == 0) {
        for (const std::string& prefix : choices) next.push_back(prefix + "#");
      } else {
        auto found = kByWidth.find(c.MostDigits(f));
        if (found == kByWidth.end()) return {};
        for (const std::string& prefix : choices) {
          for (const std::string& value : found->second) {
            std::string keys = prefix + value + (c.MostDigits(f) > c.FewestDigits(f) ? "#" : "");
            if (next.size() < 400) next.push_back(keys);
          }
        }
      }
      choices = next;
    }
    std::vector<std::string> found;
    for (const std::string& keys : choices) {
      if (found.size() >= limit) break;
      std::string line = Type("*" + number + keys + "#");
      if (line.find("--") == std::string::npos && !line.empty() && line.back() == 'c') {
        found.push_back(keys);
      }
    }
    return found;
  }
  std::optional<std::string> FindAddress(const std::string& number, const CommandAttributes& c) {
    std::vector<std::string> found = FindAddresses(number, c, 1);
    if (found.empty()) return std::nullopt;
    return found.front();
  }

  std::vector<uint8_t> snapshot;
};

TEST_F(CommandSweepTest, AcceptedValuesShowBackAndRefusedOnesChangeNothing) {
  std::vector<std::string> accepts_nothing;
  int commands = 0;
  for (const auto& entry : NumbersByIndex()) {
    const std::string& number = entry.second;  // named, not bound: the lambda below captures it
    const CommandAttributes& command = kCommandAttributeTable[entry.first];
    if (command.DataFields() == 0 || kGroupsOutsideTheSweep.count(command.group) ||
        (command.kind != kKindNormal && command.kind != kKindHexData)) {
      continue;
    }
    SCOPED_TRACE(number);
    if (kNoShow.count(number)) continue;
    // Each command starts from the factory state, so that no earlier command's value (an address
    // already held, a number already given) stands in its way.
    SystemInitialise(data());
    Remember();
    std::optional<std::string> address = FindAddress(number, command);
    if (!address) {
      ADD_FAILURE() << number << ": no address that shows a value";
      continue;
    }
    ++commands;
    int first_data = command.AddressFields() + 1;
    // Stores the data fields (a part shorter than its field ends the entry with the Hash) and
    // checks the outcome; true when the command accepted them.
    auto attempt = [&](const std::vector<std::string>& parts) {
      std::string data;
      for (int f = first_data; f <= command.Fields(); ++f) {
        const std::string& part = parts[f - first_data];
        data += part;
        if (static_cast<int>(part.size()) < command.MostDigits(f)) break;
      }
      Type("*" + number + *address);
      int data_start = Record().cursor;
      std::string line = Type(data + "#");
      if (line == "--P" || line.empty() || line.back() != 'P') {
        EXPECT_EQ(line, "--P") << "typed " << data;
        EXPECT_TRUE(Unchanged()) << "refused " << data << " but the configuration changed";
        Remember();
        return false;
      }
      Remember();
      std::string typed = line.substr(data_start, line.size() - 1 - data_start);
      std::string shown = Type("*" + number + *address + "#");
      std::string expected = typed;
      for (const Rewrite& r : kRewrites) {
        if (number == r.number && typed == r.typed) expected = r.shown;
      }
      EXPECT_EQ(shown.substr(0, data_start), line.substr(0, data_start)) << data;
      EXPECT_EQ(shown.substr(data_start), expected + "c") << "stored " << data;
      return true;
    };
    std::vector<std::vector<std::string>> candidates;
    for (int f = first_data; f <= command.Fields(); ++f) {
      candidates.push_back(Candidates(command.FewestDigits(f), command.MostDigits(f)));
    }
    // A base value that the command accepts: the first combination, in odometer order over a
    // few candidates of every field, that the command takes. Then each field varies over all its
    // candidates while the others keep the base.
    size_t combinations = 1;
    for (const auto& field : candidates) combinations *= field.size();
    std::vector<std::vector<std::string>> few = candidates;
    if (combinations > 3000) {
      for (auto& field : few) {
        std::vector<std::string> sample;
        for (size_t i = 0; i<field.size(); i += field.size()> 12 ? 9 : 1) {
          sample.push_back(field[i]);
        }
        if (field.size() >= 100) {  // two-digit fields: the common low ranges too
          for (const char* v : {"01", "10", "12", "15", "20"}) sample.push_back(v);
        }
        field = sample;
      }
    }
    std::optional<std::vector<std::string>> base;
    std::vector<size_t> odometer(few.size(), 0);
    for (int tries = 0; tries < 3000 && !base; ++tries) {
      std::vector<std::string> parts;
      for (size_t f = 0; f < few.size(); ++f) parts.push_back(few[f][odometer[f]]);
      if (attempt(parts)) base = parts;
      size_t f = few.size();
      while (f > 0 && ++odometer[f - 1] == few[f - 1].size()) odometer[--f] = 0;
      if (f == 0) break;
    }
    if (!base) {
      accepts_nothing.push_back(number);
      continue;
    }
    for (size_t f = 0; f < candidates.size(); ++f) {
      for (const std::string& value : candidates[f]) {
        std::vector<std::string> parts = *base;
        parts[f] = value;
        attempt(parts);
      }
    }
  }
  std::string names;
  for (const std::string& number : accepts_nothing) names += " " + number;
  EXPECT_TRUE(accepts_nothing.empty()) << "commands that accept no value:" << names;
  EXPECT_GT(commands, 500);
}

// Keys that type a shown value back as the data-set reader does: the fields as shown, one after
// another, and "#" to store. A field shorter than its width can only be closed by that "#", so a
// show whose shorter field is followed by another cannot be typed: nothing then.
std::optional<std::string> ReplayKeys(const CommandAttributes& command, const std::string& shown) {
  std::vector<std::string> fields;
  if (!shown.empty()) {
    for (size_t start = 0;;) {
      size_t comma = shown.find(',', start);
      fields.push_back(shown.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (static_cast<int>(fields.size()) > command.DataFields()) return std::nullopt;
  std::string keys;
  int first_data = command.AddressFields() + 1;
  for (size_t f = 0; f < fields.size(); ++f) {
    bool last = f + 1 == fields.size();
    if (!last && static_cast<int>(fields[f].size()) != command.MostDigits(first_data + f)) {
      return std::nullopt;
    }
    for (char c : fields[f]) {
      bool digit = c >= '0' && c <= '9';
      bool hex = command.kind == kKindHexData && c >= 'A' && c <= 'F';
      if (!digit && !hex) return std::nullopt;
    }
    keys += fields[f];
  }
  keys += "#";
  // The confirmed kinds ask before they store; the answer is yes.
  if (command.kind == kKindDataConfirm || command.kind == kKindRangeConfirm ||
      command.kind == kKindFieldsConfirm) {
    keys += "1#";
  }
  return keys;
}

// Parts of a show that are no typed field: the status digit that "0003" shows after its bit.
std::string TypedPartOf(const std::string& number, const std::string& shown) {
  if (number == "0003") return shown.substr(0, shown.find('-'));
  return shown;
}

// Commands whose show is not typed back as the same command, and why.
const std::set<std::string> kNotTypedBack = {
    "0029",          // a store must change the setting: its own value typed again is refused
    "120",  "121",   // the data-set reader stores their digit directly; 0 (no group) is no entry
    "728",  "9602",  // show the extension a key calls; a button without one is typed by 0030
};

// Everything that leaves the tool as a value is typed back somewhere: the data-set files are made
// from the shows of the commands and read back as commands. So the value each command shows on a
// fresh unit, typed as that command with the same address, must be accepted and change nothing.
// Two records of a store are not values and are left out of the comparison: the change flag of the
// bit settings (raised by every store through its selectors) and the name-order chains, which a
// stored number joins (the factory chains are empty).
TEST_F(CommandSweepTest, EveryFactoryShowTypesBackUnchanged) {
  constexpr size_t kAddressesPerCommand = 6;
  std::vector<std::string> failures;
  int replayed = 0;
  for (const auto& [index, number] : NumbersByIndex()) {
    const CommandAttributes& command = kCommandAttributeTable[index];
    if (command.DataFields() == 0 || kNoShow.count(number) || kNotTypedBack.count(number) ||
        command.kind == kKindYesNo || command.kind == kKindClear ||
        command.kind == kKindMemoryRead || command.kind == kKindMemoryWrite ||
        command.group == kGroupStatusRecord) {
      continue;
    }
    SystemInitialise(data());
    Remember();
    std::vector<std::string> addresses = FindAddresses(number, command, kAddressesPerCommand);
    if (addresses.empty()) {
      failures.push_back(number + ": no address that shows a value");
      continue;
    }
    for (const std::string& address : addresses) {
      std::string entry = "*" + number + address;
      Type(entry);
      int data_start = Record().cursor;
      std::string line = Type("#");
      std::string shown =
          TypedPartOf(number, line.substr(data_start, line.size() - 1 - data_start));
      std::string where = number + " at " + address + " shows \"" + shown + "\"";
      std::optional<std::string> keys = ReplayKeys(command, shown);
      if (!keys) {
        failures.push_back(where + ": cannot be typed");
        continue;
      }
      std::string replay = Type(entry + *keys);
      ApplyButtonFollowUp(data());  // as every caller of the engine does
      RestoreStoreRecords();
      ++replayed;
      if (replay.empty() || replay.back() != 'P' || replay.rfind("--", 0) == 0) {
        failures.push_back(where + ": typed back as " + entry + *keys + " gives " + replay);
      } else if (!Unchanged()) {
        failures.push_back(where + ": typed back as " + entry + *keys + " changes the image");
      }
      SystemInitialise(data());
      Remember();
    }
  }
  std::string list;
  for (const std::string& failure : failures) list += "\n  " + failure;
  EXPECT_TRUE(failures.empty()) << failures.size() << " shows do not type back:" << list;
  EXPECT_GT(replayed, 500);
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
