// What the writing subcommands share around a write: the unit's configuration as it was before it
// kept in the host's site folder and one history entry appended after it (site_history.h); the
// base a write is checked against (safe_write.h), loaded from the reading(s) saved with
// read-unit --save; and where a reading came from, saved beside the files a reading saves.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/safe_write.h"
#include "app/site_history.h"
#include "app/tool_state.h"

namespace z7::cli {

// --site-dir DIR: the folder that holds the sites' folders (default $XDG_DATA_HOME/z7/sites).
void AddSiteDirOption(CLI::App* command, std::string& sites);

// The files the subcommand loaded (--load), named in its writes' history lines.
void NoteLoadedFiles(const std::vector<std::string>& paths);

// The reading just made (host, when): the files --save writes afterwards get an origin beside
// them. Process-wide: one subcommand runs per process.
void NoteReadingOrigin(const ReadingOrigin& origin);
// Saves the noted origin beside `path`, if a reading was noted; false with the reason on err.
bool SaveNotedOrigin(const std::string& path, std::ostream& err);

// Saves what `unit` holds (its data settings and buttons with `configuration`, its phone books
// with `books`) into the host's site folder under a new moment. False, with the reason on err
// prefixed by `name`, when no site folder can be had or a file cannot be saved.
bool KeepBeforeWrite(ToolState& unit, const std::string& sites, const std::string& host,
                     bool configuration, bool books, std::string_view name, KeptBefore& kept,
                     std::ostream& err);

// The history entry of a write that ended with `status` (0: ok; kStillRunning before it starts,
// so that a write cut short is recorded as unfinished) and, when it failed, `ended` (what
// failed, as the transfer said it; without a message the exit status stands in); `what` is
// followed by the files loaded. A failure to record is named on err; the write's own status
// stands.
inline constexpr int kStillRunning = -1;
void RecordWrite(const KeptBefore& kept, const std::string& what,
                 const std::vector<std::string>& changes, int status, std::string_view name,
                 std::ostream& err, const Status& ended = Status());

// The bases of a write: each file loaded, in order, onto a fresh menu run; `parts` says what they
// carry. False with the reason on err.
bool LoadBases(ToolState& base, const std::vector<std::string>& paths, SafeWriteParts& parts,
               std::string_view name, std::ostream& err);

// Checks the write of `state` against the bases (three ways, with the unit as read just now):
// names every item kept or in conflict on err; carries the kept ones (and the conflicts `choice`
// gives to the unit) into `state`. False, with the reason on err, when a base cannot be used,
// when a conflict stands unresolved or when a kept change cannot be carried: nothing is to be
// written then. `force` also lets a base read from another host be used.
bool CheckAgainstBase(ToolState& unit, ToolState& state, const std::vector<std::string>& bases,
                      ConflictChoice choice, bool force, const std::string& host,
                      std::string_view name, std::ostream& err);

}  // namespace z7::cli
