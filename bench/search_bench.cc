// The search engine over a million lines of about 60 bytes, against
// std::string_view::find and memmem over the same lines. Every benchmark
// searches each line once from its first to its last column, as FIND ALL
// does, and counts the lines that hit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/char_tables.hh"
#include "foundation/search_pattern.hh"

namespace qved {
namespace {

constexpr size_t kLines = 1000000;

// Deterministic text: words of mixed case, numbers and punctuation, with the
// needle "zebra42" planted in every 97th line.
struct Corpus {
  std::string storage;
  std::vector<std::string_view> lines;
  size_t bytes = 0;

  Corpus() {
    // A fixed seed, so every run searches the same text.
    std::mt19937 random(12345);
    static const char* const kWords[] = {
        "the",   "Value",  "record", "of",     "IF",     "count",  "x",      "=",     "+",
        "table", "Search", "line",   "data",   "column", "END",    "return", "while", ";",
        "file",  "47",     "2026",   "buffer", "(a,b)",  "status", "Zebra",  "bra4",  "zeb"};
    constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::vector<size_t> ends;
    storage.reserve(kLines * 64);
    for (size_t i = 0; i < kLines; ++i) {
      // Each line grows to at least 50 to 70 characters of words before trimming.
      const size_t target = 50 + random() % 21;
      size_t start = storage.size();
      while (storage.size() - start < target) {
        storage += kWords[random() % kWordCount];
        storage += ' ';
      }
      if (i % 97 == 0) storage.insert(start + random() % (storage.size() - start), "zebra42");
      while (storage.size() > start && storage.back() == ' ') storage.pop_back();
      // Only the end offsets are kept while storage still grows. The views are made afterwards,
      // because appending can move the text and leave earlier views dangling.
      ends.push_back(storage.size());
    }
    size_t start = 0;
    for (size_t end : ends) {
      lines.emplace_back(storage.data() + start, end - start);
      start = end;
    }
    bytes = storage.size();
  }
};

const Corpus& TheCorpus() {
  static const Corpus corpus;
  return corpus;
}

// hits is the last iteration's count. Items are lines and bytes are the corpus text, both counted
// per iteration.
void Finish(benchmark::State& state, size_t hits) {
  const Corpus& corpus = TheCorpus();
  state.counters["hits"] = static_cast<double>(hits);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.lines.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
}

void RunEngine(benchmark::State& state, std::string_view pattern, uint16_t options) {
  const Corpus& corpus = TheCorpus();
  SearchPattern compiled;
  // SearchCompile gives 1 when it accepts the pattern; anything else skips the benchmark.
  if (SearchCompile(&compiled, pattern, options) != 1) {
    state.SkipWithError("pattern refused");
    return;
  }
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (std::string_view line : corpus.lines) {
      // Columns are 1-based and run from 1 to the line length; a result of column 0 means no hit.
      const Column at = SearchMatch(compiled, line, Column(1), Column(line.size()));
      hits += at.value() != 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  Finish(state, hits);
}

// Exact patterns.
void BM_EngineExactForward(benchmark::State& state) {
  RunEngine(state, "zebra42", SearchOptionsAuto(0));
}
void BM_EngineExactForwardDirect(benchmark::State& state) {
  // The Direct variants compile the same pattern through SearchOptionsExplicit instead of
  // SearchOptionsAuto, so the two can be compared.
  RunEngine(state, "zebra42", SearchOptionsExplicit(0));
}
void BM_EngineExactBackward(benchmark::State& state) {
  // The same lines are searched from the other end, so the hit count can be set beside the forward
  // run's.
  RunEngine(state, "zebra42", SearchOptionsAuto(kSearchBackward));
}
void BM_EngineExactShort(benchmark::State& state) {
  // "42" is also a word of the corpus, so far more lines hit than with the full needle.
  RunEngine(state, "42", SearchOptionsAuto(0));
}

void BM_StringViewFind(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const std::string_view pattern = "zebra42";
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    // Baseline: counts the lines where find returns a position.
    for (std::string_view line : corpus.lines) hits += line.find(pattern) != line.npos;
    benchmark::DoNotOptimize(hits);
  }
  Finish(state, hits);
}

void BM_Memmem(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const std::string_view pattern = "zebra42";
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (std::string_view line : corpus.lines) {
      hits += memmem(line.data(), line.size(), pattern.data(), pattern.size()) != nullptr;
    }
    benchmark::DoNotOptimize(hits);
  }
  Finish(state, hits);
}

void BM_MemmemShort(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (std::string_view line : corpus.lines) {
      hits += memmem(line.data(), line.size(), "42", 2) != nullptr;
    }
    benchmark::DoNotOptimize(hits);
  }
  Finish(state, hits);
}

// Case-blind patterns. The baseline is a plain std::search through the same
// upper-case table.
void BM_EngineCaseBlind(benchmark::State& state) {
  RunEngine(state, "ZEBRA42", SearchOptionsAuto(kSearchIgnoreCase));
}
void BM_EngineCaseBlindDirect(benchmark::State& state) {
  RunEngine(state, "ZEBRA42", SearchOptionsExplicit(kSearchIgnoreCase));
}

void BM_StdSearchCaseBlind(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const std::string_view pattern = "ZEBRA42";
  // Both sides go through CharToUpper, so a lower-case letter in the corpus matches an upper-case
  // letter in the pattern.
  auto same = [](char a, char b) { return CharToUpper(a) == CharToUpper(b); };
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (std::string_view line : corpus.lines) {
      hits +=
          std::search(line.begin(), line.end(), pattern.begin(), pattern.end(), same) != line.end();
    }
    benchmark::DoNotOptimize(hits);
  }
  Finish(state, hits);
}

// Picture patterns: a lower-case letter followed by two digits, and a word
// of letters, a blank and a digit.
void BM_EnginePicture(benchmark::State& state) {
  RunEngine(state, "<##", SearchOptionsAuto(kSearchPicture));
}
void BM_EnginePictureLong(benchmark::State& state) {
  RunEngine(state, "@@@@@ #", SearchOptionsAuto(kSearchPicture));
}

// Each engine run is registered next to its baseline, which sets the order of the report.
BENCHMARK(BM_EngineExactForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineExactForwardDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineExactBackward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringViewFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memmem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineExactShort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemmemShort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCaseBlind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCaseBlindDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSearchCaseBlind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePictureLong)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qved
