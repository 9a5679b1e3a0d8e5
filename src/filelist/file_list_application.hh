#pragma once
// The driver of the ten file lists (application kinds 2 to 11): one list
// per application, its panel built at run time (title and command line)
// with the rows on the panel's dynamic area, and one interaction in this
// order: the line commands typed go into the entries, the primary command
// runs, then the entries that carry a line command are processed in list
// order until one fails or one hands a command to the application manager
// (a browse, an edit, a follow-up panel, a pick). A list stays while the
// application it started runs and is refreshed when it is shown again; the
// answer of a follow-up panel (QDFCONF, QRENM, QINFO) is carried out then.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "display/app_driver.hh"
#include "filelist/file_list_services.hh"

namespace qved {

// Message numbers of the file lists.
inline constexpr uint16_t kMsgFileListBadLetter = 143;
inline constexpr uint16_t kMsgFileListNotDeleted = 145;
inline constexpr uint16_t kMsgFileListBadProfile = 211;
inline constexpr uint16_t kMsgFileListBadForeground = 237;
inline constexpr uint16_t kMsgFileListBadPrinter = 249;
inline constexpr uint16_t kMsgFileListBadScroll = 236;
inline constexpr uint16_t kMsgFileListBadCommand = 1701;
inline constexpr uint16_t kMsgFileListNoMatch = 1702;
inline constexpr uint16_t kMsgFileListUnreadable = 1703;
inline constexpr uint16_t kMsgFileListBadSort = 1704;
inline constexpr uint16_t kMsgFileListNotFound = 1705;
inline constexpr uint16_t kMsgFileListBadLocate = 1706;
inline constexpr uint16_t kMsgFileListBadPrint = 1707;
inline constexpr uint16_t kMsgFileListBadConfirm = 1708;
inline constexpr uint16_t kMsgFileListNotRenamed = 1710;
inline constexpr uint16_t kMsgFileListRenamed = 1712;
inline constexpr uint16_t kMsgFileListFolder = 1713;
inline constexpr uint16_t kMsgFileListDefaultKept = 1714;
inline constexpr uint16_t kMsgFileListGone = 1715;
inline constexpr uint16_t kMsgFileListPrinterActive = 1717;
inline constexpr uint16_t kMsgFileListBadPattern = 1719;
inline constexpr uint16_t kMsgFileListNoName = 1721;
inline constexpr uint16_t kMsgFileListPrintFailed = 1723;

class FileListApplication : public AppDriver {
 public:
  FileListApplication();
  ~FileListApplication() override;
  FileListApplication(const FileListApplication&) = delete;
  FileListApplication& operator=(const FileListApplication&) = delete;

  // Registers the driver for kinds 2 to 11.
  void RegisterIn(AppDriverTable& table);
  void set_services(const FileListServices& services) { services_ = services; }

  bool Message(AppMessage message, AppControl& control, const AppInteraction& interaction) override;
  bool HasCommandLine(AppControl&) override { return true; }
  bool CursorOnCommandLine(AppControl& control) override;
  void PutCursorOnCommandLine(AppControl& control) override;
  void PutCursorOnData(AppControl& control) override;
  void SetCommandLine(AppControl& control, std::string_view text) override;
  std::string_view HelpPanel(AppControl&) override { return "QHFLIST"; }

  // The number of lists running (tests).
  size_t lists() const { return lists_.size(); }

  class Instance;

 private:
  Instance* Find(AppControl& control);
  bool Start(AppControl& control);

  std::map<uint32_t, std::unique_ptr<Instance>> lists_;
  uint32_t next_id_ = 1;
  FileListServices services_;
};

}  // namespace qved
