#pragma once
// A memory manager and a line store for the editor's tests, and a picture of
// the store's structure as text:
//   "T a b [c d] B"  the markers, data lines by text, a group in brackets;
//   "!x" a special line, "?x" an input line, "~x" a deleted record.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/line_store.hh"
#include "memory/mem_mgr.hh"

namespace qved::testing {

class LineStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    ASSERT_TRUE(store.Open());
  }
  void TearDown() override {
    store.Close();
    MemReset();
  }

  // Appends data lines with these texts.
  std::vector<LineHandle> Load(std::initializer_list<std::string_view> texts) {
    std::vector<LineHandle> lines;
    for (std::string_view t : texts) lines.push_back(store.AppendLoadedLine(t));
    return lines;
  }

  std::string Label(LineHandle line) {
    const uint16_t kind = store.Kind(line);
    std::string text(store.Text(line).view());
    std::string prefix;
    if (kind & MARK_DELETED) prefix += "~";
    if (kind & (LINE_SPECIAL | LINE_SPECIAL_X)) prefix += "!";
    if (kind & LINE_INPUT) prefix += "?";
    return prefix + text;
  }

  // Follows the raw links (groups through their member fields).
  std::string Picture(bool numbers = false) {
    std::string out;
    auto item = [&](LineHandle h, std::string text) {
      if (numbers) text += std::to_string(store.Number(h));
      return text;
    };
    for (LineHandle h = store.list().first; h; h = RawNext(h)) {
      const uint16_t kind = store.Kind(h);
      if (!out.empty()) out += ' ';
      if (kind & LINE_TOP) {
        out += item(h, "T");
      } else if (kind & LINE_BOTTOM) {
        out += item(h, "B");
      } else if (kind & LINE_GROUP) {
        out += item(h, (kind & MARK_DELETED) ? "~[" : "[");
        bool first = true;
        for (LineHandle m = store.GroupFirst(h); m && m != h; m = RawNext(m)) {
          if (!first) out += ' ';
          first = false;
          out += item(m, Label(m));
        }
        out += "]";
      } else {
        out += item(h, Label(h));
      }
    }
    return out;
  }

  // The texts of a walk with `mask` from the top.
  std::string Walk(uint16_t mask) {
    std::string out;
    for (LineHandle h = store.NextLine(store.list().first, mask); h; h = store.NextLine(h, mask)) {
      if (!out.empty()) out += ' ';
      out += (store.Kind(h) & LINE_GROUP) ? "[G]" : (store.Kind(h) & LINE_BOTTOM) ? "B" : Label(h);
    }
    return out;
  }
  std::string WalkBack(uint16_t mask) {
    std::string out;
    for (LineHandle h = store.PrevLine(store.list().last, mask); h; h = store.PrevLine(h, mask)) {
      if (!out.empty()) out += ' ';
      out += (store.Kind(h) & LINE_GROUP) ? "[G]" : (store.Kind(h) & LINE_TOP) ? "T" : Label(h);
    }
    return out;
  }

  // The record's own next link (white-box: the first word of the record).
  static LineHandle RawNext(LineHandle h) {
    MemLocked<uint32_t> raw(h.raw());
    return raw ? LineHandle(raw.get()[0]) : LineHandle();
  }

  LineStore store;
};

}  // namespace qved::testing
