// The string constant table: each entry a counted-string constant laid out
// with capacity = length + 1 and a NUL after its text, and one pointer array
// per group.
#include "foundation/string_constants.hh"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace qved {
namespace {

// Entry 0 of all five groups, and the value StringConstant returns for an index it cannot serve.
constexpr CvsLiteral kEmpty("");

// Group 1: file types and data files.
constexpr CvsLiteral kEpr(".EPR");
constexpr CvsLiteral kPan(".PAN");
constexpr CvsLiteral kPrx(".PRX");
constexpr CvsLiteral kRex(".REX");
constexpr CvsLiteral kVed(".VED");
constexpr CvsLiteral kAscebcXlt("ASCEBC.XLT");
constexpr CvsLiteral kQclopt12Txt("QCLOPT12.TXT");
constexpr CvsLiteral kQdpfks12Txt("QDPFKS12.TXT");
constexpr CvsLiteral kQkbdef12Txt("QKBDEF12.TXT");
constexpr CvsLiteral kQlprnt12Bin("QLPRNT12.BIN");
constexpr CvsLiteral kQmsgtb12Txt("QMSGTB12.TXT");
constexpr CvsLiteral kQpanel12Pds("QPANEL12.PDS");
constexpr CvsLiteral kQvediprfVp("QVEDIPRF.VP");
constexpr CvsLiteral kQvedishrVp("QVEDISHR.VP");
constexpr CvsLiteral kQufgnd12Txt("QUFGND12.TXT");
constexpr CvsLiteral kQukeys12Vp("QUKEYS12.VP");
constexpr CvsLiteral kQuprof12Vp("QUPROF12.VP");

// Slot i must hold the constant named by FileConst value i; for example, slot 6 is kAscebcXlt for
// kFcAscebcXlt. The compiler does not check this order.
constexpr const Cvs* kFileGroup[] = {
    kEmpty.get(),       kEpr.get(),         kPan.get(),         kPrx.get(),
    kRex.get(),         kVed.get(),         kAscebcXlt.get(),   kQclopt12Txt.get(),
    kQdpfks12Txt.get(), kQkbdef12Txt.get(), kQlprnt12Bin.get(), kQmsgtb12Txt.get(),
    kQpanel12Pds.get(), kQvediprfVp.get(),  kQvedishrVp.get(),  kQufgnd12Txt.get(),
    kQukeys12Vp.get(),  kQuprof12Vp.get(),
};
// Catches an entry added to the enum but not the array, or the reverse, but not two entries in
// swapped order.
static_assert(std::size(kFileGroup) == kFileConstCount);

// Group 2: prefix-area flags.
constexpr CvsLiteral kBnds("=BNDS>");
constexpr CvsLiteral kChg("==CHG>");
constexpr CvsLiteral kCols("=COLS>");
constexpr CvsLiteral kErr("==ERR>");
constexpr CvsLiteral kDashes("- - - ");
constexpr CvsLiteral kEquals("======");
constexpr CvsLiteral kMsg("==MSG>");
constexpr CvsLiteral kMask("=MASK>");
constexpr CvsLiteral kNote("=NOTE=");
constexpr CvsLiteral kProf("=PROF>");
constexpr CvsLiteral kTabs("=TABS>");
constexpr CvsLiteral kQuotes("''''''");
constexpr CvsLiteral kStars("******");
constexpr CvsLiteral kQuestions("??????");

constexpr const Cvs* kPrefixFlagGroup[] = {
    kEmpty.get(),  kBnds.get(),   kChg.get(),    kCols.get(),  kErr.get(),
    kDashes.get(), kEquals.get(), kMsg.get(),    kMask.get(),  kNote.get(),
    kProf.get(),   kTabs.get(),   kQuotes.get(), kStars.get(), kQuestions.get(),
};
static_assert(std::size(kPrefixFlagGroup) == kPrefixFlagConstCount);

// Group 3: character sets and separators.
constexpr CvsLiteral kLetters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
constexpr CvsLiteral kBlank(" ");
constexpr CvsLiteral kCrLf("\r\n");
constexpr CvsLiteral kDelimiters("(),= \"'");
constexpr CvsLiteral kDoubleQuote("\"");
constexpr CvsLiteral kBlankEquals(" =");
constexpr CvsLiteral kPathChars(":\\.*?");
constexpr CvsLiteral kAmpersand("&");
constexpr CvsLiteral kBlankQuoteParen(" ')");

constexpr const Cvs* kCharSetGroup[] = {
    kEmpty.get(),      kLetters.get(),         kBlank.get(),       kCrLf.get(),
    kDelimiters.get(), kDoubleQuote.get(),     kBlankEquals.get(), kPathChars.get(),
    kAmpersand.get(),  kBlankQuoteParen.get(),
};
static_assert(std::size(kCharSetGroup) == kCharSetConstCount);

// Group 4: further sets.
constexpr CvsLiteral kDigits("0123456789");
constexpr CvsLiteral kDigitsBlankQuote("0123456789 '");
constexpr CvsLiteral kCprtx("CPRTXcprtx");
constexpr CvsLiteral kRightBrace("}");
constexpr CvsLiteral kApostrophe("'");
constexpr CvsLiteral kSymbolChars(
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_");
constexpr CvsLiteral kBlankCommaBackspace(" ,\b");
constexpr CvsLiteral kStarQuestion("*?");

constexpr const Cvs* kMoreSetGroup[] = {
    kEmpty.get(),        kDigits.get(),     kDigitsBlankQuote.get(), kCprtx.get(),
    kRightBrace.get(),   kApostrophe.get(), kSymbolChars.get(),      kBlankCommaBackspace.get(),
    kStarQuestion.get(),
};
static_assert(std::size(kMoreSetGroup) == kMoreSetConstCount);

// Group 5: the keywords.
#define QVED_KEYWORD_LITERAL(name, text) constexpr CvsLiteral kKeyword##name(text);
// Expands to one literal per keyword, named kKeyword plus the list name, in the same order as the
// Keyword enum; for example, kKeywordLeftParen holds (.
QVED_KEYWORDS(QVED_KEYWORD_LITERAL)
#undef QVED_KEYWORD_LITERAL

constexpr const Cvs* kKeywordGroup[] = {kEmpty.get(),
#define QVED_KEYWORD_POINTER(name, text) kKeyword##name.get(),
                                        QVED_KEYWORDS(QVED_KEYWORD_POINTER)
#undef QVED_KEYWORD_POINTER
};
static_assert(std::size(kKeywordGroup) == kKeywordCount);

// Parallels kKeywordGroup slot for slot, giving the sort and the search plain views. Entry 0 is
// the empty text, so it sorts first.
constexpr std::string_view kKeywordTexts[] = {"",
#define QVED_KEYWORD_VIEW(name, text) text,
                                              QVED_KEYWORDS(QVED_KEYWORD_VIEW)
#undef QVED_KEYWORD_VIEW
};

// The keyword indexes ordered by their texts' bytes (string_view compares
// characters as unsigned), for the binary search in `KeywordIndex`.
constexpr std::array<uint16_t, kKeywordCount> MakeKeywordOrder() {
  std::array<uint16_t, kKeywordCount> order{};
  for (uint16_t i = 0; i < kKeywordCount; ++i) order[i] = i;
  // Runs at compile time; std::sort is constexpr only from C++20. After sorting, position 0 holds
  // index 0, and QBROW, whose table slot lies among the T keywords, lands between PROMPT and QMOD.
  std::sort(order.begin(), order.end(),
            [](uint16_t a, uint16_t b) { return kKeywordTexts[a] < kKeywordTexts[b]; });
  return order;
}
// Computed once at compile time, so reordering the keyword list changes only this array, never the
// lookup code.
constexpr std::array<uint16_t, kKeywordCount> kKeywordOrder = MakeKeywordOrder();

std::span<const Cvs* const> Group(ConstGroup group) {
  switch (group) {
    case ConstGroup::kFiles:
      return kFileGroup;
    case ConstGroup::kPrefixFlags:
      return kPrefixFlagGroup;
    case ConstGroup::kCharSets:
      return kCharSetGroup;
    case ConstGroup::kMoreSets:
      return kMoreSetGroup;
    case ConstGroup::kKeywords:
      return kKeywordGroup;
  }
  // Reached only for a value outside the five enumerators. The empty span makes StringConstant
  // treat every index as out of range.
  return {};
}

}  // namespace

const Cvs* StringConstant(ConstGroup group, uint16_t index) {
  const std::span<const Cvs* const> entries = Group(group);
  // Bounds check against the array itself. For example, group kPrefixFlags with index 2 (kPfChg)
  // returns kChg, while index 15 fails.
  if (index < entries.size()) return entries[index];
#if QVED_CHECKED
  std::fprintf(stderr, "StringConstant: index %u outside group %d\n", index,
               static_cast<int>(group));
  std::abort();
#endif
  // Without QVED_CHECKED, an out-of-range index yields the empty string without any report.
  return kEmpty.get();
}

uint16_t StringConstantCount(ConstGroup group) {
  // The narrowing cast loses nothing for these groups; the largest has 475 entries.
  return static_cast<uint16_t>(Group(group).size());
}

Keyword KeywordIndex(std::string_view text) {
  // Binary search over sort positions. The comparator looks through each stored index to its text
  // and returns the first position whose text is not below the key.
  const auto it = std::lower_bound(
      kKeywordOrder.begin(), kKeywordOrder.end(), text,
      [](uint16_t index, std::string_view key) { return kKeywordTexts[index] < key; });
  // The hit must be exact: "QEDI" lands on the position of "QEDIT" and is rejected. An empty key
  // lands on position 0, which is index 0, so it returns kKwEmpty either way.
  if (it == kKeywordOrder.end() || kKeywordTexts[*it] != text) return kKwEmpty;
  return static_cast<Keyword>(*it);
}

Keyword KeywordIndex(const Cvs* text) {
  CvsProbe(text);
  return KeywordIndex(text->view());
}

}  // namespace qved
