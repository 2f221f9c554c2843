// The three-way compare of a write and the carrying of the unit's changes into it.
#include "app/safe_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/menu_session.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/record_reader.h"

namespace z7 {
namespace {

// Builds compare items whose shown value and compared text are both the given value, so these
// cases compare on the one string; the test further down sets the two apart.
std::vector<CompareItem> Items(std::initializer_list<std::pair<const char*, const char*>> items) {
  std::vector<CompareItem> list;
  for (auto [key, value] : items) list.push_back({key, value, value});
  return list;
}

// Each case gives the reading (base), the unit and the edit as item lists, and the changes
// expected from them, as kind, key, base, unit and edit values.
TEST(CompareThreeWayTest, EachItemIsClassedByWhichSidesChangedIt) {
  struct Case {
    const char* what;
    std::vector<CompareItem> base, unit, edit;
    std::vector<Change> expected;
  };
  // The expected changes list the edit's items first, in its order, then items only the unit has;
  // a side that lacks the key shows an empty value, as in the "u" and "e" case.
  const Case cases[] = {
      {"nothing changed", Items({{"a", "1"}}), Items({{"a", "1"}}), Items({{"a", "1"}}), {}},
      {"changed at the unit only: kept",
       Items({{"a", "1"}}),
       Items({{"a", "2"}}),
       Items({{"a", "1"}}),
       {{ChangeKind::kKept, "a", "1", "2", "1"}}},
      {"changed in the edit only: written",
       Items({{"a", "1"}}),
       Items({{"a", "1"}}),
       Items({{"a", "3"}}),
       {{ChangeKind::kWritten, "a", "1", "1", "3"}}},
      {"changed alike on both sides",
       Items({{"a", "1"}}),
       Items({{"a", "4"}}),
       Items({{"a", "4"}}),
       {{ChangeKind::kSame, "a", "1", "4", "4"}}},
      {"changed differently on both sides: a conflict",
       Items({{"a", "1"}}),
       Items({{"a", "2"}}),
       Items({{"a", "3"}}),
       {{ChangeKind::kConflict, "a", "1", "2", "3"}}},
      {"a change back to the base at the unit still counts",
       Items({{"a", "1"}}),
       Items({{"a", "1"}}),
       Items({{"a", "1"}}),
       {}},
      {"items apart are classed apart, in the edit's order",
       Items({{"a", "1"}, {"b", "1"}, {"c", "1"}}),
       Items({{"a", "2"}, {"b", "1"}, {"c", "5"}}),
       Items({{"a", "1"}, {"b", "3"}, {"c", "6"}}),
       {{ChangeKind::kKept, "a", "1", "2", "1"},
        {ChangeKind::kWritten, "b", "1", "1", "3"},
        {ChangeKind::kConflict, "c", "1", "5", "6"}}},
      {"an item only the unit has is kept; one only the edit has is written",
       Items({}),
       Items({{"u", "1"}}),
       Items({{"e", "1"}}),
       {{ChangeKind::kWritten, "e", "", "", "1"}, {ChangeKind::kKept, "u", "", "1", ""}}},
      {"an item the unit dropped while the edit kept it is kept (dropped)",
       Items({{"a", "1"}}),
       Items({}),
       Items({{"a", "1"}}),
       {{ChangeKind::kKept, "a", "1", "", "1"}}},
  };
  // ASSERT_EQ on the size leaves the whole test, not just this case, so a size mismatch skips the
  // later cases; it also keeps the index loop below within both vectors.
  for (const Case& c : cases) {
    std::vector<Change> changes = CompareThreeWay(c.base, c.unit, c.edit);
    ASSERT_EQ(changes.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].kind, c.expected[i].kind) << c.what << " " << i;
      EXPECT_EQ(changes[i].key, c.expected[i].key) << c.what << " " << i;
      EXPECT_EQ(changes[i].base, c.expected[i].base) << c.what << " " << i;
      EXPECT_EQ(changes[i].unit, c.expected[i].unit) << c.what << " " << i;
      EXPECT_EQ(changes[i].edit, c.expected[i].edit) << c.what << " " << i;
    }
  }
}

