/*
 * Holds each opened edit profile in a slot of current_, and a profile's handle is its slot index
 * plus one. Open loads the profile through the store and reuses the first freed slot before
 * growing the vector. Close stores the profile, releases it and frees its slot, so a closed handle
 * maps to null until Open reuses it.
 */
#include "editor/profile_host.hh"

#include <string>

namespace qved {

uint32_t ProfileHost::Open(std::string_view name) {
  auto profile = std::make_unique<EditProfile>();
  if (!store_.OpenProfile(name, *profile)) return 0;
  for (size_t i = 0; i < current_.size(); ++i) {
    if (current_[i] == nullptr) {
      current_[i] = std::move(profile);
      return static_cast<uint32_t>(i + 1);
    }
  }
  current_.push_back(std::move(profile));
  return static_cast<uint32_t>(current_.size());
}

bool ProfileHost::Close(uint32_t handle) {
  EditProfile* profile = Current(handle);
  if (profile == nullptr) return false;
  const std::string name(profile->name->view());
  const bool stored = store_.StoreProfile(name, *profile);
  store_.ReleaseProfile(name, *profile);
  // The slot is reset rather than erased, so the index of every other handle stays valid.
  current_[handle - 1].reset();
  return stored;
}

EditProfile* ProfileHost::Current(uint32_t handle) {
  if (handle == 0 || handle > current_.size()) return nullptr;
  return current_[handle - 1].get();
}

}  // namespace qved
