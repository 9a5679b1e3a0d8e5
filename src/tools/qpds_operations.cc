/*
 * Carries out each library utility option: RunQpdsOperation dispatches to one handler per option,
 * which qualifies the names, opens the library and reports through the shared context. List and
 * export only read members; import, wipe and rename edit the in-memory directory, and
 * RewriteAndSwap then writes a new library and swaps it in, with the interrupt handler told which
 * unfinished file to remove and when the swap starts. Errors set the failed flag in the reporter,
 * which decides the exit code.
 */
#include "tools/qpds_operations.hh"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "library/library_writer.hh"
#include "tools/library_utility_library.hh"
#include "tools/library_utility_names.hh"
#include "tools/qpds_interrupt.hh"

namespace qved {
namespace {

// The code reported when the library ends before a member's directory length.
constexpr OsCode kOsErrReadFault = 30;

std::optional<std::string> Qualify(QpdsContext& context, const std::string& name) {
  std::optional<std::string> qualified = QualifyPath(name);
  if (!qualified) context.errors.ReportInvalidPath(name);
  return qualified;
}

// The pattern is checked as typed, wildcards included; an invalid one marks the run failed.
bool CheckPattern(QpdsContext& context, const std::string& pattern) {
  if (CheckMemberName(pattern)) return true;
  context.errors.MarkFailed();
  context.out.PutText(pattern);
  context.out.PutLine(":  Invalid member name.");
  return false;
}

void PutCount(QpdsContext& context, size_t count, std::string_view text) {
  context.out.PutNumber(count);
  context.out.PutLine(text);
}

// Writes the library anew from its edited directory and swaps it in.
// `written` sees each member taken from a disk file. False (with the error
// reported) when the library stayed as it was.
bool RewriteAndSwap(QpdsContext& context, ToolLibrary& library, const LibMemberWritten& written) {
  // A library reached through a symbolic link is replaced where it lies, so
  // the link keeps pointing at the current library.
  std::string target = library.path;
  // realpath resolves links, so the ".PYQ" and ".PYL" companions lie beside the real file rather
  // than beside the link.
  if (char* real = ::realpath(library.path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const std::string new_path = LibCompanionName(target, ".PYQ");
  const std::string old_path = LibCompanionName(target, ".PYL");
  // Registered before the writing starts, so Ctrl-C during the rewrite removes the partial new
  // library.
  QpdsInterruptSetUnfinishedFile(new_path);
  LibFailure failure;
  if (!LibRewrite(library.handle, library.path, new_path, library.directory, library.permissions,
                  written, &failure)) {
    context.errors.ReportSystemError(failure.file, failure.code);
    return false;
  }
  // The handle is closed before the swap, which replaces the file it refers to.
  library.Close();
  // From here Ctrl-C is ignored: stopping between the renames of the swap could leave no library
  // under its name.
  QpdsInterruptSwapStarted();
  context.errors.set_level(1);
  LibFailure cleanup;
  const bool swapped = LibSwap(target, new_path, old_path, &failure, &cleanup);
  if (!swapped) {
    context.errors.ReportSystemError(failure.file, failure.code);
  } else if (cleanup.code != kOsOk) {
    context.errors.ReportSystemError(cleanup.file, cleanup.code);
  }
  context.errors.set_level(2);
  QpdsInterruptSetUnfinishedFile("");
  return swapped;
}

// A disk file found by a file pattern, with its identity.
struct FoundFile {
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
};

bool IsLibraryFile(const ToolLibrary& library, dev_t device, ino_t inode) {
  return device == library.device && inode == library.inode;
}

// Splits a qualified file pattern into its directory and name pattern. A
// pattern typed as a folder (ending in "/", or with "." or ".." as its last
// part) stands for every file of that folder.
void SplitFilePattern(std::string_view typed, const std::string& qualified, std::string* directory,
                      std::string* pattern) {
  const size_t slash = typed.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
  // Worked: "docs/" or "docs/." gives directory "/…/docs" and pattern "*"; for the root the
  // directory becomes empty, so later joins of directory + "/" + name still give "/name".
  if (last.empty() || last == "." || last == "..") {
    *directory = qualified == "/" ? std::string() : qualified;
    pattern->assign(1, '*');
    return;
  }
  SplitPath(qualified, directory, pattern);
}

// The regular, visible files of `directory` whose names match `pattern`, in
// name order. Nothing found is reported as "File not found".
std::optional<std::vector<FoundFile>> FindFiles(QpdsContext& context, const std::string& directory,
                                                const std::string& pattern,
                                                const std::string& shown) {
  // An empty directory stands for the root.
  DIR* dir = ::opendir(directory.empty() ? "/" : directory.c_str());
  if (dir == nullptr) {
    const int error = errno;
    context.errors.ReportSystemError(shown,
                                     error == ENOENT ? kOsErrPathNotFound : OsCodeFromErrno(error));
    return std::nullopt;
  }
  std::vector<FoundFile> found;
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    // Names beginning with "." are skipped, which leaves out hidden files and the "." and ".."
    // entries.
    if (name.empty() || name[0] == '.') continue;
    if (!MatchMember(name, pattern)) continue;
    struct stat info {};
    const std::string full = directory + "/" + name;
    // stat follows symbolic links, so a link to a regular file is found while directories and
    // other kinds are left out.
    if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    found.push_back({name, info.st_dev, info.st_ino});
  }
  ::closedir(dir);
  if (found.empty()) {
    context.errors.ReportSystemError(shown, kOsErrFileNotFound);
    return std::nullopt;
  }
  // Byte order puts upper case before lower case, so "A.TXT" comes before "a.txt"; import relies
  // on this to prefer the upper-case name.
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return found;
}

// Copies one member to `target`, through a new file beside it that replaces
// the target only when it is complete; the target gets the member's time.
bool ExportOne(QpdsContext& context, const ToolLibrary& library, const LibEntry& entry,
               const std::string& directory, const std::string& target) {
  // The rename below would put the member in place of the library being
  // read, and every other member would be lost.
  struct stat current {};
  // Device and inode compare the files themselves, so the check also holds when the target is a
  // link or another name for the library.
  if (::stat(target.c_str(), &current) == 0 &&
      IsLibraryFile(library, current.st_dev, current.st_ino)) {
    context.errors.ReportSystemError(target, kOsErrSharingViolation);
    return false;
  }
  // The temporary file lies in the target's own directory, so the final rename stays within one
  // file system.
  std::string temp = (directory.empty() ? std::string() : directory) + "/.qpdsXXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    context.errors.ReportSystemError(target, OsCodeFromErrno(errno));
    return false;
  }
  QpdsInterruptSetUnfinishedFile(temp);
  // Every failure after mkstemp closes and removes the temporary file and clears it from the
  // interrupt handler first.
  auto fail = [&](const std::string& file, OsCode code) {
    QpdsInterruptSetUnfinishedFile("");
    ::close(fd);
    ::unlink(temp.c_str());
    context.errors.ReportSystemError(file, code);
    return false;
  };
  struct stat existing {};
  mode_t mode;
  // Replacing a regular file keeps its permission bits; otherwise the mode is 0666 less the umask,
  // e.g. 0644 with a umask of 022.
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set to 0 and at once put back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail(target, OsCodeFromErrno(errno));
  std::vector<uint8_t> buffer(kLibCopyChunk);
  uint32_t done = 0;
  while (done < entry.length) {
    const size_t want = std::min<uint32_t>(kLibCopyChunk, entry.length - done);
    const ssize_t got =
        ::pread(library.handle, buffer.data(), want, static_cast<off_t>(entry.offset) + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(library.path, OsCodeFromErrno(errno));
    // A read of zero bytes means the library ends inside the member.
    if (got == 0) return fail(library.path, kOsErrReadFault);
    size_t written = 0;
    while (written < static_cast<size_t>(got)) {
      const ssize_t put = ::write(fd, buffer.data() + written, static_cast<size_t>(got) - written);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return fail(target, put == 0 ? kOsErrDiskFull : OsCodeFromErrno(errno));
      written += static_cast<size_t>(put);
    }
    // done advances by what was actually read, so a short read just continues at the next offset.
    done += static_cast<uint32_t>(got);
  }
  struct timespec times[2];
  // Access and modification times both get the member's packed date and time, in whole seconds.
  times[0].tv_sec = times[1].tv_sec = LibUnpackTime(entry.date, entry.time);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (::futimens(fd, times) != 0) return fail(target, OsCodeFromErrno(errno));
  // The data reaches the disk before the rename, so the target is never replaced by an incomplete
  // copy.
  if (::fsync(fd) != 0) return fail(target, OsCodeFromErrno(errno));
  const int closed = ::close(fd);
  // A failed close skips the rename, and errno still holds the close error for the report.
  const int renamed = closed == 0 ? ::rename(temp.c_str(), target.c_str()) : -1;
  if (renamed != 0) {
    const OsCode code = OsCodeFromErrno(errno);
    ::unlink(temp.c_str());
    QpdsInterruptSetUnfinishedFile("");
    context.errors.ReportSystemError(target, code);
    return false;
  }
  QpdsInterruptSetUnfinishedFile("");
  return true;
}

}  // namespace

void CreateLibrary(QpdsContext& context, const std::string& library) {
  const std::optional<std::string> path = Qualify(context, library);
  if (!path) return;
  struct stat info {};
  // lstat counts any existing name, a dangling symbolic link included, as an existing file.
  if (::lstat(path->c_str(), &info) == 0) {
    context.errors.MarkFailed();
    context.out.PutText(*path);
    context.out.PutLine(":  File must not exist.");
    return;
  }
  LibFailure failure;
  if (!LibCreateEmpty(*path, &failure)) {
    context.errors.ReportSystemError(failure.file, failure.code);
    return;
  }
  context.out.PutText(*path);
  context.out.PutLine(":  PDS created.");
}

void ListMembers(QpdsContext& context, const std::string& library, const std::string& pattern) {
  const std::optional<std::string> path = Qualify(context, library);
  if (!path) return;
  ToolLibrary lib;
  if (!OpenToolLibrary(*path, ToolOpenMode::kRead, "QPDS", context.out, context.errors, &lib))
    return;
  // The pattern is checked only after the library opened, so an open error is reported first.
  if (!CheckPattern(context, pattern)) return;
  size_t count = 0;
  for (const LibWorkEntry& work : lib.directory.entries()) {
    if (!MatchMember(work.entry.name_view(), pattern)) continue;
    PutListLine(context.out, work.entry);
    ++count;
  }
  if (count == 0) {
    context.out.PutLine("No member found.");
  } else {
    PutCount(context, count, " member(s).");
  }
}

// Files are only added to the in-memory directory until the end; the library file changes only if
// every file was examined without error.
void ImportFiles(QpdsContext& context, const std::string& library,
                 const std::string& file_pattern) {
  const std::optional<std::string> path = Qualify(context, library);
  if (!path) return;
  ToolLibrary lib;
  if (!OpenToolLibrary(*path, ToolOpenMode::kUpdate, "QPDS", context.out, context.errors, &lib))
    return;
  // The typed pattern is also used to decide whether a folder was meant, so both forms reach
  // SplitFilePattern.
  const std::optional<std::string> qualified = Qualify(context, file_pattern);
  if (!qualified) return;
  std::string directory;
  std::string pattern;
  SplitFilePattern(file_pattern, *qualified, &directory, &pattern);
  if (!CheckPattern(context, pattern)) return;
  const std::optional<std::vector<FoundFile>> files =
      FindFiles(context, directory, pattern, *qualified);
  if (!files) return;

  // The library never becomes a member of itself, nor do its companion
  // files (a leftover ".PYQ" would be the very file being written), however
  // the pattern reaches them: they are known by device and inode.
  std::vector<std::pair<dev_t, ino_t>> own_files = {{lib.device, lib.inode}};
  // Resolved the same way as in RewriteAndSwap, so the companion files checked here are the ones a
  // rewrite would use.
  std::string real = *path;
  if (char* resolved = ::realpath(path->c_str(), nullptr)) {
    real = resolved;
    std::free(resolved);
  }
  for (const char* extension : {".PYQ", ".PYL"}) {
    struct stat info {};
    if (::stat(LibCompanionName(real, extension).c_str(), &info) == 0) {
      own_files.emplace_back(info.st_dev, info.st_ino);
    }
  }
  // Two files whose names differ only in case ("a.txt", "A.TXT") give one
  // member name; the first in name order (the one already in upper case, if
  // any) is taken and the other is listed as not imported.
  std::map<std::string, std::string> taken;
  size_t changed = 0;
  for (const FoundFile& file : *files) {
    const auto own =
        std::find(own_files.begin(), own_files.end(), std::make_pair(file.device, file.inode));
    if (own != own_files.end()) continue;
    const std::string& name = file.name;
    const std::string full = directory + "/" + name;
    const std::string member = ToolUpperCase(name);
    // A file whose name is not a valid member name is listed and skipped, without marking the run
    // failed.
    if (!LibIsValidMemberName(member)) {
      context.out.PutText(full);
      context.out.PutLine(":  Invalid member name.");
      continue;
    }
    // The map is keyed by the upper-case member name, and its value keeps the first file name for
    // the message.
    const auto [first, inserted] = taken.emplace(member, name);
    if (!inserted) {
      context.out.PutText(full);
      context.out.PutText(":  Same member name as ");
      context.out.PutText(first->second);
      context.out.PutLine(", not imported.");
      continue;
    }
    struct stat info {};
    if (::stat(full.c_str(), &info) != 0) {
      context.errors.ReportSystemError(full, OsCodeFromErrno(errno));
      // A file that cannot be examined ends the import before any rewrite, so the library stays as
      // it was.
      return;
    }
    LibWorkEntry work;
    work.entry.name = LibNameFieldOf(member);
    LibPackTime(info.st_mtime, &work.entry.date, &work.entry.time);
    work.entry.offset = 0;
    work.entry.length = static_cast<uint32_t>(info.st_size);
    work.source = LibDataSource::kDiskFile;
    work.source_path = full;
    // A full directory also ends the import with nothing written; files added before it are
    // dropped with the in-memory directory.
    if (lib.directory.Put(std::move(work)) == LibDirectory::PutResult::kFull) {
      context.errors.MarkFailed();
      context.out.PutText(*path);
      context.out.PutLine(":  Directory full.");
      return;
    }
    ++changed;
  }
  if (changed == 0) {
    // Nothing to add: the library is not rewritten and the count line reads "0 file(s) imported.".
    PutCount(context, 0, " file(s) imported.");
    return;
  }
  size_t count = 0;
  // The count comes from the rewrite's callback, one for each member actually taken from a disk
  // file.
  const bool done = RewriteAndSwap(context, lib, [&](const LibEntry& entry) {
    PutListLine(context.out, entry);
    ++count;
  });
  if (done) {
    PutCount(context, count, " file(s) imported.");
  } else {
    context.out.PutLine("No member imported.");
  }
}

void ExportMembers(QpdsContext& context, const std::string& library,
                   const std::string& file_pattern) {
  const std::optional<std::string> path = Qualify(context, library);
  if (!path) return;
  ToolLibrary lib;
  if (!OpenToolLibrary(*path, ToolOpenMode::kRead, "QPDS", context.out, context.errors, &lib))
    return;
  const std::optional<std::string> qualified = Qualify(context, file_pattern);
  if (!qualified) return;
  std::string directory;
  std::string name_part;
  SplitFilePattern(file_pattern, *qualified, &directory, &name_part);
  // Imported members are named in upper case, so the typed name is upper-cased: "a*.txt" selects
  // "A1.TXT".
  const std::string pattern = ToolUpperCase(name_part);
  if (!CheckPattern(context, pattern)) return;
  size_t count = 0;
  for (const LibWorkEntry& work : lib.directory.entries()) {
    if (!MatchMember(work.entry.name_view(), pattern)) continue;
    PutListLine(context.out, work.entry);
    // The name comes from the library file: one that is not a member name
    // ("../X", "A/B") must not lead the copy out of the target directory.
    if (!LibIsValidMemberName(work.entry.name_view())) {
      context.errors.MarkFailed();
      context.out.PutText(work.entry.name_view());
      context.out.PutLine(":  Invalid member name.");
      continue;
    }
    // Exported files keep the member's name in the chosen directory; a folder pattern such as
    // "out/" exports every member.
    const std::string target = directory + "/" + std::string(work.entry.name_view());
    // Only successful exports count; a failed one is reported and the remaining members are still
    // tried.
    if (ExportOne(context, lib, work.entry, directory, target)) ++count;
  }
  if (count == 0) {
    context.out.PutLine("No member exported.");
  } else {
    PutCount(context, count, " member(s) exported.");
  }
}

void WipeMembers(QpdsContext& context, const std::string& library, const std::string& pattern) {
  const std::optional<std::string> path = Qualify(context, library);
  if (!path) return;
  ToolLibrary lib;
  if (!OpenToolLibrary(*path, ToolOpenMode::kUpdate, "QPDS", context.out, context.errors, &lib))
    return;
  if (!CheckPattern(context, pattern)) return;
  size_t count = 0;
  // After Remove the next entry moves into position i, so i advances only past entries that stay.
  for (size_t i = 0; i < lib.directory.size();) {
    const LibEntry& entry = lib.directory[i].entry;
    if (!MatchMember(entry.name_view(), pattern)) {
      ++i;
      continue;
    }
    PutListLine(context.out, entry);
    lib.directory.Remove(i);
    ++count;
  }
  if (count == 0) {
    context.out.PutLine("No member erased.");
    return;
  }
  // Nothing matched means no rewrite; otherwise the count is printed only when the new library was
  // swapped in.
  if (RewriteAndSwap(context, lib, nullptr)) PutCount(context, count, " member(s) erased.");
}

void RenameMembers(QpdsContext& context, const std::string& library, const std::string& old_pattern,
                   const std::string& new_pattern) {
  const std::optional<std::string> path = Qualify(context, library);
  if (!path) return;
  ToolLibrary lib;
  if (!OpenToolLibrary(*path, ToolOpenMode::kUpdate, "QPDS", context.out, context.errors, &lib))
    return;
  if (!CheckPattern(context, old_pattern) || !CheckPattern(context, new_pattern)) return;
  auto refuse = [&](std::string_view text) {
    context.out.PutText(old_pattern);
    context.out.PutText(" ");
    context.out.PutText(new_pattern);
    context.out.PutLine(text);
  };
  // A refusal writes a message without marking the run failed, and the library is left untouched.
  if (old_pattern == new_pattern) return refuse(":  Member names must be different.");
  // The wildcards must appear in the same order: "A*.TXT" to "B*.DOC" is accepted, "A?.TXT" to
  // "B*.TXT" is refused.
  if (WildcardSequence(old_pattern) != WildcardSequence(new_pattern)) {
    return refuse(":  Wildcard characters do not match.");
  }
  size_t marked = 0;
  // All matches are marked first, so a name produced by a rename is never matched and renamed
  // again.
  for (LibWorkEntry& work : lib.directory.entries()) {
    work.marked = MatchMember(work.entry.name_view(), old_pattern);
    if (work.marked) ++marked;
  }
  if (marked == 0) {
    context.out.PutLine("No member renamed.");
    return;
  }
  size_t count = 0;
  // An entry that moves further down brings the next one into its place, so
  // the same position is examined again; marks keep any entry from being
  // handled twice.
  for (size_t i = 0; i < lib.directory.size();) {
    LibWorkEntry& work = lib.directory[i];
    if (!work.marked) {
      ++i;
      continue;
    }
    work.marked = false;
    const std::string old_name(work.entry.name_view());
    MatchRecord record;
    MatchMember(old_name, old_pattern, &record);
    // Worked: with "A*.TXT" and "B*.TXT", "ABC.TXT" matches "BC" at the "*" and becomes "BBC.TXT".
    const std::string new_name = BuildRenamedName(old_name, old_pattern, record, new_pattern);
    context.out.PutText(old_name);
    // A new name can be too long though both patterns are valid: "A*" to "ABCDEFG*" turns "AXY"
    // into the nine-character "ABCDEFGXY".
    if (!CheckMemberName(new_name)) {
      context.out.PutText(" not renamed to ");
      context.out.PutText(new_name);
      context.out.PutLine(" because new name is invalid.");
      continue;
    }
    // The search covers the directory as it now is, names from earlier renames in this run
    // included.
    if (lib.directory.Find(LibNameFieldOf(new_name)) != LibDirectory::kNotFound) {
      context.out.PutText(" not renamed to ");
      context.out.PutText(new_name);
      context.out.PutLine(" because new name exists.");
      continue;
    }
    context.out.PutText(" renamed to ");
    context.out.PutText(new_name);
    context.out.PutLine(".");
    // Removing and inserting again puts the entry where its new name belongs in the directory
    // order.
    LibWorkEntry moved = std::move(work);
    lib.directory.Remove(i);
    moved.entry.name = LibNameFieldOf(new_name);
    lib.directory.Insert(std::move(moved));
    ++count;
  }
  // Members may have been marked yet none renamed, when every new name was invalid or taken; then
  // nothing is rewritten.
  if (count == 0) {
    context.out.PutLine("No member renamed.");
    return;
  }
  if (RewriteAndSwap(context, lib, nullptr)) PutCount(context, count, " member(s) renamed.");
}

void RunQpdsOperation(QpdsContext& context, const QpdsCommand& command) {
  switch (command.option) {
    case QpdsOption::kNew:
      return CreateLibrary(context, command.library);
    case QpdsOption::kList:
      return ListMembers(context, command.library, command.first);
    case QpdsOption::kImport:
      return ImportFiles(context, command.library, command.first);
    case QpdsOption::kExport:
      return ExportMembers(context, command.library, command.first);
    case QpdsOption::kWipe:
      return WipeMembers(context, command.library, command.first);
    case QpdsOption::kRename:
      return RenameMembers(context, command.library, command.first, command.second);
    // No option chosen means nothing is done.
    case QpdsOption::kNone:
      break;
  }
}

}  // namespace qved