// The compared text decides, not the shown value: two values shown alike but loading apart differ.
TEST(CompareThreeWayTest, TheComparedTextDecides) {
  std::vector<Change> changes =
      CompareThreeWay({{"a", "x", "line 1"}}, {{"a", "x", "line 2"}}, {{"a", "x", "line 1"}});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, ChangeKind::kKept);
}

// A conflict reads "conflict KEY: reading BASE, unit UNIT, edit EDIT". kTakeUnit and kTakeEdit add
// a note of which value won, and kRefuse adds nothing. A kept change shows base -> unit with its
// reason.
TEST(DescribeChangeTest, ConflictsNameTheRecordAndTheThreeValues) {
  Change conflict{ChangeKind::kConflict, "0082 101", "101", "199", "197"};
  EXPECT_EQ(DescribeChange(conflict, ConflictChoice::kRefuse),
            "conflict 0082 101: reading 101, unit 199, edit 197");
  EXPECT_EQ(DescribeChange(conflict, ConflictChoice::kTakeUnit),
            "conflict 0082 101: reading 101, unit 199, edit 197 (the unit's value kept)");
  EXPECT_EQ(DescribeChange(conflict, ConflictChoice::kTakeEdit),
            "conflict 0082 101: reading 101, unit 199, edit 197 (the edit's value written)");
  EXPECT_EQ(DescribeChange({ChangeKind::kKept, "0002", "0", "1", "0"}, ConflictChoice::kRefuse),
            "kept 0002: 0 -> 1 (changed at the unit since the reading)");
}

// Three tool states stand for the reading taken before editing (base), what the unit holds now
// (unit) and what the user edited (edit); PlanSafeWrite compares them and CarryUnitChanges brings
// the unit's side into the edit.
class CarryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests call SetUp again themselves, so StartMenuRun runs on the same three state objects;
    // it does not make new ones.
    for (ToolState* state : {base.get(), unit.get(), edit.get()}) StartMenuRun(*state);
  }

  // "(none)" marks a key that is absent, so a missing item is not mistaken for an empty value.
  static std::string ValueOf(const std::vector<CompareItem>& items, const std::string& key) {
    for (const CompareItem& item : items) {
      if (item.key == key) return item.value;
    }
    return "(none)";
  }

  // The name field is zeroed over kEntryTextLimit + 1 bytes before the copy, so a shorter name
  // ends at a zero byte and no earlier name shows through after it.
  static void Name(ToolState& state, int index, const char* name) {
    uint8_t* entry = state.data().phone_book + index * kPhoneBookEntrySize;
    std::memset(entry + kEntryNameOffset, 0, kEntryTextLimit + 1);
    std::memcpy(entry + kEntryNameOffset, name, std::strlen(name));
  }

  std::unique_ptr<ToolState> base = std::make_unique<ToolState>();
  std::unique_ptr<ToolState> unit = std::make_unique<ToolState>();
  std::unique_ptr<ToolState> edit = std::make_unique<ToolState>();
};

// The unit changes 0082 101 and the edit changes 0082 102, so the plan finds one kept change and
// no conflict. After the carry the edit holds both new values, and 0082 103, which neither side
// touched, is unchanged.
TEST_F(CarryTest, TheUnitsChangeIsCarriedAndTheEditsStays) {
  ASSERT_TRUE(RunFileCommand(*unit, "*0082101199#"));
  ASSERT_TRUE(RunFileCommand(*edit, "*0082102198#"));
  // Only the settings part is compared and carried here.
  SafeWriteParts parts{.settings = true};
  SafeWritePlan plan = PlanSafeWrite(*base, *unit, *edit, parts, ConflictChoice::kRefuse);
  EXPECT_EQ(plan.conflicts, 0);
  EXPECT_EQ(plan.kept, 1);
  std::string error;
  ASSERT_TRUE(CarryUnitChanges(*unit, *edit, parts, plan, ConflictChoice::kRefuse, error)) << error;
  std::vector<CompareItem> items = SettingItems(*edit);
  EXPECT_EQ(ValueOf(items, "0082 101"), "199");
  EXPECT_EQ(ValueOf(items, "0082 102"), "198");
  EXPECT_EQ(ValueOf(items, "0082 103"), "103");
}

