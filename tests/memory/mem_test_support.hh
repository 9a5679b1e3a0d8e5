#pragma once
// Shared fixture for the memory manager tests: a fresh manager per test and
// a recording stand-in for the dump writer.
#include <gtest/gtest.h>

#include <vector>

#include "memory/mem_mgr.hh"
#include "memory/mem_state.hh"

namespace qved::test {

struct DumpCall {
  uint16_t reason;
  MemRegFrame frame;
};

inline std::vector<DumpCall>& DumpCalls() {
  static std::vector<DumpCall> calls;
  return calls;
}

inline bool RecordDump(uint16_t reason, const MemRegFrame& frame) {
  DumpCalls().push_back({reason, frame});
  return true;
}

class MemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    DumpCalls().clear();
    MemSetDumpWriter(&RecordDump);
  }
  void TearDown() override {
    MemReset();
    MemSetDumpWriter(nullptr);
  }
  void Init(const MemOptions* options = nullptr) { ASSERT_EQ(MemInit(options), MEM_OK); }
  uint16_t Subpool(uint32_t max = 65536, uint16_t options = 0) {
    const uint16_t sp = MemCreateSp(4096, max, options, 18);
    EXPECT_NE(sp, 0);
    return sp;
  }
};

}  // namespace qved::test
