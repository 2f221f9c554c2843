// The two writes into the main unit as the subcommands run them (write-unit, write-phonebook and
// restore): each reads what the unit holds first, keeps it in the site folder and records the
// write in the site's history; write-unit also checks the write against its base.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/link_options.h"

namespace z7::cli {

struct UnitWriteOptions {
  LinkOptions link;
  std::string backup;               // --backup FILE.z7d1
  bool dry_run = false;             // print what would change, write nothing
  std::vector<std::string> bases;   // --base FILE: the reading(s) the edit started from
  bool force = false;               // write anyway: a conflict writes the edit's value
  bool take_unit = false;           // every conflict keeps the unit's value
  bool take_edit = false;           // every conflict writes the edit's value
  std::string sites;                // --site-dir DIR
  std::string what = "write-unit";  // the history entry's "what"
  // The configuration check stops a write with an error unless force; a restore, which puts back
  // what the unit held, reports the findings itself and is not stopped by them.
  bool check = true;
};

int WriteUnit(ToolState& state, const UnitWriteOptions& options, std::ostream& out,
              std::ostream& err);

// Writes the selected phone-book ranges (and the extension book) with the same keeping.
int WritePhoneBookRanges(ToolState& state, const LinkOptions& link,
                         const PhoneBookWriteSelection& selection, const std::string& sites,
                         const std::string& what, std::ostream& out, std::ostream& err);

}  // namespace z7::cli
