#include "app/data_settings_load.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "datafiles/record_reader.h"
#include "datafiles/user_information.h"
#include "texts.h"

namespace z7 {
namespace {

constexpr int kFirstPassLast = 999;
constexpr int kFreeingBlockAt = 81;  // the h0082 blocks go around h0081
constexpr int kAssigningBlockAt = 82;
constexpr int kEarlySectionsAt = 84;  // h430 and h710 go before h0084
constexpr int kEarlySections[] = {430, 710};
constexpr int kPartedFirst = 9321;  // 9321-9324: each child node of the section is a part
constexpr int kPartedLast = 9324;

std::string Formatted(int number, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*d", digits, number);
  return text;
}

class SectionFeeder {
 public:
  SectionFeeder(ToolState& state, const CXMLAccess& document) : state_(state), index_(document) {}

  const std::vector<XmlElement>& Elements(const std::string& name) const {
    return index_.Named(name);
  }

  void Feed(const std::string& command, std::string_view text) {
    ReadRecordSection(state_, command, text);
    ++fed_;
  }

  // The first section of the name, when it has content.
  void FeedFirstWithContent(const std::string& name, const std::string& command) {
    const std::vector<XmlElement>& elements = Elements(name);
    if (!elements.empty() && elements.front().HasChildNodes()) {
      Feed(command, elements.front().Text());
    }
  }

  int fed() const { return fed_; }

 private:
  ToolState& state_;
  XmlElementIndex index_;  // thousands of names are looked up: one walk instead of one each
  int fed_ = 0;
};

bool IsEarlySection(int number) {
  for (int early : kEarlySections) {
    if (number == early) return true;
  }
  return false;
}

int FeedSections(ToolState& state, const CXMLAccess& document) {
  SectionFeeder feeder(state, document);
  const std::string number_command = "0082";
  bool assigning_block_numbered = false;
  std::optional<std::string> assigning_text;

  for (int j = 0; j <= kFirstPassLast; ++j) {
    const std::string command = Formatted(j, 4);
    if (j == kFreeingBlockAt) {
      // h0082_1, from a file whose blocks were numbered, is the block that assigns; otherwise the
      // first h0082 frees the numbers and the second assigns them (a lone one does both).
      const std::vector<XmlElement>& numbered = feeder.Elements("h0082_1");
      if (!numbered.empty() && numbered.front().HasChildNodes()) {
        assigning_block_numbered = true;
        feeder.Feed(number_command, numbered.front().Text());
      } else {
        const std::vector<XmlElement>& blocks = feeder.Elements("h" + number_command);
        if (!blocks.empty()) {
          feeder.Feed(number_command, blocks.front().Text());
          assigning_text = blocks.size() > 1 ? blocks[1].Text() : blocks.front().Text();
        }
      }
      feeder.FeedFirstWithContent("h" + command, command);
    } else if (j == kAssigningBlockAt) {
      if (!assigning_block_numbered) {
        if (assigning_text) feeder.Feed(number_command, *assigning_text);
      } else {
        const std::vector<XmlElement>& blocks = feeder.Elements("h" + number_command);
        if (!blocks.empty()) feeder.Feed(number_command, blocks.front().Text());
      }
    } else if (j == kEarlySectionsAt) {
      for (int early : kEarlySections) {
        const std::string early_command = Formatted(early, 3);
        const std::vector<XmlElement>& elements = feeder.Elements("h" + early_command);
        if (!elements.empty()) feeder.Feed(early_command, elements.front().Text());
      }
      feeder.FeedFirstWithContent("h" + command, command);
    } else {
      feeder.FeedFirstWithContent("h" + command, command);
    }
  }

  // Second pass: the three-digit command numbers and those of 9100-9699 (no other number is a
  // command with sections of its own).
  auto second_pass = [&](int first, int last, int digits) {
    for (int j = first; j <= last; ++j) {
      if (IsEarlySection(j)) continue;
      const std::string command = Formatted(j, digits);
      for (const XmlElement& element : feeder.Elements("h" + command)) {
        if (j >= kPartedFirst && j <= kPartedLast) {
          for (int child = 0; child < element.ChildCount(); ++child) {
            feeder.Feed(command, element.ChildText(child));
          }
        } else {
          feeder.Feed(command, element.Text());
        }
      }
    }
  };
  second_pass(100, 999, 3);
  second_pass(9100, 9699, 4);
  return feeder.fed();
}

// The USER element's text as the record it was written from: the document gives its line ends
// as LF, the record (a memo of several lines included) has them as CR LF.
std::string UserRecordOf(const CXMLAccess& document) {
  std::vector<XmlElement> users = document.ElementsByTagName("USER");
  if (users.empty()) return {};
  std::string text = users.front().ChildText(0);
  std::string record;
  record.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') record += '\r';
    record += c;
  }
  return record;
}

}  // namespace

bool LoadDataSettingsFile(ToolState& state, const std::string& path, std::string& error) {
  CXMLAccess document;
  if (!document.Load(path).ok()) {
    error = std::string(texts::kReadFailed) +
            (document.error().empty() ? path + ": cannot be read" : document.error());
    return false;
  }
  return LoadDataSettingsDocument(state, document, path, error);
}

bool LoadDataSettingsDocument(ToolState& state, const CXMLAccess& document, const std::string& name,
                              std::string& error) {
  UserInformation& user = state.data().defaults.user_information;
  const UserInformation user_before = user;
  ReadUserRecord(UserRecordOf(document), user);

  state.reading().Begin();
  state.reading().file = std::filesystem::path(name).filename().string();
  int fed = FeedSections(state, document);
  state.reading().file.clear();
  if (fed == 0) {
    // Not a data-settings file (another kind renamed, say): nothing was applied, and the user
    // information it carries is not taken either.
    user = user_before;
    error = std::string(texts::kReadFailed) + name + ": no data-setting section in it";
    return false;
  }
  return true;
}

}  // namespace z7
