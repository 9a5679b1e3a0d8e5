// Fuzzes the edit profile reader. The input is a profile file: it is read
// over the built-in DEFAULT values, after which the profile must obey its
// invariant (LRECL 1..32000, bounds inside it) and the options a file may
// not keep must be reset. Every option's shown value must then survive
// being written to a profile file and read back, and parsing a shown value
// again must give the same shown value.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/profile_store.hh"

namespace {

using namespace qved;

std::string Shown(const EditProfile& p, uint16_t option) {
  CvsBuffer<1024> text;
  FormatProfileOption(option, p, text);
  return std::string(text->view());
}

// A fresh folder for one input, on a memory file system where there is one
// (every input writes a file), removed again afterwards.
class Folder {
 public:
  Folder() {
    char pattern[] = "/dev/shm/qved-profile-fuzz-XXXXXX";
    char fallback[] = "/tmp/qved-profile-fuzz-XXXXXX";
    const char* made = mkdtemp(access("/dev/shm", W_OK) == 0 ? pattern : fallback);
    if (made == nullptr) std::abort();
    path_ = std::string(made) + "/";
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folder folder;
  ProfileStore store({folder.path(), "", true});
  {
    std::ofstream out(folder.path() + "_FUZZ.EPR", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  EditProfile p;
  SetBuiltInProfile(p, "FUZZ");
  (void)store.ReadProfileFile(p);
  EditProfile check = p;
  if (!CheckProfile(check)) std::abort();
  if (p.number != kProfileOff || p.stats != kProfileOff || p.lock == kLockRequested ||
      p.rmacro->view() != "NONE") {
    std::abort();
  }
  // Shown values parse back to themselves.
  for (uint16_t option = 1; option < kProfileOptionCount; ++option) {
    const std::string shown = Shown(p, option);
    EditProfile again = p;
    const auto operands = SplitProfileOperands(shown);
    if (!shown.empty() && !ParseProfileOption(option, again, operands) && option != kOptLrecl &&
        option != kOptBounds) {
      std::abort();
    }
    if (Shown(again, option) != shown) std::abort();
  }
  // And the whole profile survives its file.
  if (!store.WriteProfileFile(p)) std::abort();
  EditProfile back;
  SetBuiltInProfile(back, "FUZZ");
  if (!store.ReadProfileFile(back)) std::abort();
  for (uint16_t option = 1; option < kProfileOptionCount; ++option) {
    if (Shown(back, option) != Shown(p, option)) std::abort();
  }
  return 0;
}
