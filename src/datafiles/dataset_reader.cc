#include "datafiles/dataset_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "datafiles/button_files.h"
#include "datafiles/reading_list.h"
#include "datafiles/record_reader.h"
#include "platform/xml_access.h"

namespace z7 {
namespace {

constexpr int kProgressPerFile = 6;

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string Formatted(int number, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*d", digits, number);
  return text;
}

// One parsed file of the reading, with its elements by name (hundreds of names are looked up).
struct Document {
  int index;
  std::string path;
  std::string name;  // in the notes
  std::unique_ptr<CXMLAccess> xml;
  std::unique_ptr<XmlElementIndex> elements;
};

// The elements of one section name in a document, in document order. A file that an older tool
// rewrote carries repeated sections numbered instead (h9101_0, h9101_1, ...): those are taken
// in their numbering when the plain name is missing.
std::vector<XmlElement> SectionElements(const XmlElementIndex& index, const std::string& name) {
  std::vector<XmlElement> elements = index.Named(name);
  if (!elements.empty()) return elements;
  for (int copy = 0;; ++copy) {
    const std::vector<XmlElement>& numbered = index.Named(name + "_" + std::to_string(copy));
    if (numbered.empty()) break;
    elements.push_back(numbered.front());
  }
  return elements;
}

// Feeds every section of the row's numbers that the documents of one index hold.
void ApplyDocuments(FileContext& state, const ReadingListRow& row,
                    const std::vector<const Document*>& documents, int& sections) {
  for (int number = row.first; number <= row.last; ++number) {
    const std::string command = Formatted(number, row.digits);
    const std::string name = "h" + command;
    for (const Document* document : documents) {
      for (const XmlElement& element : SectionElements(*document->elements, name)) {
        if (!element.HasChildNodes()) continue;
        state.reading().file = document->name;
        ReadRecordSection(state, command, element.Text());
        ++sections;
      }
    }
  }
}

}  // namespace

std::string_view ReadingListName(int index) {
  return index >= 0 && index < kReadingListLength ? kReadingList[index].names[0]
                                                  : std::string_view();
}

ReadingOutcome ApplyDataSetFiles(FileContext& state, const std::vector<ReadingFile>& files,
                                 const ReadingProgress* progress, ButtonWriteMode buttons) {
  ReadingOutcome outcome;
  state.reading().Begin();

  std::vector<Document> documents;
  for (const ReadingFile& file : files) {
    if (file.index < 0 || file.index >= kReadingListLength) {
      outcome.error =
          file.path + ": no file of the reading list has index " + std::to_string(file.index);
      return outcome;
    }
    std::error_code error;
    if (std::filesystem::is_directory(file.path, error)) {
      outcome.error = file.path + ": a folder, not a data-set file";
      return outcome;
    }
    auto xml = std::make_unique<CXMLAccess>();
    if (!xml->Load(file.path).ok()) {
      outcome.error = xml->error().empty() ? file.path + ": cannot be read" : xml->error();
      return outcome;
    }
    auto elements = std::make_unique<XmlElementIndex>(*xml);
    documents.push_back({file.index, file.path, file.name.empty() ? FileName(file.path) : file.name,
                         std::move(xml), std::move(elements)});
  }
  std::stable_sort(documents.begin(), documents.end(),
                   [](const Document& a, const Document& b) { return a.index < b.index; });

  for (size_t first = 0; first < documents.size();) {
    const int index = documents[first].index;
    std::vector<const Document*> same_index;
    size_t next = first;
    for (; next < documents.size() && documents[next].index == index; ++next) {
      same_index.push_back(&documents[next]);
    }
    const ReadingListRow& row = kReadingList[index];
    for (const Document* document : same_index) outcome.applied.push_back(document->path);
    if (row.digits != 0) {
      ApplyDocuments(state, row, same_index, outcome.sections);
    } else {
      // The button-setting files hold lines for the button readers, not command sections.
      for (const Document* document : same_index) {
        state.reading().file = document->name;
        for (std::string_view section : {"i92", "i14"}) {
          for (const XmlElement& element : document->xml->ElementsByTagName(std::string(section))) {
            outcome.sections += element.HasChildNodes() ? 1 : 0;
          }
        }
        ApplyButtonDocument(state, *document->xml, buttons);
      }
    }
    if (progress != nullptr) {
      state.progress().Post(progress->title, ProgressMessage::kSet,
                            index * kProgressPerFile + progress->position);
      state.progress().Pump();
    }
    first = next;
  }
  state.reading().file.clear();
  outcome.completed = true;
  return outcome;
}

ReadingOutcome ApplyReceivedFiles(FileContext& state, const std::vector<std::string>& received,
                                  const ReadingProgress& progress) {
  std::vector<ReadingFile> files;
  for (size_t j = 0; j < received.size(); ++j) {
    if (!received[j].empty()) {
      files.push_back(
          {static_cast<int>(j), received[j], std::string(ReadingListName(static_cast<int>(j)))});
    }
  }
  return ApplyDataSetFiles(state, files, &progress, ButtonWriteMode::kUnitReading);
}

std::vector<ReadingFile> DataSetFilesIn(const std::string& folder) {
  std::vector<ReadingFile> files;
  for (int index = 0; index < kReadingListLength; ++index) {
    const ReadingListRow& row = kReadingList[index];
    for (int n = 0; n < row.name_count; ++n) {
      std::filesystem::path path = std::filesystem::path(folder) / std::string(row.names[n]);
      // Anything by a data-set file's name is taken, so that a folder in its place is refused
      // when it is read rather than passed over as if the file were not there.
      std::error_code error;
      if (std::filesystem::exists(path, error)) files.push_back({index, path.string()});
    }
  }
  return files;
}

}  // namespace z7
