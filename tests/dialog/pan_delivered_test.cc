// The panels delivered in data/: each loads, fits an 80x24 screen (and a
// 132x43 one), names procedures and a help panel that are delivered too,
// and shows the screen in tests/dialog/pan_golden/NAME.txt. With
// QVED_REGENERATE=1 the golden screens are written instead of compared.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialog/pan_record.hh"
#include "pan_test_support.hh"

namespace qved::test {
namespace {

const std::filesystem::path kData = std::filesystem::path(QVED_TEST_DATA_DIR) / "../../data";
const std::filesystem::path kGolden = std::filesystem::path(QVED_TEST_DATA_DIR) / "pan_golden";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The help panel named on the )HELP header, or empty.
std::string HelpPanel(PanHandle panel) {
  std::string help;
  MemLocked<PanelRecord> record(panel);
  PanForEachLine(record->sections[static_cast<int>(PanSection::kHelp)],
                 [&](std::string_view header) {
                   std::string name;
                   std::string_view rest;
                   (void)PanSplitHeader(header, &name, &rest);
                   help = PanProcedureName(rest);
                   return false;
                 });
  return help;
}

class PanDeliveredTest : public PanTest {
 protected:
  void ShowPanel(const std::string& id, uint16_t rows, uint16_t cols) {
    StartScreen(rows, cols);
    WriteFile(id + ".PAN", ReadAll(kData / (id + ".PAN")));
    PanLoadError error;
    const PanHandle panel = PanCreate(area_, id, cols, &error);
    ASSERT_NE(panel, kNullHandle) << id << ": " << PanLoadFaultText(error);
    {
      MemLocked<PanelRecord> record(panel);
      const uint16_t rows = record->body_rows;  // copied: the record is packed
      EXPECT_LE(rows, 23) << id;
      EXPECT_GT(record->field_count + 0, 0);
    }
    PanProcedureNames names;
    ASSERT_EQ(PanQueryRexxNames(panel, &names), 1);
    for (const std::string& name : {names.init, names.reinit, names.proc}) {
      if (!name.empty()) {
        EXPECT_TRUE(std::filesystem::exists(kData / (name + ".REX"))) << id << " " << name;
      }
    }
    const std::string help = HelpPanel(panel);
    if (id.rfind("QH", 0) != 0) {
      EXPECT_TRUE(std::filesystem::exists(kData / (help + ".PAN"))) << id << " help " << help;
    }
    // The command line is the second row.
    PanInputField field;
    ASSERT_EQ(PanFirstInput(panel, &field), 1);
    EXPECT_EQ(field.variable, "ZCMD");
    EXPECT_EQ(field.row, 1);
    area_.tag = "QVED   ";
    ASSERT_EQ(PanInit(area_, panel), 1);
    ASSERT_EQ(PanConnect(area_, panel), 1);
    ASSERT_EQ(PanMessage(area_, panel), 1);
    ASSERT_EQ(DpsShow(0), DPS_OK);
    // Every row above the status line, with its attributes.
    std::string screen = term_->Text(true);
    screen.erase(screen.rfind('\n', screen.rfind('\n', screen.size() - 2) - 1) + 1);
    const std::filesystem::path golden =
        kGolden / (id + "." + std::to_string(cols) + "x" + std::to_string(rows) + ".txt");
    if (std::getenv("QVED_REGENERATE") != nullptr) {
      std::ofstream(golden, std::ios::binary) << screen;
    } else {
      EXPECT_EQ(screen, ReadAll(golden)) << id;
    }
    EXPECT_EQ(PanDestroy(area_, panel), 1);
    while (DpsTerm() == DPS_OK) {
    }
    term_.reset();
    SetActiveScreen(nullptr);
  }
};

TEST_F(PanDeliveredTest, EveryPanelFitsTheScreen) {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(kData)) {
    if (entry.path().extension() == ".PAN") ids.push_back(entry.path().stem().string());
  }
  std::sort(ids.begin(), ids.end());
  ASSERT_GE(ids.size(), 16u);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    ShowPanel(id, 24, 80);
  }
  ShowPanel("QVEDPRIM", 43, 132);
}

}  // namespace
}  // namespace qved::test
