#pragma once
// Test fixture for the display services: a fresh memory manager, a headless
// screen of the given size attached as screen and key input, and DpsInit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dps_demo_fields.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/keyboard.hh"

namespace qved::test {

class DpsFixture : public ::testing::Test {
 protected:
  void Start(uint16_t rows, uint16_t cols) {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    term_ = std::make_unique<HeadlessTerminal>(rows, cols);
    SetActiveScreen(term_.get());
    SetActiveKeyInput(term_.get());
    DpsSetOptions(0xAB, 0x09);
    ASSERT_EQ(DpsInit(&mode_), DPS_OK);
    ASSERT_EQ(DpsSetBusy(kIndNone), DPS_OK);
    sp_ = MemCreateSp(65536, 65536, 0, 18);
    ASSERT_NE(sp_, 0);
  }
  void TearDown() override {
    while (KeybdNesting() > 0) (void)KeybdTerm();
    if (term_) {
      while (DpsTerm() == DPS_OK) {
      }
    }
    SetActiveScreen(nullptr);
    SetActiveKeyInput(nullptr);
    MemReset();
  }
  MemHandle Connect(const std::vector<demo::FieldSpec>& specs, uint16_t part = 1) {
    const MemHandle block = demo::BuildFieldBlock(sp_, specs);
    EXPECT_NE(block, kNullHandle);
    EXPECT_EQ(DpsConnectPart(part, block, 0), DPS_OK);
    return block;
  }
  // The characters of a screen row of the image (not of the physical
  // screen), trailing blanks removed.
  std::string ImageRow(uint16_t row) {
    CvsBuffer<512> buffer;
    EXPECT_EQ(DpsPeekRow(row, buffer), DPS_OK);
    std::string text(buffer->view());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  std::string Oia() { return ImageRow(static_cast<uint16_t>(mode_.rows - 1)); }
  DpsCursor Cursor() {
    DpsCursor c{};
    EXPECT_EQ(DpsGetCsrPos(&c), DPS_OK);
    return c;
  }
  DpsCode Key(uint16_t primitive, char ch = 0) {
    KeyRecord key;
    key.code = static_cast<uint8_t>(ch);
    return DpsApplyKey(&key, primitive, 0);
  }
  DpsCode Type(const std::string& text) {
    for (char c : text) {
      if (DpsCode rc = Key(kPrimAscii, c); rc != DPS_OK) return rc;
    }
    return DPS_OK;
  }

  std::unique_ptr<HeadlessTerminal> term_;
  DpsModeRecord mode_{};
  uint16_t sp_ = 0;
};

}  // namespace qved::test
