// Random allocations, reallocations and frees of every variant against a
// model: every live block keeps its bytes, no two blocks overlap, and all
// storage comes back.
#include <cstring>
#include <map>
#include <random>

#include "memory/mem_lock.hh"
#include "memory/mem_test_support.hh"

namespace qved::test {
namespace {

using MemStressTest = MemTest;

// What the test expects one live block to hold: its variant, its length, and the byte every
// position was filled with.
struct Live {
  int variant;  // 0 plain, 1 Cvs, 2 Pfx
  uint32_t length;
  uint8_t fill;
};

// For a Cvs, the text is filled and its length is set; other variants fill the raw bytes. Marking
// the block modified keeps XDEBUG subpools from treating the write as unannounced.
void Fill(MemHandle h, const Live& b) {
  MemLocked<uint8_t> p(h);
  ASSERT_TRUE(p);
  if (b.variant == 1) {
    auto* c = reinterpret_cast<Cvs*>(p.get());
    std::memset(c->text(), b.fill, b.length);
    c->length = static_cast<uint16_t>(b.length);
  } else {
    std::memset(p.get(), b.fill, b.length);
  }
  p.modified();
}

bool Intact(MemHandle h, const Live& b) {
  MemLocked<uint8_t> p(h);
  if (!p) return false;
  const uint8_t* data = p.get();
  if (b.variant == 1) {
    auto* c = reinterpret_cast<const Cvs*>(data);
    // A Cvs must keep the length it was given, and its capacity must still cover that length.
    if (c->length != b.length || c->capacity < b.length) return false;
    data = reinterpret_cast<const uint8_t*>(c->text());
  }
  for (uint32_t i = 0; i < b.length; ++i) {
    if (data[i] != b.fill) return false;
  }
  return true;
}

class MemStressCases : public MemTest, public ::testing::WithParamInterface<uint16_t> {};

// Each step picks op from 0 to 9. 0–4, or any step with no live blocks, allocates; 5–6 reallocates
// a random live block; 7–9 frees one. Lengths are 1–200, but one draw in eight allows up to 5000.
TEST_P(MemStressCases, RandomOperationsKeepEveryBlockIntact) {
  Init();
  const uint16_t sp = MemCreateSp(4096, 16384, GetParam(), 0);
  std::mt19937 random(GetParam() + 7u);
  std::map<MemHandle, Live> live;
  for (int step = 0; step < 20000; ++step) {
    const int op = static_cast<int>(random() % 10);
    if (op < 5 || live.empty()) {
      Live b{static_cast<int>(random() % 3),
             static_cast<uint32_t>(1 + random() % (random() % 8 == 0 ? 5000 : 200)),
             static_cast<uint8_t>(random())};
      const MemHandle h = b.variant == 1   ? MemAllocCvs(sp, b.length)
                          : b.variant == 2 ? MemAllocPfx(sp, b.length)
                                           : MemAlloc(sp, b.length);
      ASSERT_NE(h, kNullHandle) << "step " << step;
      // A handle already in the model would mean two live blocks share storage.
      ASSERT_EQ(live.count(h), 0u) << "handle handed out twice at step " << step;
      Fill(h, b);
      live[h] = b;
    } else {
      auto it = live.begin();
      std::advance(it, random() % live.size());
      const MemHandle h = it->first;
      // The entry is copied before erase, so its data survives removal from the model.
      Live b = it->second;
      ASSERT_TRUE(Intact(h, b)) << "step " << step << " dumps " << DumpCalls().size() << " reason "
                                << (DumpCalls().empty() ? 0 : DumpCalls()[0].reason);
      live.erase(it);
      if (op < 7) {
        const auto length = static_cast<uint32_t>(1 + random() % 3000);
        const MemHandle moved = b.variant == 1   ? MemReallocCvs(h, length)
                                : b.variant == 2 ? MemReallocPfx(h, length)
                                                 : MemRealloc(h, b.length, length);
        ASSERT_NE(moved, kNullHandle) << "step " << step;
        // A string keeps its text up to the new capacity.
        const uint32_t kept = b.variant == 1 ? ((length + 4 + 7) & ~7u) - 4 : length;
        b.length = std::min(b.length, kept);
        ASSERT_TRUE(Intact(moved, b)) << "realloc lost bytes at step " << step;
        // After the check, the block is refilled to its full new length with a new byte, so later
        // checks cover every byte.
        b.length = length;
        b.fill = static_cast<uint8_t>(random());
        Fill(moved, b);
        live[moved] = b;
      } else {
        const MemCode rc = b.variant == 1   ? MemFreeCvs(h)
                           : b.variant == 2 ? MemFreePfx(h)
                                            : MemFree(h, b.length);
        ASSERT_EQ(rc, MEM_OK) << "step " << step;
      }
    }
  }
  for (const auto& [h, b] : live) ASSERT_TRUE(Intact(h, b));
  for (const auto& [h, b] : live) {
    const MemCode rc = b.variant == 1   ? MemFreeCvs(h)
                       : b.variant == 2 ? MemFreePfx(h)
                                        : MemFree(h, b.length);
    ASSERT_EQ(rc, MEM_OK);
  }
  MemSpInfo info{};
  ASSERT_EQ(MemGetSpInfo(sp, &info), MEM_OK);
  // Once everything is freed, at most the segment in use for allocation remains.
  EXPECT_LE(info.segments, 1);
  EXPECT_EQ(info.total_alloc, info.total_free) << "every byte given out came back";
  EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0);
  EXPECT_TRUE(DumpCalls().empty());
}

// Each run uses a plain subpool or an XDEBUG one, and the option value also seeds the random
// generator.
INSTANTIATE_TEST_SUITE_P(Options, MemStressCases, ::testing::Values(0, MEM_SP_XDEBUG));

}  // namespace
}  // namespace qved::test
