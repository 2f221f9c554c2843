// z7 item: one memory item of a freshly initialised main unit, read as the page scripts read it,
// after key strings typed on terminal 1; and the list of the items with their index values and
// names.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cli/key_strings.h"
#include "cli/subcommands.h"
#include "engine/command_names.h"
#include "engine/memory_items.h"
#include "platform/text.h"

namespace z7::cli {
namespace {

// Files, forms and captures are all typed on this terminal, so the keys given here act the same
// way they do there.
constexpr int kKeysTerminal = 1;  // files, forms and captures all type on terminal 1
// The ceiling given to DecimalIn for ITEM and INDEX, so parsing accepts any non-negative int.
// Whether a number fits the item is judged later, by ReadMemoryItem and ExplainMemoryItem.
constexpr int kHighestNumber = std::numeric_limits<int>::max();

// Joins an index's ranges with commas. A range whose high is kAnyIndexValue shows as "any" when it
// starts at 0, or as "low-any" otherwise. A one-value range shows one number. For example, ranges
// {1,2} and {5,5} give "1-2,5".
std::string RangesText(const std::vector<MemoryIndexRange>& ranges) {
  std::string text;
  for (const MemoryIndexRange& range : ranges) {
    if (!text.empty()) text += ',';
    if (range.high == kAnyIndexValue) {
      text += range.low == 0 ? "any" : std::to_string(range.low) + "-any";
    } else if (range.low == range.high) {
      text += std::to_string(range.low);
    } else {
      text += std::to_string(range.low) + "-" + std::to_string(range.high);
    }
  }
  return text;
}

// "1-2 1-2 1-15": the values of each index in turn.
std::string ShapeText(const MemoryItemShape& shape) {
  std::string text;
  for (const std::vector<MemoryIndexRange>& ranges : shape.indexes) {
    if (!text.empty()) text += ' ';
    text += RangesText(ranges);
  }
  return text;
}

// Walks every slot from 0 to kMemoryItemSlots-1 and prints only those that DescribeMemoryItem
// gives a shape for, one line each.
void PrintItemList(std::ostream& out) {
  for (int item = 0; item < kMemoryItemSlots; ++item) {
    std::optional<MemoryItemShape> shape = DescribeMemoryItem(item);
    if (!shape) continue;
    std::string number = std::to_string(item);
    // Right-aligns the item number in two columns: "7" gets one leading space and "12" gets none.
    // A number of three or more digits gets no padding, because the min caps the subtracted length
    // at 2.
    out << std::string(2 - std::min<size_t>(number.size(), 2), ' ') << number << "  ";
    if (shape->has_cell) {
      out << ShapeText(*shape);
    } else {
      // An item without a cell still shows its index ranges when it has any, followed by the note.
      out << (shape->indexes.empty() ? "" : ShapeText(*shape) + " ") << "(no cell: never a value)";
    }
    std::string_view name = MemoryItemName(item);
    // The name is added only when MemoryItemName gives one, and it is converted from CP932.
    out << (name.empty() ? "" : "  " + Cp932ToUtf8(name)) << '\n';
  }
}

// Turns a 0-based index position into a word for positions 0 to 3, and into the 1-based number
// otherwise. For example, 1 gives "second" and 5 gives "6".
std::string Ordinal(int position) {
  static const char* const kOrdinals[] = {"first", "second", "third", "fourth"};
  return position >= 0 && position < 4 ? kOrdinals[position] : std::to_string(position + 1);
}

// Why the item gives no value at these index values, as a sentence.
std::string NoValueReason(const SystemData& data, int item, const std::vector<int>& indexes) {
  int count = static_cast<int>(indexes.size());
  // ExplainMemoryItem names the first check that failed. For an index outside its range,
  // verdict.index is that index's 0-based position.
  MemoryItemVerdict verdict = ExplainMemoryItem(data, item, indexes.data(), count);
  std::optional<MemoryItemShape> shape = DescribeMemoryItem(item);
  std::string name = "item " + std::to_string(item);
  switch (verdict.miss) {
    case MemoryItemMiss::kNoSuchItem:
      return "there is no " + name + " ('z7 item --list' shows the items)";
    case MemoryItemMiss::kIndexCount: {
      // The count the shape expects. For example, a two-index shape "1-2 1-15" given three values
      // reads "item N takes 2 index values (1-2 1-15), not 3".
      size_t wanted = shape->indexes.size();
      return name + " takes " + std::to_string(wanted) + " index value" + (wanted == 1 ? "" : "s") +
             " (" + ShapeText(*shape) + "), not " + std::to_string(count);
    }
    case MemoryItemMiss::kIndexOutside: {
      // Only a one-index call says "its index"; otherwise the ordinal names which index failed,
      // such as "its second index".
      std::string which = count == 1 ? "its index" : "its " + Ordinal(verdict.index) + " index";
      return name + ": " + which + " must be " + RangesText(shape->indexes[verdict.index]) +
             ", not " + std::to_string(indexes[verdict.index]);
    }
    case MemoryItemMiss::kNoCell:
      // Separates an item that has a cell but not at these values from an item that has no cell at
      // all.
      return shape->has_cell ? name + " reaches no cell at these index values"
                             : name + " has no cell: it never has a value";
    case MemoryItemMiss::kCellWithoutValue:
      return name + " holds no value there (its cell is empty)";
    // kNone means the verdict found nothing missing, so control falls through to the only case
    // left, which the closing message names.
    case MemoryItemMiss::kNone:
      break;
  }
  return name + " gives a value longer than the tool can print";
}

}  // namespace

// The options live in a shared_ptr held by both the run lambda and the parse-complete callback, so
// they outlive this function.
void AddItemCommand(CommandLine& command_line) {
  struct Options {
    int item = 0;
    std::vector<int> indexes;
    std::vector<std::string> keys;
    bool list = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = command_line.Add(
      "item",
      "Print a memory item of a freshly initialised main unit (after the --load files), after "
      "typing each --keys string "
      "on terminal 1. A missing value prints an empty line, says why on stderr and exits with "
      "status 1. --list prints the items, the index values each takes and its name",
      {"[--keys KEYS]... ITEM INDEX [INDEX [INDEX [INDEX]]]", "--list"},
      [options](ToolState& state, std::ostream& out, std::ostream& err) {
        // --list returns before any key is typed or any item is read.
        if (options->list) {
          PrintItemList(out);
          return kExitSuccess;
        }
        // The strings are typed in the order given, all before the read. A string ParseKeyString
        // refuses becomes an empty key list, so it types nothing.
        for (const std::string& text : options->keys) {
          TypeKeys(state, kKeysTerminal, ParseKeyString(text).value_or(std::vector<uint16_t>()));
        }
        // The value is read into this buffer. A length above zero is the only success; every other
        // result goes to the empty-line path below.
        char text[256];
        int length = ReadMemoryItem(state.data(), options->item, options->indexes.data(),
                                    static_cast<int>(options->indexes.size()), text, sizeof text);
        if (length > 0) {
          out << Cp932ToUtf8(std::string_view(text, length)) << '\n';
          return kExitSuccess;
        }
        // Every failure is "no value": one empty line, so that a pipe still reads one line.
        out << '\n';
        err << "z7 item: " << NoValueReason(state.data(), options->item, options->indexes) << '\n';
        return kExitNoResult;
      });
  // ITEM and INDEX are kept as Option pointers so that --list can exclude them and the
  // parse-complete callback can count them.
  CLI::Option* item = command->add_option("ITEM", options->item, "item number")
                          ->transform(DecimalIn(0, kHighestNumber));
  CLI::Option* indexes = command->add_option("INDEX", options->indexes, "one to four index values")
                             ->transform(DecimalIn(0, kHighestNumber));
  // allow_extra_args(false) makes each --keys take exactly one string, so the positionals after it
  // are not taken in as more key strings.
  CLI::Option* keys =
      command
          ->add_option("--keys", options->keys,
                       "a key string typed on terminal 1 before the item is read; give --keys "
                       "once for each string")
          ->allow_extra_args(false)
          ->check(KeyStringCheck())
          ->type_name("KEYS")
          ->option_text("KEYS");
  command
      ->add_flag("--list", options->list,
                 "print the items, the index values each takes and their names")
      ->excludes(item)
      ->excludes(indexes)
      ->excludes(keys);
  // Runs after parsing. Without --list, it requires ITEM and INDEX and caps INDEX at
  // kMostMemoryIndexes. This is done here rather than with ->required(), because --list needs none
  // of them. For example, "z7 item 5" ends with RequiredError for INDEX.
  command->parse_complete_callback([options, item, indexes] {
    if (options->list) return;
    if (item->count() == 0) throw CLI::RequiredError("ITEM");
    if (indexes->count() == 0) throw CLI::RequiredError("INDEX");
    if (indexes->count() > static_cast<size_t>(kMostMemoryIndexes)) {
      throw CLI::ValidationError("INDEX", "at most " + std::to_string(kMostMemoryIndexes) +
                                              " index values, not " +
                                              std::to_string(indexes->count()));
    }
  });
}

}  // namespace z7::cli
