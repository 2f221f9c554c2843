// Loading a data-settings project file (.z7d1) into the tool's state: the whole file is parsed
// first, so a file that does not parse (a truncated one, say) changes nothing, the user
// information included; then the USER record replaces the user information and the sections
// h<command> go to the record reader in the order the data settings need. Runs on the caller's
// thread and drives the engine's terminal 1.
#pragma once

#include <string>

#include "app/tool_state.h"
#include "platform/xml_access.h"

namespace z7 {

// Loads `path`. False, with `error` holding the message to show (CP932: the load error and a
// line naming the file and the reason), when the file cannot be read or parsed. Items the reader
// did not apply are left as notes in state.reading().
bool LoadDataSettingsFile(ToolState& state, const std::string& path, std::string& error);

// The same for a document already parsed; `name` names it in notes and messages. The sections
// go to the record reader:
//  - first the numbers 0-999 as h0000-h0999 (each section with content), except that at 81 the
//    h0082 block that frees the numbers goes before h0081 and the h0082 block that assigns them
//    follows at 82 (a file written as h0082_1 is taken as the assigning block), and at 84 the
//    sections h430 and h710 go before h0084;
//  - then the command numbers 100-999 and 9100-9699 but 430 and 710 (h100 ... h9699), every
//    occurrence of a repeated section in document order; for 9321-9324 each child node of the
//    section is a part of its own.
bool LoadDataSettingsDocument(ToolState& state, const CXMLAccess& document, const std::string& name,
                              std::string& error);

}  // namespace z7
