/*
 * Fills a name map once from the keyword rows and the alias list, then serves lookups and DEFINE
 * changes on it. Both number fields start equal, and an alias that repeats a keyword's name
 * overwrites that keyword's number.
 */
#include "editor/command_table.hh"

#include "editor/primary_command.hh"

namespace qved {

CommandTable::CommandTable() {
  for (uint16_t n = 1; n <= kPrimaryCommandCount; ++n) {
    CommandName& entry = names_[std::string(PrimaryCommandRow(n)->keyword)];
    entry.edit_number = entry.browse_number = n;
    entry.flags = kDefineBuiltin;
  }
  for (const PrimaryCommandAlias& alias : PrimaryCommandAliases()) {
    CommandName& entry = names_[std::string(alias.name)];
    entry.edit_number = entry.browse_number = alias.number;
    entry.flags = kDefineBuiltin;
  }
}

const CommandName* CommandTable::Find(std::string_view name) const {
  const auto it = names_.find(name);
  return it == names_.end() ? nullptr : &it->second;
}

CommandName& CommandTable::Define(std::string_view name) {
  const auto it = names_.find(name);
  if (it != names_.end()) return it->second;
  // A new name starts with numbers 0 and no flags, so it is not built in, and ResetName erases it.
  return names_[std::string(name)];
}

void CommandTable::ResetName(std::string_view name) {
  const auto it = names_.find(name);
  if (it == names_.end()) return;
  CommandName& entry = it->second;
  if (!(entry.flags & kDefineBuiltin)) {
    names_.erase(it);
    return;
  }
  // A built-in name keeps its numbers; only the DEFINE flags, kind and target go back to their
  // start values.
  entry.flags = kDefineBuiltin;
  entry.defined = DefineKind::kNone;
  entry.target.clear();
}

}  // namespace qved
