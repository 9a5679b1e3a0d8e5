// The line-draw remover: replaces, in place, the horizontal line and arrow
// characters of every panel member of a library with plain characters.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "foundation/build_info.hh"
#include "tools/library_utility_errors.hh"
#include "tools/library_utility_library.hh"
#include "tools/library_utility_names.hh"
#include "tools/library_utility_output.hh"
#include "tools/qpanrldc_translate.hh"

namespace {

using namespace qved;

// The code reported when a member ends before its directory length, so the read comes up short.
constexpr OsCode kOsErrReadFault = 30;
constexpr std::string_view kBanner = "QPANRLDC V" QVED_VERSION_SHORT;

void PutUsage(ToolOutput& out) {
  out.PutLine("Usage:  QPANRLDC filename[.PDS]");
  out.PutLine("Remove PC line-draw characters from Qorvin VED panels.");
  out.PutLine("filename :: Name of Qorvin VED panel library.");
}

// More than four characters are required, so a member named just ".PAN" is not a panel.
bool IsPanelMember(std::string_view name) {
  return name.size() > 4 && name.substr(name.size() - 4) == ".PAN";
}

// Translates one member in pieces, writing back only the pieces that
// changed. True when any piece was written; a failing read or write is
// reported and ends the member.
bool TranslateMember(const ToolLibrary& library, const LibEntry& entry, ToolErrorReporter& errors) {
  // A fresh translator per member, so a span left open at the end of one member never carries into
  // the next.
  LineDrawTranslator translator;
  // One buffer reused for every piece; pieces are read and written at the same offsets, so member
  // lengths and positions never change.
  std::vector<uint8_t> piece(kLibCopyChunk);
  bool updated = false;
  uint32_t done = 0;
  while (done < entry.length) {
    // The last piece is shorter: with a chunk of 4096 and a length of 10000, pieces of 4096, 4096
    // and 1808 are read.
    const size_t want = std::min<uint32_t>(kLibCopyChunk, entry.length - done);
    const off_t at = static_cast<off_t>(entry.offset) + done;
    size_t got = 0;
    // pread may return less than asked; it is repeated at the advanced offset until the piece is
    // full or the file ends.
    while (got < want) {
      const ssize_t n =
          ::pread(library.handle, piece.data() + got, want - got, at + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        errors.ReportSystemError(library.path, OsCodeFromErrno(errno));
        return updated;
      }
      // End of file inside the member leaves got short, which the check below reports as a read
      // fault.
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (got < want) {
      errors.ReportSystemError(library.path, kOsErrReadFault);
      return updated;
    }
    // The translator keeps its span state between pieces, so a span that crosses a chunk boundary
    // is still respected.
    if (translator.Translate(piece.data(), want)) {
      size_t put = 0;
      while (put < want) {
        const ssize_t n =
            ::pwrite(library.handle, piece.data() + put, want - put, at + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          // A write of zero bytes is taken as a full disk; pieces written before the failure stay
          // changed, and updated tells the caller so.
          errors.ReportSystemError(library.path, n == 0 ? kOsErrDiskFull : OsCodeFromErrno(errno));
          return updated;
        }
        put += static_cast<size_t>(n);
      }
      updated = true;
    }
    done += static_cast<uint32_t>(want);
  }
  return updated;
}

int Run(int argc, char** argv, ToolOutput& out) {
  const std::string line = ToolCommandLine(argc, argv);
  ToolScanner scanner(line);
  std::string name;
  if (scanner.NextToken(ToolScanner::TokenKind::kFile, false, &name) !=
      ToolScanner::TokenResult::kToken) {
    PutUsage(out);
    return 0;
  }
  if (name == kToolEndOfOptions && scanner.NextToken(ToolScanner::TokenKind::kFile, false, &name) !=
                                       ToolScanner::TokenResult::kToken) {
    PutUsage(out);
    return 0;
  }
  scanner.SkipBlanks();
  if (!scanner.AtEnd() && scanner.Rest().substr(0, 2) != "/*") {
    PutUsage(out);
    return 0;
  }
  // From here on messages and results go to standard output; the banner and usage before this went
  // to standard error.
  out.set_handle(1);
  ToolErrorReporter errors(out);
  const std::string typed = AddDefaultExt(name);
  const std::optional<std::string> path = QualifyPath(typed);
  if (!path) {
    errors.ReportInvalidPath(typed);
    return kToolExitFailed;
  }
  ToolLibrary library;
  if (!OpenToolLibrary(*path, ToolOpenMode::kUpdate, "QPANRLDC", out, errors, &library)) {
    return kToolExitFailed;
  }
  size_t found = 0;
  size_t updated = 0;
  // Every member is reported by name, with " updated." added only when some piece was written
  // back.
  for (const LibWorkEntry& work : library.directory.entries()) {
    if (!IsPanelMember(work.entry.name_view())) continue;
    ++found;
    const bool changed = TranslateMember(library, work.entry, errors);
    out.PutText(work.entry.name_view());
    if (changed) {
      out.PutText(" updated.");
      ++updated;
    }
    out.PutLine("");
  }
  if (found == 0) {
    out.PutLine("No member found.");
  } else {
    out.PutNumber(found);
    out.PutLine(" member(s) found.");
  }
  if (updated == 0) {
    out.PutLine("No member updated.");
  } else {
    out.PutNumber(updated);
    out.PutLine(" member(s) updated.");
  }
  // The changes are flushed to disk before the run ends; a failure here counts as a failed run.
  if (::fsync(library.handle) != 0) errors.ReportSystemError(library.path, OsCodeFromErrno(errno));
  // The exit code is a failure when any error was reported or a line of standard output could not
  // be written.
  return errors.failed() || out.standard_output_failed() ? kToolExitFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  switch (ToolLinuxSwitch(argc, argv)) {
    case ToolSwitch::kHelp: {
      ToolOutput help(1);
      help.PutLine(kBanner);
      PutUsage(help);
      // Help and version go to standard output, and a failed write there gives exit code 1.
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
  try {
    return Run(argc, argv, out);
  } catch (const std::bad_alloc&) {
    out.set_handle(2);
    out.PutLine("Insufficient dynamic memory.");
    return 1;
  }
}
