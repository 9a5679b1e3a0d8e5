#pragma once
// End-to-end runs of the editor inside the test process: the real start-up,
// main loop and shutdown of `qved`, with a headless terminal as the screen
// and the keyboard. A run is a list of steps of keys; when the keys of a
// step are used up and the program asks for the next key, the screen is
// kept as that step's snapshot (text rows, then the cursor). After the last
// step the input ends and the program shuts down in order.
//
// How to write a case:
//
//   ScreenRun run;                       // 24 by 80, the built library
//   run.rows = 43; run.cols = 132;       // another size
//   run.arguments = {"=2"};              // the command line
//   const ScreenRunResult result = run.Run({"", "split 10<Enter>", "<F3>"});
//   ExpectGolden(result.snapshots[1], "split_at_line");
//
// Keys are a key script of the headless terminal ("text<Enter><F3>", see
// platform/headless.hh). Golden screens are files `golden/NAME.txt` in the
// test's source folder; QVED_REGENERATE=1 writes them from what the screen
// showed (check the diff before committing). Each run takes a few
// milliseconds: the whole program starts and stops each time, against the
// panel library of the build and a fresh user folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/sysvar_settings.hh"
#include "driver/session.hh"
#include "driver/startup.hh"
#include "memory/mem_mgr.hh"
#include "platform/headless.hh"
#include "session/run_state.hh"
#include "support/temp_folder.hh"

namespace qved::testing {

struct ScreenRunResult {
  int exit_code = -1;
  // One per step whose keys were used up: the rows as text, then a line
  // "cursor ROW,COL" (0-based).
  std::vector<std::string> snapshots;
};

// Hands a headless terminal's keys to the program one step at a time and
// keeps the screen each time a step is used up.
class SteppedKeys : public KeyInput {
 public:
  SteppedKeys(HeadlessTerminal& terminal, std::vector<std::string> steps, bool mask_clock = true)
      : terminal_(terminal), steps_(std::move(steps)), mask_clock_(mask_clock) {}

  KeyRead Read(PcKey& key, bool wait) override {
    for (;;) {
      const KeyRead read = terminal_.Read(key, false);
      if (read == KeyRead::kKey || read == KeyRead::kResized || read == KeyRead::kMouse)
        return read;
      if (!wait) return KeyRead::kNone;
      if (next_ > 0 && snapped_ < next_) {
        snapshots_.push_back(Snapshot());
        snapped_ = next_;
      }
      if (next_ >= steps_.size()) return KeyRead::kEnded;
      std::string error;
      EXPECT_TRUE(terminal_.Type(steps_[next_], &error)) << steps_[next_] << ": " << error;
      ++next_;
    }
  }
  KeyRead Peek(PcKey& key) override { return terminal_.Peek(key); }
  uint16_t ShiftState() override { return terminal_.ShiftState(); }
  MouseEvent LastMouse() const override { return terminal_.LastMouse(); }
  bool ReadLine(std::string& line) override { return terminal_.ReadLine(line); }

  // What changes from run to run shows as "#": the free-storage figure of
  // the status line (columns 14 to 24 of the bottom row), and dates and
  // times (dd/dd/dd, dd:dd) unless the run shows only fixed ones.
  std::string Snapshot() const {
    std::string text;
    const uint16_t rows = terminal_.Mode().rows;
    for (uint16_t row = 0; row < rows; ++row) {
      std::string line = terminal_.Row(row);
      if (row + 1 == rows) {
        for (size_t col = 14; col < 25 && col < line.size(); ++col) {
          if (line[col] != ' ') line[col] = '#';
        }
      }
      text += line + "\n";
    }
    if (mask_clock_) {
      static const std::regex kDate("[0-9]{2}/[0-9]{2}/[0-9]{2}");
      static const std::regex kTime("[0-9 ][0-9]:[0-9]{2}");
      text = std::regex_replace(text, kDate, "##/##/##");
      text = std::regex_replace(text, kTime, "##:##");
    }
    return text + "cursor " + std::to_string(terminal_.CursorRow()) + "," +
           std::to_string(terminal_.CursorCol()) + "\n";
  }
  std::vector<std::string>& snapshots() { return snapshots_; }

 private:
  HeadlessTerminal& terminal_;
  std::vector<std::string> steps_;
  size_t next_ = 0;
  size_t snapped_ = 0;
  bool mask_clock_ = true;
  std::vector<std::string> snapshots_;
};

struct ScreenRun {
  uint16_t rows = 24;
  uint16_t cols = 80;
  std::vector<std::string> arguments;
  // The folder of the panel library; the build's by default.
  std::string library_folder = QVED_BIN_DIR;
  // Files put into the user's folder (search path #1) before the start:
  // name and content. Panels and programs there are found after the
  // library's members.
  std::vector<std::pair<std::string, std::string>> files;
  // Runs with the user's folder as the current folder, so that relative
  // file names on the command line find `files`.
  bool in_user_folder = false;
  // Runs in this folder instead, when set.
  std::string working_folder;
  // Dates and times on the screen are masked, since the clock moves; a run
  // that shows only dates it set itself (file times) keeps them.
  bool mask_clock = true;
  // Called with the user's folder once the program has ended, before the
  // folder is removed (to read what the run wrote there).
  std::function<void(const std::string& user_folder)> after;

  ScreenRunResult Run(const std::vector<std::string>& steps) {
    TempFolder user;
    for (const auto& [name, content] : files) user.Write(name, content);
    const std::string path = user.path() + "/;" + library_folder + "/";
    setenv("QVEDPATH", path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", user.path().c_str(), 1);
    unsetenv("QVEDOPT");
    MemReset();
    ResetRunStateForTesting();
    CurrentSession() = Session{};
    SysvarResetForTesting();

    const std::filesystem::path before = std::filesystem::current_path();
    if (in_user_folder) std::filesystem::current_path(user.path());
    if (!working_folder.empty()) std::filesystem::current_path(working_folder);
    HeadlessTerminal terminal(rows, cols);
    SteppedKeys keys(terminal, steps, mask_clock);
    SetActiveScreen(&terminal);
    SetActiveKeyInput(&keys);
    std::vector<const char*> argv = {"/G"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    ScreenRunResult result;
    result.exit_code = RunEditor(argv);
    SetActiveScreen(nullptr);
    SetActiveKeyInput(nullptr);
    result.snapshots = std::move(keys.snapshots());
    std::filesystem::current_path(before);
    if (after) after(user.path());

    unsetenv("QVEDPATH");
    unsetenv("XDG_CONFIG_HOME");
    CurrentSession() = Session{};
    SysvarResetForTesting();
    ResetRunStateForTesting();
    MemReset();
    return result;
  }
};

// Compares `screen` with the golden file `golden/NAME.txt` of the test's
// folder; QVED_REGENERATE=1 writes the file instead.
inline void ExpectGolden(const std::string& screen, const std::string& name) {
  const std::string file = std::string(QVED_TEST_DATA_DIR) + "/golden/" + name + ".txt";
  if (std::getenv("QVED_REGENERATE") != nullptr) {
    std::ofstream(file, std::ios::binary) << screen;
    ADD_FAILURE() << "regenerated " << file;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no golden screen " << file << "; run with QVED_REGENERATE=1";
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(screen, golden.str()) << "golden screen " << name;
}

}  // namespace qved::testing
