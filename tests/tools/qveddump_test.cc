// The dump printer program: a dump written by the real writer, read back by
// the built `qveddump` (golden report, date and time masked), its options,
// and bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dump/dump_format.hh"
#include "dump/dump_writer.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;

// The status is the exit code, or 128 plus the signal number if the program was killed. `out`
// holds standard output and standard error together.
struct ProgramRun {
  int status;
  std::string out;
};

class QveddumpTest : public ::testing::Test {
 protected:
  // Each process gets its own temporary folder and makes it the current directory, because the
  // dump is written as QSDUMP12.BIN there and the program is run there. The memory state is reset
  // before the dump hooks are installed.
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("qveddump-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    MemReset();
    DumpInstall();
    DumpRegisterBeep([](unsigned, unsigned) {});
  }
  // Unregisters the driver state, then restores the old directory before removing the temporary
  // one.
  void TearDown() override {
    MemReset();
    DumpRegisterDriverState(nullptr, 0);
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }

  // A small but complete editor state: two subpools with blocks of each
  // variant, a named block, keystrokes and API trace entries.
  void WriteDump(uint16_t trace_length) {
    // A trace length of 0 gives a dump without a trace table, which the options test relies on.
    MemOptions o = MemDefaultOptions();
    o.trace_length = trace_length;
    o.global_options = MEM_OPT_NO_TIME_ENTRIES;
    ASSERT_EQ(MemInit(&o), MEM_OK);
    MemRegExit(MEM_EXIT_MESSAGE, [](const void*) -> uint16_t { return 0; });
    const uint16_t edit = MemCreateSp(4096, 8192, 0, 54);
    const uint16_t keys = MemCreateSp(4096, 4096, 0, 90);
    // The text is exactly 20 bytes with no terminator, and the length is set by hand before the
    // block is unlocked.
    Cvs* text = MemAllocLockCvs(edit, 20, nullptr);
    ASSERT_NE(text, nullptr);
    std::memcpy(text->text(), "Hello, dump printer!", 20);
    text->length = 20;
    ASSERT_EQ(MemModUnlock(MemPtrToHand(text)), MEM_OK);
    // One prefix block is kept and a second is freed, so the dump holds a freed block as well as
    // live ones.
    const MemHandle pfx = MemAllocPfx(edit, 100);
    ASSERT_EQ(MemFreePfx(MemAllocPfx(edit, 40)), MEM_OK);
    (void)pfx;
    // The name KEYTAB is what the /W /S 2 report is expected to show as a named block.
    CvsBuffer<8> name;
    std::memcpy(name->text(), "KEYTAB", 6);
    name->length = 6;
    ASSERT_NE(MemAllocName(keys, 64, name), kNullHandle);
    const uint16_t records[][4] = {{8, 0, 0x3B00, 0},
                                   {8, 0, 0x1E61, 0},
                                   {8, 0, 0x1C0D, 0},
                                   {8, 0, 0xB800, 0x0104},
                                   {8, 0, 0x0141, 0}};
    for (const auto& r : records) ASSERT_EQ(MemTraceKey(r), MEM_OK);
    MemTraceApiEntry(0x217);
    MemTraceApiExit(0x217, 0);
    (void)MemAlloc(99, 8);  // an RC entry
    // The buffer is static, so it stays valid until TearDown unregisters it.
    static const char kDriver[] = "driver state";
    DumpRegisterDriverState(kDriver, sizeof kDriver);
    ASSERT_EQ(MemDump(), MEM_OK);
  }

  // QVED_BIN_DIR in the environment, when set and not empty, overrides the built-in folder. Output
  // is redirected to out.txt in the current directory and read back from there.
  static ProgramRun Qveddump(const std::string& args) {
    const char* bin = std::getenv("QVED_BIN_DIR");
    const std::string folder = bin != nullptr && *bin != '\0' ? bin : QVED_BIN_DIR;
    const std::string command = folder + "/qveddump " + args + " >out.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in("out.txt");
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text.str()};
  }

  static std::vector<char> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteFile(const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path old_dir_, dir_;
};

// In std::regex's default grammar "." does not match a newline, so only the rest of the date line
// is replaced. This keeps the golden report free of the moment the dump was taken.
std::string MaskDate(const std::string& report) {
  return std::regex_replace(report, std::regex("(Date and time of failure:  ).*"),
                            "$1DD MON YYYY  HH:MM:SS.HH");
}

// With QVED_REGENERATE set, the golden file is rewritten from this run before the comparison.
TEST_F(QveddumpTest, ReportOfARealDumpMatchesTheGoldenReport) {
  WriteDump(256);
  const ProgramRun run = Qveddump("QSDUMP12.BIN /I /S 1 /G");
  EXPECT_EQ(run.status, 0);
  const std::string report = MaskDate(run.out);
  const std::string golden_path = std::string(QVED_TEST_DATA_DIR) + "/qveddump/report.golden";
  if (std::getenv("QVED_REGENERATE") != nullptr) std::ofstream(golden_path) << report;
  std::ifstream in(golden_path);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(report, golden.str()) << "set QVED_REGENERATE=1 to rewrite " << golden_path;
}

