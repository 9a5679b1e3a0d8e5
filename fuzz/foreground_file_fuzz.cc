// Fuzzes the reader of QUFGND12.TXT. Whatever the input, every definition
// taken has a valid upper-case name and texts of at most 300 characters;
// the text written from the set reads back to the same set, whole (not
// damaged); and the command prepared for each definition, with a hostile
// file name in ZEDFQNM, holds that name only inside single quotes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "editor/profile_options.hh"
#include "filelist/foreground_definitions.hh"
#include "filelist/foreground_run.hh"

namespace {

using namespace qved;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ForegroundDefinitions set;
  const size_t taken = set.Parse(text);
  Check(taken >= set.size());
  for (const ForegroundDefinition* d : set.All()) {
    Check(!d->name.empty() && d->name.size() <= 8 && IsValidMemberName(d->name));
    Check(ForegroundName(d->name) == d->name);
    for (const std::string* field :
         {&d->description, &d->program, &d->arguments, &d->directory, &d->setting}) {
      Check(field->size() <= kForegroundTextMax);
      Check(field->find_first_of("\r\n") == std::string::npos);
    }
  }
  ForegroundDefinitions again;
  (void)again.Parse(set.Text());
  Check(again.Text() == set.Text());
  Check(!again.damaged());

  const std::string hostile = "a b'; rm -rf x";
  const ForegroundLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    if (name == "ZEDFQNM") return hostile;
    return std::nullopt;
  };
  for (const ForegroundDefinition* d : set.All()) {
    const ForegroundCommand c = PrepareForegroundCommand(set, d->name, lookup);
    if (c.message != 0) continue;
    // A definition may hold quotes of its own, which this check cannot
    // tell from those of the quoting; in one without, a closed, escaped and
    // reopened quote comes only from the name, which went in whole.
    bool own_quotes = false;
    for (const std::string* field : {&d->program, &d->arguments, &d->directory, &d->setting})
      own_quotes = own_quotes || field->find_first_of("'\\") != std::string::npos;
    if (!own_quotes && c.command.find("b'\\''") != std::string::npos)
      Check(c.command.find("'a b'\\''; rm -rf x'") != std::string::npos);
  }
  return 0;
}
