// Record file throughput: reading a 60 MB file of one million text lines
// into records (LF and CR LF delimiters), writing it back, and `wc -l` over
// the same file for comparison. The files are made once in /tmp.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "memory/mem_mgr.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

// Every read checks that exactly this many records came back.
constexpr int kLines = 1000000;
// This is longer than any generated line, which is at most 98 characters.
constexpr uint16_t kRecordLength = 1024;

// One million lines of 20 to 98 characters of words (about 60 bytes a line
// with its delimiter), the same on every run.
const std::vector<std::string>& Lines() {
  // The lines are built once, on the first call, so the input files and every write benchmark use
  // the same lines.
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    out.reserve(kLines);
    uint32_t seed = 12345;
    auto next = [&seed] {
      // A linear congruential step with a fixed seed, so the text is the same on every run. The
      // high bits (seed >> 16) are the ones used.
      seed = seed * 1103515245u + 12345u;
      return seed >> 16;
    };
    static const char* const kWords[] = {"record", "file", "the",  "editor", "reads",  "a",
                                         "line",   "of",   "Text", "WITH",   "blanks", "42"};
    for (int i = 0; i < kLines; ++i) {
      // next() % 79 is 0 to 78, so lengths run from 20 to 98.
      const size_t length = 20 + next() % 79;
      std::string line;
      // Words and blanks are added until the length is reached, then cut. If the words drawn were
      // record, file, the and editor, length 20 turns "record file the editor " (23 characters)
      // into "record file the edit". A blank left at the end becomes a period, so no line ends in
      // a blank.
      while (line.size() < length) {
        line += kWords[next() % 12];
        line += ' ';
      }
      line.resize(length);
      if (line.back() == ' ') line.back() = '.';
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

std::string MakeFile(const char* delimiter) {
  // A second character in the delimiter means CR LF. The process id keeps the names of separate
  // runs apart.
  const std::string name = std::string("/tmp/qved-recbench-") +
                           (delimiter[1] != '\0' ? "crlf" : "lf") + "-" + std::to_string(getpid()) +
                           ".txt";
  FILE* out = std::fopen(name.c_str(), "wb");
  // No file means no benchmark, so a failed open aborts.
  if (out == nullptr) std::abort();
  for (const std::string& line : Lines()) {
    std::fputs(line.c_str(), out);
    std::fputs(delimiter, out);
  }
  std::fclose(out);
  return name;
}

// Members are set up in declaration order, so both input files exist once the object is built. The
// destructor, run at program exit for the static below, removes both of them and the write output.
struct Files {
  std::string lf = MakeFile("\n");
  std::string crlf = MakeFile("\r\n");
  std::string out = "/tmp/qved-recbench-out-" + std::to_string(getpid()) + ".txt";
  ~Files() {
    std::remove(lf.c_str());
    std::remove(crlf.c_str());
    std::remove(out.c_str());
  }
};

// This is first called from a benchmark body before its timing loop, so making the files is never
// timed.
const Files& TheFiles() {
  static const Files files;
  return files;
}

// RecordFile takes its name as a length-prefixed buffer: the length is set first, then the path's
// characters are copied in.
struct Name {
  explicit Name(const std::string& text) {
    buffer->length = static_cast<uint16_t>(text.size());
    text.copy(buffer->text(), text.size());
  }
  CvsBuffer<256> buffer;
};

// `into_subpool`: every record becomes a block of a memory-manager subpool,
// as the editor's load does; otherwise the records are only looked at.
void ReadAll(benchmark::State& state, const std::string& path, uint16_t delimiter,
             bool into_subpool = false) {
  Name name(path);
  // The memory manager is only brought up for the subpool variant, and it is ended after the loop.
  if (into_subpool && MemInit(nullptr) != MEM_OK) state.SkipWithError("no memory manager");
  // The benchmark argument (8192 or 64000) becomes the buffer size; both fit in 16 bits.
  const auto buffer_size = static_cast<uint16_t>(state.range(0));
  uint64_t bytes = 0;
  for (auto _ : state) {
    RecordFile file;
    file.file_name = name.buffer;
    file.buffer_size = buffer_size;
    file.record_length = kRecordLength;
    // The delimited format flag combined with the delimiter kind.
    file.format = kRecDelimited | delimiter;
    file.tab_width = 8;
    if (into_subpool) {
      // A new subpool is made per pass and destroyed after the close, so every pass loads into an
      // empty one.
      file.subpool = MemCreateSp(65536, 65536, 0, 54);
      if (file.subpool == 0) state.SkipWithError("no subpool");
    }
    if (RecOpenRead(file) != kRecOk) state.SkipWithError("open failed");
    uint64_t characters = 0;
    while (RecRead(file) == kRecOk && RecHasRecord(file)) characters += RecRecordText(file).size();
    benchmark::DoNotOptimize(characters);
    if (file.records != kLines) state.SkipWithError("wrong record count");
    // The bytes the reader went through, summed over passes for the bytes-per-second figure.
    bytes += file.bytes;
    (void)RecClose(file);
    if (into_subpool) (void)MemDestroySp(file.subpool);
  }
  if (into_subpool) (void)MemTerm();
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  // A rate counter: a million lines times the iterations, divided by the run's time.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_ReadLf(benchmark::State& state) {
  ReadAll(state, TheFiles().lf, kRecLf);
}
void BM_ReadCrLf(benchmark::State& state) {
  ReadAll(state, TheFiles().crlf, kRecCrLf);
}
void BM_ReadAutoOnCrLf(benchmark::State& state) {
  // The either-delimiter kind, run on the CR LF file.
  ReadAll(state, TheFiles().crlf, kRecCrOrLf);
}
void BM_ReadLfIntoSubpool(benchmark::State& state) {
  ReadAll(state, TheFiles().lf, kRecLf, true);
}

void WriteAll(benchmark::State& state, uint16_t delimiter, uint16_t tab_width) {
  Name name(TheFiles().out);
  const auto buffer_size = static_cast<uint16_t>(state.range(0));
  uint64_t bytes = 0;
  for (auto _ : state) {
    RecordFile file;
    file.file_name = name.buffer;
    file.buffer_size = buffer_size;
    file.record_length = kRecordLength;
    file.format = kRecDelimited | delimiter;
    file.tab_width = tab_width;
    // Each pass writes the same output path again.
    if (RecOpenWrite(file) != kRecOk) state.SkipWithError("open failed");
    for (const std::string& line : Lines()) {
      // On the first failed write the pass stops, but the close below still runs.
      if (RecWrite(file, line) != kRecOk) {
        state.SkipWithError("write failed");
        break;
      }
    }
    if (RecCloseWrite(file) != kRecOk) state.SkipWithError("close failed");
    bytes += file.bytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_WriteLf(benchmark::State& state) {
  WriteAll(state, kRecLf, 0);
}
void BM_WriteCrLf(benchmark::State& state) {
  WriteAll(state, kRecCrLf, 0);
}
void BM_WriteLfTabCompress(benchmark::State& state) {
  WriteAll(state, kRecLf, 8);
}

// The same files through `wc -l`, as a yardstick for a plain line scan.
void WcLines(benchmark::State& state, const std::string& path) {
  // Output goes to /dev/null. std::system starts a shell and wc for every pass, and that start-up
  // is part of the time.
  const std::string command = "wc -l " + path + " > /dev/null";
  uint64_t bytes = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc failed");
    // The file size is found by seeking to its end, so the bytes per second compare with the
    // readers.
    FILE* in = std::fopen(path.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    bytes += static_cast<uint64_t>(std::ftell(in));
    std::fclose(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_WcLinesLf(benchmark::State& state) {
  WcLines(state, TheFiles().lf);
}
void BM_WcLinesCrLf(benchmark::State& state) {
  WcLines(state, TheFiles().crlf);
}

// 8192 is the editor's buffer; 64000 the largest a request allows with this
// record length.
BENCHMARK(BM_ReadLf)->Arg(8192)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadCrLf)->Arg(8192)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAutoOnCrLf)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLfIntoSubpool)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteLf)->Arg(8192)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteCrLf)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteLfTabCompress)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
// UseRealTime reports wall time. That time also covers the wc child processes, whose processor
// time the benchmark process does not see.
BENCHMARK(BM_WcLinesLf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WcLinesCrLf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qved
