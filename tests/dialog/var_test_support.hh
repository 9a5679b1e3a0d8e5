/*
 * Gives every variable test the same starting state and takes it down again. SetUp resets the
 * memory manager, empties each current pool and every hook, and points variable-file access at a
 * scratch directory named from the process id and the test name. The static callbacks
 * OpenInDirectory and CloseFile, and the save_directory lambda, reach the running fixture only
 * through Instance(), so only one fixture can be live at a time. TearDown destroys the installed
 * pools, puts back the file access SetUp replaced, and deletes the directory. ValueIn, AttributeIn
 * and StoreIn work on a pool's tree directly, while Get goes through VarGetText.
 */
#pragma once
// Shared fixture for the variable tests: a fresh memory manager, the three
// current pools empty, no hooks installed, and a data-file lookup over
// plain files in a scratch directory that records what was asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/pool.hh"
#include "dialog/reserved_names.hh"
#include "dialog/var_access.hh"
#include "dialog/var_hooks.hh"
#include "dialog/variable_file.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_files.hh"
#include "session/deferred_work.hh"
#include "session/run_state.hh"

namespace qved::test {

// One call to the open callback: the file name asked for and its library_first flag. The defaulted
// equality lets tests compare the whole recorded list at once.
struct FileRequest {
  std::string name;
  bool library_first;
  bool operator==(const FileRequest&) const = default;
};

class VarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      SetCurrentPool(kind, kNullHandle);
    }
    VarSetGetterRunner(nullptr);
    VarSetSetterRunner(nullptr);
    VarSetKeyDefinitionLookup(nullptr);
    VarSetStorageCheck(nullptr);
    VarSetDebugMode(false);
    ClearDeferredWork(0xFF);
    ResetRunStateForTesting();

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep separate runs and separate tests from sharing files.
    // The remove_all that follows clears anything left over from an earlier run.
    directory_ = std::filesystem::temp_directory_path() /
                 ("qved_var_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    // This must be set before the access is installed, because OpenInDirectory and the
    // save_directory lambda read the fixture through Instance().
    Instance() = this;
    requests_.clear();
    VarFileAccess access;
    access.open = &OpenInDirectory;
    access.close = &CloseFile;
    access.save_directory = [] { return Instance()->directory_.string() + "/"; };
    // The access that was in place before is kept so that TearDown can restore it.
    previous_access_ = VarSetFileAccess(access);
  }

  void TearDown() override {
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      // Each current pool is handed to PoolDestroy, whether or not the test created one. MemReset
      // below then resets the manager as a whole.
      PoolDestroy(CurrentPool(kind));
    }
    VarSetFileAccess(previous_access_);
    std::filesystem::remove_all(directory_);
    MemReset();
    Instance() = nullptr;
  }

  // Creates and installs a pool of `kind`.
  TreeHandle MakePool(PoolKind kind) {
    const TreeHandle pool = PoolCreate(kind);
    EXPECT_NE(pool, kNullHandle);
    SetCurrentPool(kind, pool);
    return pool;
  }

  void WriteFile(const std::string& name, const std::string& text) {
    // Binary mode makes the loader see line endings exactly as the test wrote them.
    std::ofstream(directory_ / name, std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(directory_ / name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // The value of `name` in `pool` ("<none>" when absent) and its attribute.
  static std::string ValueIn(TreeHandle pool, const std::string& name) {
    CvsBuffer<40> key(name);
    CvsBuffer<1024> value;
    if (TreeLocate(pool, key, {.copy = value}) != kTreeOk) return "<none>";
    return std::string(value->view());
  }
  static VarAttribute AttributeIn(TreeHandle pool, const std::string& name) {
    CvsBuffer<40> key(name);
    MemHandle attribute = kNullHandle;
    // Only the attribute handle is requested. A missing name gives a default VarAttribute, the
    // same as a plain variable.
    if (TreeLocate(pool, key, {}, {.handle = &attribute}) != kTreeOk) return {};
    return VarReadAttribute(attribute);
  }
  static void StoreIn(TreeHandle pool, const std::string& name, const std::string& value,
                      VarAttribute attribute = {}) {
    CvsBuffer<40> key(name);
    CvsBuffer<1024> text(value);
    const VarAttributeRecord record = VarMakeAttributeRecord(attribute);
    // A plain attribute is stored with no attribute record at all. That is why plain variables
    // read back as VarAttribute{}.
    ASSERT_EQ(TreeStore(pool, key, text, attribute.type == kVarPlain ? nullptr : record.get()),
              kTreeOk);
  }
  // VarGet's answer as text.
  static std::string Get(const std::string& name) {
    CvsBuffer<1024> value;
    return VarGetText(name, value) ? std::string(value->view()) : "<none>";
  }

  std::filesystem::path directory_;
  std::vector<FileRequest> requests_;

 private:
  static VarTest*& Instance() {
    // Function-local static holding the live fixture. SetUp sets it and TearDown clears it.
    static VarTest* instance = nullptr;
    return instance;
  }
  static bool OpenInDirectory(std::string_view name, bool library_first, VarFileSource* source) {
    VarTest* self = Instance();
    // Every request is recorded, even for files that do not exist, so tests can check the order in
    // which files were looked up.
    self->requests_.push_back({std::string(name), library_first});
    const std::filesystem::path path = self->directory_ / std::string(name);
    // A missing or non-regular path fails without touching source->file.
    if (!std::filesystem::is_regular_file(path)) return false;
    source->file = OsOpenRead(path.string());
    return source->file != kOsNoHandle;
  }
  static void CloseFile(VarFileSource* source) {
    // Closes only a real handle, then resets the field so that a second close does nothing.
    if (source->file != kOsNoHandle) (void)OsClose(source->file);
    source->file = kOsNoHandle;
  }

  VarFileAccess previous_access_;
};

}  // namespace qved::test
