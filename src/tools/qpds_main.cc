// The library utility: creates libraries and lists, imports, exports, erases
// and renames their members.
#include <signal.h>

#include <new>
#include <string>
#include <string_view>

#include "foundation/build_info.hh"
#include "tools/library_utility_errors.hh"
#include "tools/library_utility_names.hh"
#include "tools/library_utility_output.hh"
#include "tools/qpds_interrupt.hh"
#include "tools/qpds_operations.hh"
#include "tools/qpds_options.hh"

namespace {

constexpr std::string_view kBanner = "QPDS V" QVED_VERSION_SHORT;

void PutUsage(qved::ToolOutput& out) {
  out.PutLine("");
  out.PutLine("Usage:  QPDS filename[.PDS] {option}");
  out.PutLine("Partition data set utility.");
  out.PutLine("");
  out.PutLine("filename        :: Partitioned data set filename.");
  out.PutLine("   Options:");
  out.PutLine("/N              :: NEW - Create empty PDS.");
  out.PutLine("/L [membername] :: LIST - List members in PDS directory.");
  out.PutLine("/I filename     :: IMPORT - Copy one or more disk files to PDS members.");
  out.PutLine("/X filename     :: EXPORT - Copy one or more PDS members to disk files.");
  out.PutLine("/W membername   :: WIPE - Erase one or more PDS members.");
  out.PutLine("/R oldmembername newmembername :: RENAME - Rename PDS member names.");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qved;
  // A reader that goes away must not end the program in the middle of
  // writing a library.
  ::signal(SIGPIPE, SIG_IGN);
  switch (ToolLinuxSwitch(argc, argv)) {
    case ToolSwitch::kHelp: {
      ToolOutput help(1);
      help.PutLine(kBanner);
      PutUsage(help);
      return help.standard_output_failed() ? 1 : 0;
    }
    case ToolSwitch::kVersion: {
      ToolOutput version(1);
      version.PutLine(kBanner);
      return version.standard_output_failed() ? 1 : 0;
    }
    case ToolSwitch::kNone:
      break;
  }
  ToolOutput out(2);
  out.PutLine(kBanner);

  QpdsCommand command;
  // The whole command line is parsed before any library is touched.
  switch (ParseQpdsCommandLine(ToolCommandLine(argc, argv), &command)) {
    // A command line that cannot be parsed shows the usage with exit code 1; an explicit request
    // for help gives 0.
    case QpdsParseResult::kUsage:
      PutUsage(out);
      return 1;
    case QpdsParseResult::kHelp:
      PutUsage(out);
      return 0;
    case QpdsParseResult::kOk:
      break;
  }

  // Only these options rewrite the library, so only for them does the interrupt message add that
  // the library was not changed.
  const bool changes_library = command.option == QpdsOption::kImport ||
                               command.option == QpdsOption::kWipe ||
                               command.option == QpdsOption::kRename;
  // The handler is in place before any file is created or written, and it writes to the same
  // handle the messages use from here on.
  QpdsInterruptInstall(1, changes_library);
  out.set_handle(1);
  ToolErrorReporter errors(out);
  QpdsContext context{out, errors};
  try {
    RunQpdsOperation(context, command);
  } catch (const std::bad_alloc&) {
    // Storage runs short only for the directory and copy buffers; the
    // writers have removed their unfinished files on the way out.
    QpdsInterruptRemove();
    // Messages went to standard output during the run; the memory message goes back to standard
    // error.
    out.set_handle(2);
    out.PutLine("Insufficient dynamic memory.");
    return 1;
  }
  QpdsInterruptRemove();
  // Removal comes before the exit code is worked out, so nothing after the operation can be cut
  // short by Ctrl-C.
  return errors.failed() || out.standard_output_failed() ? kToolExitFailed : 0;
}
