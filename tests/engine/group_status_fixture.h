// What the tests of the status displays, the confirmed commands and the per-entity rows share:
// the engine with the standard handler tables, and the bytes of the image that these groups own,
// so that a refused entry can be shown to change nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_fixture.h"

namespace z7 {

class GroupStatusTest : public EngineTest {
 protected:
  struct Case {
    const char* keys;
    const char* display;
  };

  StatusStore& store() { return data().status; }
  ConfirmedStore& confirmed() { return data().confirmed; }

  // Bytes of the image that these groups own, to show that a refused entry changes nothing.
  std::vector<uint8_t> Owned() {
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* p, size_t n) {
      const uint8_t* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(&data().status, sizeof data().status);
    add(&data().confirmed, sizeof data().confirmed);
    add(data().status_rows, sizeof data().status_rows);
    add(data().entity_rows, sizeof data().entity_rows);
    return bytes;
  }
};

}  // namespace z7
