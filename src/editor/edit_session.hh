#pragma once
// One edit session: the owner of a file's line store, its profile and its
// labels, the file it came from and the flags of this session. Nothing here
// is process-wide; whoever runs the session (the edit application) owns the
// object and hands it to the commands that work on it.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_profile.hh"
#include "editor/label_table.hh"
#include "editor/line_store.hh"
#include "editor/search_run.hh"
#include "foundation/units.hh"

namespace qved {

class EditSession;

enum class SessionMode : uint8_t { kEdit, kView, kBrowse };

// The rows of the load progress window (12 rows, 38 columns each).
using ProgressRows = std::array<std::string, 12>;

// What a session needs from the layers above it: the edit screen applies
// its pending input before a save, messages reach the user, and the
// progress window of a load is drawn and may wait for a key. The defaults
// put messages through the dialog manager (ZMSG01, ZMSG02 and the message
// table), draw the progress window in the middle of the active screen over
// what it shows (and put that back at the end), and read the key from the
// active keyboard; without a screen they draw and wait for nothing.
class EditHost {
 public:
  virtual ~EditHost() = default;
  virtual void ShowMessage(uint16_t number, std::string_view zmsg01, std::string_view zmsg02);
  // Whether the user asked to stop (Ctrl+C); the default reads the
  // platform's interrupt flag.
  virtual bool InterruptPending();
  virtual void ApplyPendingInput(EditSession& session);
  virtual void ShowProgress(const ProgressRows& rows);
  virtual void WaitForKey();
  virtual void EndProgress();

 private:
  // The cells the progress window covers, as the display services held
  // them, to put back at the end (empty when they could not be had).
  std::vector<uint8_t> covered_;
  uint16_t screen_cols_ = 0;
  uint32_t window_first_ = 0;  // first cell of the window
  bool window_shown_ = false;
};

// LoadFile results.
enum LoadStatus : uint16_t {
  kLoadComplete = 0,
  kLoadInvalid = 1,   // storage exhausted or an invalid request
  kLoadIoError = 2,   // an input/output error (also: not a regular file)
  kLoadPartial = 3,   // loaded partially for lack of memory
  kLoadNotFound = 4,  // the file does not exist
  kLoadInterrupted = 7,
};

// Where the file stood on the disk when it was last read or written.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

class EditSession final : private LineObserver {
 public:
  explicit EditSession(EditHost* host = nullptr);
  ~EditSession() override;
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;

  // An empty store (the two markers) and the level-0 label table.
  bool Open();

  LineStore& store() { return store_; }
  const LineStore& store() const { return store_; }
  LabelTables& labels() { return labels_; }
  EditProfile& profile() { return profile_; }
  const EditProfile& profile() const { return profile_; }
  EditHost& host() { return *host_; }
  // The pending line-command table hears of deleted and excluded lines
  // through this observer (its labels the session removes itself).
  void set_line_command_observer(LineObserver* observer) { line_commands_ = observer; }

  std::string file_name;
  SessionMode mode = SessionMode::kEdit;
  bool read_only = false;          // the session may not be saved
  bool read_only_on_disk = false;  // ... because the file was read-only on disk
  bool saved_this_session = false;
  bool backup_made = false;
  bool on_disk = false;  // the file exists on disk (read from it, or saved)
  // The last search, for RFIND, RCHANGE, "*" and the macro count queries.
  SearchMemory search;
  // The LEVEL and VERSION values edit macros keep for the session (0..99).
  uint8_t macro_level_value = 0;
  uint8_t macro_version_value = 0;

  // The session's record length and its line-length limit (the larger of
  // the record length and 4000), and the bounds.
  uint16_t record_length() const { return record_length_; }
  uint16_t line_limit() const { return store_.line_limit(); }
  Column left_bound() const { return Column(bounds_[0]); }
  Column right_bound() const { return Column(bounds_[1]); }
  // Sets the record length (MAXLRECL, the H header, the profile's LRECL or
  // 250, at most 32000) through the profile with `SetRecordLength`, and the
  // session's limit and bounds with it.
  void SetSessionRecordLength(uint32_t length);
  // Raises the session's record length to `length` (at most 32000) for this
  // session only; bounds that covered the whole record cover the new
  // length. The profile keeps its LRECL and bounds.
  void RaiseRecordLength(uint32_t length);
  // The session takes the profile's bounds (after a profile switch).
  void TakeProfileBounds();

  // Builds the store from `file_name`; see line_load.cc.
  uint16_t LoadFile(bool show_progress);
  // Writes the store back to `file_name`; see line_save.cc.
  bool SaveFile();
  // Writes the data lines to a new file beside `file_name` ("NAME.save",
  // then "NAME.save.1" ...) or in the home folder, for a session that ends
  // without the user's say; the name written, or empty with the reason in
  // `error`. See rescue_copy.cc.
  std::string WriteRescueCopy(std::string* error);

  // The record format lines are written in: the profile's output format,
  // with the delimiter the file was read with where the profile says AUTO.
  uint16_t OutputFormat() const;

  // Facts of the last load.
  uint32_t lines_cut() const { return lines_cut_; }
  // The load stopped early (low memory, interrupt): the file on disk holds
  // more than the store.
  bool load_incomplete() const { return load_incomplete_; }
  // The delimiter the file was read with (for ORECDELI AUTO).
  uint16_t delimiter_read() const { return delimiter_read_; }
  bool final_delimiter() const { return final_delimiter_; }

 private:
  void LineDeleted(LineHandle line) override;
  void LineExcluded(LineHandle line) override;
  void LabelsReset(LineHandle line) override;
  void Report(uint16_t number, std::string_view zmsg01 = {}, std::string_view zmsg02 = {});
  void ReportOsError(uint16_t number, uint16_t code);
  bool FileChangedOnDisk(bool* vanished) const;
  // Whether `file_name` is the file the store was read from (same name, or
  // the same file on disk).
  bool IsLoadedFile() const;

  void ChooseRecordLength(uint16_t format, uint16_t header_length);

  EditHost default_host_;
  EditHost* host_;
  LineObserver* line_commands_ = nullptr;
  LineStore store_;
  LabelTables labels_;
  EditProfile profile_;
  uint16_t record_length_ = kDefaultRecordLength;
  uint16_t bounds_[2] = {1, kDefaultRecordLength};
  uint32_t lines_cut_ = 0;
  bool load_incomplete_ = false;
  std::string loaded_name_;
  FileIdentity loaded_identity_;
  uint16_t delimiter_read_ = kRecLf;
  bool final_delimiter_ = true;
  FileIdentity identity_;
  std::string identity_name_;  // the name `identity_` was taken under
  bool warned_changed_ = false;
};

// The backup name of a file: the name cut at its last '.' (one that follows
// the last '/' and does not begin the name) with ".BAK" appended.
std::string BackupFileName(const std::string& name);

}  // namespace qved
