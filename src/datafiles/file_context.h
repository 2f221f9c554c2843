// FileContext: the parts of the tool's state that the file readers and writers work on: the
// SystemData image, the engine that works on it, the pacing and progress of long runs, and the
// states of the data-set writer, the reading and the phone book. It refers to them and owns none;
// FileContext (app) is one. One caller at a time, like SystemData.
#pragma once

#include "datafiles/dataset_state.h"
#include "datafiles/phone_book_entry.h"
#include "datafiles/reading_state.h"
#include "engine/program_engine.h"
#include "engine/system_data.h"
#include "platform/pacing.h"
#include "platform/progress.h"

namespace z7 {

class FileContext {
 public:
  FileContext(SystemData& data, ProgramEngine& engine, Pacing& pacing, ProgressRegistry& progress,
              DataSetState& dataset, DataSetReading& reading, PhoneBookState& phone_book)
      : data_(data),
        engine_(engine),
        pacing_(pacing),
        progress_(progress),
        dataset_(dataset),
        reading_(reading),
        phone_book_(phone_book) {}
  FileContext& operator=(const FileContext&) = delete;

  SystemData& data() { return data_; }
  ProgramEngine& engine() { return engine_; }
  Pacing& pacing() { return pacing_; }
  ProgressRegistry& progress() { return progress_; }
  DataSetState& dataset() { return dataset_; }
  DataSetReading& reading() { return reading_; }
  PhoneBookState& phone_book() { return phone_book_; }

 protected:
  // Only a wider context copies one (as its base): a plain copy would be a second name for the
  // same parts, easily mistaken for a separate state.
  FileContext(const FileContext&) = default;

 private:
  SystemData& data_;
  ProgramEngine& engine_;
  Pacing& pacing_;
  ProgressRegistry& progress_;
  DataSetState& dataset_;
  DataSetReading& reading_;
  PhoneBookState& phone_book_;
};

}  // namespace z7