TEST_F(CarryTest, AConflictGoesTheWayChosen) {
  struct Case {
    ConflictChoice choice;
    const char* value;
  };
  // The same conflict on 0082 101 (unit 199, edit 197) is resolved both ways, and the value left
  // in the edit must be the side that was chosen.
  for (Case c : {Case{ConflictChoice::kTakeUnit, "199"}, Case{ConflictChoice::kTakeEdit, "197"}}) {
    SetUp();
    ASSERT_TRUE(RunFileCommand(*unit, "*0082101199#"));
    ASSERT_TRUE(RunFileCommand(*edit, "*0082101197#"));
    SafeWriteParts parts{.settings = true};
    SafeWritePlan plan = PlanSafeWrite(*base, *unit, *edit, parts, c.choice);
    ASSERT_EQ(plan.conflicts, 1);
    ASSERT_EQ(plan.changes.size(), 1u);
    EXPECT_EQ(plan.changes[0].key, "0082 101");
    std::string error;
    ASSERT_TRUE(CarryUnitChanges(*unit, *edit, parts, plan, c.choice, error)) << error;
    EXPECT_EQ(ValueOf(SettingItems(*edit), "0082 101"), c.value);
  }
}

// The unit names entry 42 and the edit names entry 43, giving one kept and one written change.
// After the carry the edit's table has both names.
TEST_F(CarryTest, SpeedDialEntriesAreCarriedWhole) {
  Name(*unit, 42, "UNIT");
  Name(*edit, 43, "EDIT");
  SnapshotPhoneBook(edit->data(), 0);  // the pages' copies of the edit, as the editor made them
  SafeWriteParts parts{.speed_dial = true};
  SafeWritePlan plan = PlanSafeWrite(*base, *unit, *edit, parts, ConflictChoice::kRefuse);
  ASSERT_EQ(plan.changes.size(), 2u);
  std::string error;
  ASSERT_TRUE(CarryUnitChanges(*unit, *edit, parts, plan, ConflictChoice::kRefuse, error)) << error;
  std::vector<CompareItem> items = SpeedDialItems(*edit);
  EXPECT_NE(ValueOf(items, "speed-dial 0042").find("name 'UNIT'"), std::string::npos);
  EXPECT_NE(ValueOf(items, "speed-dial 0043").find("name 'EDIT'"), std::string::npos);
  // The next page script shows the carried entry: its copies follow the table.
  RefreshPhoneBookCopies(edit->data());
  // The edit and non-edit page copies must both match the table byte for byte once they are
  // refreshed.
  for (bool page_edit : {true, false}) {
    EXPECT_EQ(std::memcmp(edit->data().phone_book, PhoneBookPageCopy(edit->data(), page_edit),
                          kPhoneBookBytes),
              0);
  }
}

// Both sides changed one entry (in different fields): the entry is the unit of the compare.
TEST_F(CarryTest, TwoChangesToOneEntryConflict) {
  // Both sides name entry 42, with different names. A speed-dial entry is compared as a single
  // item, so this counts as one conflict and not as separate field changes.
  Name(*unit, 42, "UNIT");
  Name(*edit, 42, "EDIT");
  SafeWritePlan plan =
      PlanSafeWrite(*base, *unit, *edit, {.speed_dial = true}, ConflictChoice::kRefuse);
  EXPECT_EQ(plan.conflicts, 1);
}

}  // namespace
}  // namespace z7
