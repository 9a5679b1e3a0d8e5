#pragma once
// The context of one screen area: everything that belongs to the dialog
// shown in it. Eight exist, two per logical screen. The area that is
// active is the working context: its pools are the current pools, its
// messages the messages' active area, its memory reports the ones the
// memory exits fill.
#include <cstdint>
#include <memory>

#include "dialog/msg_show.hh"
#include "dialog/pan_area.hh"
#include "dialog/tree.hh"
#include "display/app_manager.hh"
#include "driver/main_loop.hh"
#include "driver/memory_reports.hh"

namespace qved {

struct ScreenArea {
  uint8_t number = 0;    // 0 to 7
  bool started = false;  // its dialog runs
  bool active = false;
  MemoryReports memory;
  // Rows on the screen: the first, and how many (the bottom row, the
  // status line, belongs to no area).
  uint16_t top = 0;
  uint16_t height = 0;
  // The cursor, relative to the area, saved when another area becomes
  // active.
  uint16_t cursor_row = 0;
  uint16_t cursor_col = 0;
  MsgArea messages;
  ScreenAction action = ScreenAction::kNone;
  uint16_t split_request = 0;  // the row a SPLIT asked for
  uint16_t subpool = 0;
  TreeHandle shared_pool = kNullHandle;
  TreeHandle function_pool = kNullHandle;
  PanelArea panels;
  std::unique_ptr<AppManager> manager;
};

}  // namespace qved
