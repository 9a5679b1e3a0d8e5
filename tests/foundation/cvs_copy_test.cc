// Copy, append and put: truncation at the capacity, clamping of positions
// and counts, and the length rules of the put operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/cvs.hh"

namespace qved {
namespace {

// A capacity-10 string whose whole storage holds '#', then `text`.
CvsBuffer<10> Stained(std::string_view text) {
  // Filling the storage with '#' before the copy makes bytes past the length visible, showing
  // which gap bytes a put leaves alone.
  CvsBuffer<10> buffer;
  std::memset(buffer.storage, '#', sizeof buffer.storage);
  CvsCopyView(buffer, text);
  return buffer;
}

TEST(CvsCopyTest, CopiesTruncateAtTheDestinationCapacity) {
  CvsBuffer<6> dest;
  const CvsBuffer<16> ten("0123456789");
  EXPECT_EQ(CvsCopy(dest, ten), dest.get());
  EXPECT_EQ(dest->view(), "012345");
  EXPECT_EQ(dest->length, 6);

  EXPECT_EQ(CvsCopyN(dest, ten, 3)->view(), "012");
  EXPECT_EQ(CvsCopyN(dest, CvsBuffer<4>("ab"), 3)->view(), "ab");  // n clamped to the source
  EXPECT_EQ(CvsCopyPsz(dest, "abcdefghij")->view(), "abcdef");
  EXPECT_EQ(CvsCopyPsz(dest, "xy")->view(), "xy");
  const char raw[] = {'a', '\0', 'b', 'c'};
  // Bytes are copied by count, so an embedded NUL is kept.
  EXPECT_EQ(CvsCopyBytes(dest, raw, 4)->view(), std::string_view(raw, 4));
  EXPECT_EQ(CvsCopyBytes(dest, "0123456789", 10)->view(), "012345");
}

TEST(CvsCopyTest, SubRangesAreClampedToTheSource) {
  const CvsBuffer<16> src("ABCDEFGH");
  struct Case {
    uint16_t start, count;
    const char* expected;
  } cases[] = {
      {0, 3, "ABC"}, {2, 4, "CDEF"}, {6, 10, "GH"}, {8, 2, ""}, {20, 2, ""}, {3, 0, ""},
  };
  for (const Case& c : cases) {
    CvsBuffer<16> dest("old");
    EXPECT_EQ(CvsCopySub(dest, src, c.start, c.count)->view(), c.expected)
        << c.start << "," << c.count;
    CvsBuffer<16> appended("x");
    EXPECT_EQ(CvsAppendSub(appended, src, c.start, c.count)->view(), std::string("x") + c.expected);
  }
}

TEST(CvsCopyTest, AppendsStopAtTheCapacity) {
  CvsBuffer<6> dest("abcd");
  EXPECT_EQ(CvsAppend(dest, CvsBuffer<8>("123"))->view(), "abcd12");
  EXPECT_EQ(CvsAppendChar(dest, 'z'), dest.get());  // full: unchanged
  EXPECT_EQ(dest->view(), "abcd12");

  CvsCopyPsz(dest, "ab");
  EXPECT_EQ(CvsAppendN(dest, CvsBuffer<8>("12345"), 2)->view(), "ab12");
  EXPECT_EQ(CvsAppendChar(dest, 'z')->view(), "ab12z");
  // Only one of the five fill bytes fits in the room left.
  EXPECT_EQ(CvsAppendFill(dest, '-', 5)->view(), "ab12z-");

  CvsCopyPsz(dest, "ab");
  EXPECT_EQ(CvsAppendPsz(dest, "cdefgh")->view(), "abcdef");
  CvsCopyPsz(dest, "ab");
  EXPECT_EQ(CvsAppendPszN(dest, "cdefgh", 2)->view(), "abcd");
  // PszN stops at the NUL when it comes before n.
  EXPECT_EQ(CvsAppendPszN(dest, "e", 3)->view(), "abcde");
  EXPECT_EQ(CvsAppendView(dest, "XYZ")->view(), "abcdeX");
}

TEST(CvsCopyTest, AppendPszReadsNoFurtherThanTheRoomLeft) {
  // The source has no NUL: only the room left may be read.
  CvsBuffer<6> dest("abcd");
  const char unterminated[2] = {'x', 'y'};
  EXPECT_EQ(CvsAppendPsz(dest, unterminated)->view(), "abcdxy");
}

TEST(CvsCopyTest, AppendingAStringToItselfDoublesIt) {
  CvsBuffer<10> s("abc");
  EXPECT_EQ(CvsAppend(s, s)->view(), "abcabc");
  // The second append reads the six-byte source as it was and keeps only its first 4 bytes, up to
  // capacity 10.
  EXPECT_EQ(CvsAppend(s, s)->view(), "abcabcabca");
}

TEST(CvsCopyTest, OverlongStoredLengthIsClampedWhenRewritten) {
  CvsBuffer<4> s("abcd");
  // Reads clamp a stored length above capacity to the capacity; a rewrite then stores at most the
  // capacity.
  s->length = 9;  // tolerated on reading
  EXPECT_EQ(s->view(), "abcd");
  EXPECT_EQ(CvsLength(s), 4);
  CvsAppendChar(s, 'x');
  EXPECT_EQ(s->length, 4);
}

TEST(CvsCopyTest, PutOverwritesAndExtendsLeavingTheGapAlone) {
  struct Case {
    const char* before;
    const char* put;
    uint16_t pos;
    std::string expected;
  } cases[] = {
      {"abcdef", "XY", 1, "aXYdef"},    {"abcdef", "XYZ", 4, "abcdXYZ"},
      {"ab", "CD", 5, "ab###CD"},        // gap bytes keep what the storage held
      {"ab", "CDEFG", 8, "ab######CD"},  // truncated at the capacity
      {"ab", "CD", 40, "ab########"},    // pos clamped to the capacity
      {"abcdef", "", 2, "abcdef"},
  };
  for (const Case& c : cases) {
    CvsBuffer<10> dest = Stained(c.before);
    EXPECT_EQ(CvsPut(dest, CvsBuffer<8>(c.put), c.pos), dest.get());
    EXPECT_EQ(dest->view(), c.expected) << c.before << " put " << c.put << " at " << c.pos;

    dest = Stained(c.before);
    EXPECT_EQ(CvsPutPsz(dest, c.put, c.pos)->view(), c.expected);
    dest = Stained(c.before);
    EXPECT_EQ(CvsPutBytes(dest, c.put, c.pos, std::strlen(c.put))->view(), c.expected);
  }
  CvsBuffer<10> dest = Stained("abcdef");
  // The substring from 5 clamps to "56", which overwrites positions 3 and 4, leaving "f".
  EXPECT_EQ(CvsPutSub(dest, CvsBuffer<8>("0123456"), 3, 5, 9)->view(), "abc56f");
}

TEST(CvsCopyTest, ConversionsToBuffers) {
  const CvsBuffer<8> src("hello");
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // Only the 5 text bytes are written, with no terminator, so the sixth byte is still '#'.
  EXPECT_EQ(CvsToBytes(buffer, src), buffer);
  EXPECT_EQ(std::string(buffer, 6), "hello#");
  EXPECT_STREQ(CvsToPsz(buffer, src), "hello");
  EXPECT_STREQ(CvsToPszN(buffer, src, 3), "hel");
  // A limit above the length stops at the length.
  EXPECT_STREQ(CvsToPszN(buffer, src, 12), "hello");
}

// With capacity 0 every operation leaves the length at 0.
TEST(CvsCopyTest, ZeroCapacityStringsAcceptEveryOperation) {
  CvsBuffer<0> empty;
  EXPECT_EQ(CvsCopyPsz(empty, "abc")->length, 0);
  EXPECT_EQ(CvsAppendChar(empty, 'x')->length, 0);
  EXPECT_EQ(CvsPut(empty, CvsBuffer<4>("ab"), 3)->length, 0);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(CvsProbeDeathTest, DamagedCapacityStopsAtTheFaultyCall) {
  // Heap storage for a capacity-8 string whose capacity word claims 12: the
  // probe reads just past the block.
  auto* storage = new char[sizeof(Cvs) + 8];
  Cvs* damaged = reinterpret_cast<Cvs*>(storage);
  damaged->capacity = 12;
  damaged->length = 0;
  // The death check runs the call in a child process, so the delete here still runs.
  EXPECT_DEATH(CvsLength(damaged), "heap-buffer-overflow");
  delete[] storage;
}
#endif

}  // namespace
}  // namespace qved
