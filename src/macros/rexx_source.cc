/*
 * Turns a program name into a file name and reads the file into a locked block of a new subpool,
 * behind a generated first line. RexxLoadSource opens the file through the installed access and
 * passes it on to RexxLoadOpenedSource. That function closes the file on every path, and on
 * failure leaves `source` empty. A successful load must later go to RexxReleaseSource.
 */
#include "macros/rexx_source.hh"

#include <cstring>

#include "foundation/char_tables.hh"
#include "macros/trexx.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

constexpr std::string_view kExtensions[] = {".EPR", ".PAN", ".PRX", ".REX", ".VED"};
// Usage code "REXX program buffer".
constexpr uint16_t kUsageProgramBuffer = 16;

RexxSourceAccess g_access;

bool FileNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '$' ||
         ch == '#' || ch == '@' || ch == '-';
}

}  // namespace

bool RexxProgramFileName(uint16_t extension_index, std::string_view program_name,
                         std::string* file_name) {
  file_name->clear();
  // Index 1 to 5 selects kExtensions[index - 1].
  if (extension_index < 1 || extension_index > 5) return false;
  // The name is cut at its first period, so "mymac.x" with index 5 gives "MYMAC.VED".
  const std::string_view base = program_name.substr(0, program_name.find('.'));
  if (base.empty() || base.size() > 8) return false;
  for (char ch : base) {
    const char upper = CharToUpper(ch);
    if (!FileNameChar(upper)) return false;
    file_name->push_back(upper);
  }
  file_name->append(kExtensions[extension_index - 1]);
  return true;
}

RexxSourceAccess RexxSetSourceAccess(const RexxSourceAccess& access) {
  const RexxSourceAccess previous = g_access;
  g_access = access;
  return previous;
}

std::string RexxSourcePrefix(std::string_view program_name, std::string_view environment) {
  std::string prefix = "/*              */ ADDRESS         ;ADDRESS         ;";
  const std::string_view name = program_name.substr(0, 8);
  // The name overwrites blanks from column 3, inside the comment that closes at 16, so the prefix
  // keeps its 53 characters.
  prefix.replace(3, name.size(), name);
  const std::string_view env = environment.substr(0, 8);
  // Each 9-character field after "ADDRESS" is a blank and the name.
  prefix.replace(27, env.size(), env);
  prefix.replace(44, env.size(), env);
  return prefix;
}

int RexxLoadSource(std::string_view file_name, std::string_view program_name,
                   std::string_view environment, RexxSource* source) {
  *source = RexxSource{};
  if (g_access.open == nullptr || g_access.read == nullptr) return kRexxNotStarted;
  RexxSourceFile file;
  if (!g_access.open(file_name, &file)) return kRexxNotStarted;
  return RexxLoadOpenedSource(g_access, file, program_name, environment, source);
}

int RexxLoadOpenedSource(const RexxSourceAccess& access, RexxSourceFile file,
                         std::string_view program_name, std::string_view environment,
                         RexxSource* source) {
  *source = RexxSource{};
  if (access.read == nullptr) {
    if (access.close != nullptr) access.close(&file);
    return kRexxNotStarted;
  }
  const uint32_t size = file.size;
  // A file over kRexxMaxSource is closed and reported too large before any storage is taken.
  if (size > kRexxMaxSource) {
    if (access.close != nullptr) access.close(&file);
    return kRexxTooLarge;
  }
  const std::string prefix = RexxSourcePrefix(program_name, environment);
  const uint32_t capacity = kRexxPrefixLength + size;
  source->subpool = MemCreateSp(4096, 65536, 0, kUsageProgramBuffer);
  if (source->subpool != 0) {
    MemAllocLocked<char> block(source->subpool, capacity);
    source->text = block.get();
    if (block) source->block = block.keep_locked();
  }
  // Covers both a failed subpool and a failed allocation. Either way text is still null.
  if (source->text == nullptr) {
    if (access.close != nullptr) access.close(&file);
    RexxReleaseSource(source);
    return kRexxNotStarted;
  }
  std::memcpy(source->text, prefix.data(), kRexxPrefixLength);
  uint32_t got = 0;
  bool failed = false;
  // A read of 0 ends the loop early, so a file shorter than its stated size loads only what was
  // read. A negative read fails the whole load.
  while (got < size) {
    const int32_t n = access.read(&file, source->text + kRexxPrefixLength + got, size - got);
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<uint32_t>(n);
  }
  if (access.close != nullptr) access.close(&file);
  if (failed) {
    RexxReleaseSource(source);
    return kRexxNotStarted;
  }
  const char* body = source->text + kRexxPrefixLength;
  // The length stops at the first Ctrl-Z (0x1A); the bytes after it stay in the block unused.
  const void* ctrl_z = std::memchr(body, 0x1A, got);
  if (ctrl_z != nullptr) got = static_cast<uint32_t>(static_cast<const char*>(ctrl_z) - body);
  source->length = kRexxPrefixLength + got;
  return kRexxRan;
}

void RexxReleaseSource(RexxSource* source) {
  (void)source->block.release();
  if (source->subpool != 0) (void)MemDestroySp(source->subpool);
  *source = RexxSource{};
}

}  // namespace qved
