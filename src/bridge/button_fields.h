// Button fields of a form ("i92_%03d_%02dn%d" groups of three, "i14_%03d_%02d_%dn%d" single
// fields): turned into button strings for the button writer (page mode), and read back as the
// label and code values the button pages show. DecodeButtonField returns the position of the
// next field to examine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/form_fields.h"
#include "bridge/refusals.h"
#include "engine/system_data.h"

namespace z7 {

// A button the writer does not take keeps its value and is named in `refusals` (unless the page
// posted back what it showed for it).
size_t DecodeButtonField(SystemData& data, std::string_view body, const FieldIndex& fields,
                         const Field& field, std::vector<Refusal>& refusals);

// The values a page shows for a button name: label, letter and argument characters for "i92",
// label and "letter_arguments" for "i14". Empty texts for an unknown extension or button.
std::vector<std::string> ReadButtonValues(SystemData& data, std::string_view name);

}  // namespace z7