TEST_F(QveddumpTest, SectionsFollowTheOptions) {
  // With no trace table in the dump, /i must print no trace section, and lower-case options are
  // accepted.
  WriteDump(0);
  const ProgramRun plain = Qveddump("");
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("Dump reason code = 2 = User request"), std::string::npos);
  EXPECT_NE(plain.out.find("===   CONTROL SEGMENT SUMMARY   ==="), std::string::npos);
  EXPECT_EQ(plain.out.find("===   DUMP OF SEGMENTS   ==="), std::string::npos);
  EXPECT_EQ(plain.out.find("*DGROUP"), std::string::npos);
  const ProgramRun traced = Qveddump("/i");
  EXPECT_EQ(traced.out.find("INTERNAL TRACE TABLE"), std::string::npos)
      << "a dump without a trace table prints no trace section";
  const ProgramRun wide = Qveddump("/W /S 2");
  EXPECT_NE(wide.out.find("PAGE TABLE  CONTROL SEG SUBPOOL"), std::string::npos);
  EXPECT_NE(wide.out.find("  Named block KEYTAB is at "), std::string::npos);
  EXPECT_NE(wide.out.find("      SSDstruc at "), std::string::npos);
  // An absent subpool gets a line of its own in the report.
  const ProgramRun missing = Qveddump("/S 77");
  EXPECT_NE(missing.out.find("  Subpool 77 not found on dump file."), std::string::npos);
}

TEST_F(QveddumpTest, DgroupMissingFromTheFile) {
  WriteDump(0);
  std::vector<char> bytes = ReadFile("QSDUMP12.BIN");
  // The file keeps its header, keyboard and control structure sections (96 + 512 + 434 bytes) and
  // loses everything after them. The program still exits with code 0 and reports DGROUP as not
  // found.
  bytes.resize(96 + 512 + 434);  // header, keyboard and control structure only
  WriteFile("short.bin", bytes);
  const ProgramRun run = Qveddump("short.bin /G");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("DGROUP not found on dump file."), std::string::npos);
}

TEST_F(QveddumpTest, BadInputStopsWithItsMessage) {
  WriteDump(0);
  const std::vector<char> good = ReadFile("QSDUMP12.BIN");
  // The fixed seed makes the "random" noise the same on every run.
  std::mt19937 random(12345);
  std::vector<char> noise(4000);
  for (char& c : noise) c = static_cast<char>(random());
  // Writes two bytes in host order at `at` into a copy of the good dump.
  auto with = [&](size_t at, uint16_t value) {
    std::vector<char> b = good;
    std::memcpy(&b[at], &value, 2);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "Not a Qorvin VED Dump file."},
      {"truncated header", std::vector<char>(good.begin(), good.begin() + 50),
       "Not a Qorvin VED Dump file."},
      {"truncated keyboard", std::vector<char>(good.begin(), good.begin() + 300),
       "Not a Qorvin VED Dump file."},
      {"random bytes", noise, "Not a Qorvin VED Dump file."},
      {"reason 31", with(20, 31), "Not a Qorvin VED Dump file."},
      {"reason 3", with(20, 3), "Not a Qorvin VED Dump file."},
      {"reason 32", with(20, 32), "Not a Qorvin VED Dump file."},
      {"header type", with(2, 3), "Not a Qorvin VED Dump file."},
      {"control structure length", with(96 + 512, 433), "Not a Qorvin VED Dump file."},
      {"version 1.3", with(4, 0x0301), "This QVEDDUMP supports Memory Manager version 1.2 only."},
  };
  // Every bad file must stop the program with exit code 1 and its message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("bad.bin", c.bytes);
    const ProgramRun run = Qveddump("bad.bin /I /G /S 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
}

// No dump is written in this test, so the default file name is absent.
TEST_F(QveddumpTest, CommandLine) {
  const ProgramRun usage = Qveddump("/?");
  EXPECT_EQ(usage.status, 0);
  EXPECT_NE(usage.out.find("Usage:  QVEDDUMP [filename] [/G] [/I] [/S nn...] [/W]"),
            std::string::npos);
  EXPECT_NE(usage.out.find("/W       :: Wide format for 132-column printer."), std::string::npos);
  const ProgramRun bad = Qveddump("/X");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("Usage:"), std::string::npos);
  EXPECT_EQ(Qveddump("/S").status, 1);
  const ProgramRun absent = Qveddump("nosuch.bin");
  EXPECT_EQ(absent.status, 1);
  EXPECT_NE(absent.out.find("nosuch.bin:  "), std::string::npos);
  const ProgramRun default_name = Qveddump("");
  EXPECT_EQ(default_name.status, 1) << "QSDUMP12.BIN is the default and is absent here";
  EXPECT_NE(default_name.out.find("QSDUMP12.BIN:  "), std::string::npos);
}

// Issue 10: an absolute file name is a file name, not an option.
TEST_F(QveddumpTest, AbsoluteFileNames) {
  WriteDump(256);
  fs::create_directory(dir_ / "sub");
  fs::rename(dir_ / "QSDUMP12.BIN", dir_ / "sub" / "QSDUMP12.BIN");
  const std::string absolute = (dir_ / "sub" / "QSDUMP12.BIN").string();
  const ProgramRun run = Qveddump(absolute + " /I");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("Dump reason code = 2 = User request"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("INTERNAL TRACE TABLE"), std::string::npos);

  const ProgramRun missing = Qveddump((dir_ / "nodir" / "QSDUMP12.BIN").string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("/nodir/QSDUMP12.BIN:  Path not found"), std::string::npos)
      << missing.out;
  // Short words beginning with "/" stay options.
  const ProgramRun option = Qveddump("/GI");
  EXPECT_EQ(option.status, 1);
  EXPECT_NE(option.out.find("Invalid option: /GI"), std::string::npos) << option.out;
}

}  // namespace
}  // namespace qved
