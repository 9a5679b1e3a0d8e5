#pragma once
// The run's edit profiles as the applications hold them: the profile store
// and the current profile of every application that has one, by handle.
// The driver owns one, answers the application manager's profile requests
// with `Open` and `Close`, and serves the ZEPR variables of the running
// application with `Get` and `Put` on that application's handle.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "editor/profile_store.hh"

namespace qved {

class ProfileHost {
 public:
  explicit ProfileHost(ProfilePaths paths = {}) : store_(std::move(paths)) {}

  // Builds the sets (DEFAULT and its file).
  bool Init() { return store_.InitProfiles(); }
  ProfileStore& store() { return store_; }

  // Opens `name` as a new current profile; its handle (from 1), or 0.
  uint32_t Open(std::string_view name);
  // Stores the profile back (writing its file), releases it and forgets
  // the handle. False when storing failed (the handle is released anyway).
  bool Close(uint32_t handle);
  // The current profile of a handle, or null.
  EditProfile* Current(uint32_t handle);

  // The ZEPR variables over a handle's profile.
  bool Get(uint32_t handle, std::string_view name, Cvs* value) {
    return ZeprGet(Current(handle), name, value);
  }
  bool Put(uint32_t handle, std::string_view name, std::string_view value) {
    return ZeprPut(Current(handle), name, value);
  }

 private:
  ProfileStore store_;
  std::vector<std::unique_ptr<EditProfile>> current_;  // handle n at n - 1
};

}  // namespace qved
