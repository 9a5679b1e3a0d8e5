#pragma once
// Shared fixture for the panel tests: the variable test fixture (memory
// manager, a scratch directory as the data-file lookup) with all three
// pools, an active message area, and the display services on a headless
// 24x80 screen. Panels are written into the scratch directory as NAME.PAN.
#include <memory>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/screen.hh"
#include "var_test_support.hh"

namespace qved::test {

class PanTest : public VarTest {
 protected:
  void SetUp() override {
    VarTest::SetUp();
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      MakePool(kind);
    }
    msg_area_ = MsgArea{};
    MsgSetActiveArea(&msg_area_);
    area_.session = &session_;
    area_.part = 1;
    area_.rows = 23;
    area_.width = 80;
  }

  void TearDown() override {
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    if (term_) {
      while (DpsTerm() == DPS_OK) {
      }
      SetActiveScreen(nullptr);
    }
    VarTest::TearDown();
  }

  // The display services on a headless screen of `rows` x `cols`.
  void StartScreen(uint16_t rows = 24, uint16_t cols = 80) {
    term_ = std::make_unique<HeadlessTerminal>(rows, cols);
    SetActiveScreen(term_.get());
    DpsModeRecord mode{};
    ASSERT_EQ(DpsInit(&mode), DPS_OK);
    area_.rows = static_cast<uint16_t>(rows - 1);
    area_.width = cols;
  }

  // The presentation space as text after sending the image to the screen:
  // the rows above the status line, trailing empty rows dropped.
  std::string Screen() {
    EXPECT_EQ(DpsShow(0), DPS_OK);
    std::string text = term_->Text();
    text.erase(text.rfind('\n', text.size() - 2) + 1);
    while (text.size() >= 2 && text.substr(text.size() - 2) == "\n\n") text.pop_back();
    return text;
  }
  std::string ScreenRow(uint16_t row) {
    EXPECT_EQ(DpsShow(0), DPS_OK);
    return term_->Row(row);
  }

  // Types text at the cursor through the display services.
  void TypeText(const std::string& text) {
    for (char ch : text) {
      KeyRecord key;
      key.code = static_cast<uint8_t>(ch);
      ASSERT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_OK) << ch;
    }
  }
  void Primitive(uint16_t primitive) {
    KeyRecord key;
    (void)DpsApplyKey(&key, primitive, 1);
  }

  PanHandle Load(const std::string& id, const std::string& text, uint16_t width = 80,
                 PanLoadError* error = nullptr) {
    WriteFile(id + ".PAN", text);
    return PanCreate(area_, id, width, error);
  }

  PanelSession session_;
  PanelArea area_;
  MsgArea msg_area_;
  std::unique_ptr<HeadlessTerminal> term_;
};

}  // namespace qved::test
