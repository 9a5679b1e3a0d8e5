// Printer definitions: the 512-byte records and which are taken, the
// layouts, the file along the search paths and its writing back, the
// active printer, and the ZLPR variables.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "filelist/printer_definitions.hh"
#include "memory/mem_mgr.hh"
#include "session/data_file.hh"
#include "session/deferred_work.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

// Every field gets a value other than its default, so a round trip that drops or moves any field
// shows up; footer_space 65535 is the largest 16-bit value.
PrinterDefinition Sample(std::string name) {
  PrinterDefinition d;
  d.name = std::move(name);
  d.rexx = "MYPRT";
  d.header = "LNCDRP";
  d.footer = "CT";
  d.description = "Laser on the second floor";
  d.device = "|lp -d laser";
  d.setup =
      "D=\x1b"
      "E";
  d.reset = "F=/etc/reset.prn";
  d.form_feed_before = true;
  d.form_feed_per_page = true;
  d.substitute = '.';
  d.rows = 66;
  d.columns = 80;
  d.top_margin = 3;
  d.bottom_margin = 2;
  d.left_margin = 5;
  d.right_margin = 4;
  d.header_space = 1;
  d.footer_space = 65535;
  return d;
}

// Words are 16-bit little-endian: both header words hold 508, the name text starts at byte 12, the
// word before the device length holds 100, and the record ends with a 0xFFFF marker at 492.
TEST(PrinterRecord, EveryFieldRoundTripsAtItsOffset) {
  const PrinterDefinition d = Sample("LASER");
  const PrinterRecordBytes bytes = EncodePrinterRecord(d);
  // A few fields where the file format puts them.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 508);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 508);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12]), 5), "LASER");
  EXPECT_EQ(bytes[160] | bytes[161] << 8, 100);
  EXPECT_EQ(bytes[474], '.');
  EXPECT_EQ(bytes[476] | bytes[477] << 8, 66);
  EXPECT_EQ(bytes[490] | bytes[491] << 8, 65535);
  EXPECT_EQ(bytes[492] | bytes[493] << 8, 0xFFFF);
  PrinterDefinition back;
  ASSERT_TRUE(DecodePrinterRecord(bytes.data(), &back));
  EXPECT_EQ(back, d);
  // The default definition round trips too, keeping its own description and device.
  const PrinterDefinition plain = DefaultPrinterDefinition();
  ASSERT_TRUE(DecodePrinterRecord(EncodePrinterRecord(plain).data(), &back));
  EXPECT_EQ(back, plain);
  EXPECT_EQ(back.description, "Default printer");
  EXPECT_EQ(back.device, "LPT1");
}

// Each damage is applied to a fresh good record, so every refusal has one cause: a capacity word
// changed, a length over its capacity, a bad marker, or text that breaks the field's rules.
TEST(PrinterRecord, DamagedRecordsAreRefused) {
  using Damage = void (*)(uint8_t*);
  const std::vector<std::pair<std::string, Damage>> damages = {
      {"record capacity", [](uint8_t* r) { r[0] = 0; }},
      {"record length", [](uint8_t* r) { r[2] = 7; }},
      {"end marker", [](uint8_t* r) { r[492] = 0; }},
      {"name capacity", [](uint8_t* r) { r[8] = 9; }},
      {"name too long", [](uint8_t* r) { r[10] = 9; }},
      {"description capacity", [](uint8_t* r) { r[56] = 99; }},
      {"device length", [](uint8_t* r) { r[162] = 101; }},
      {"empty name", [](uint8_t* r) { r[10] = 0; }},
      {"name with a blank", [](uint8_t* r) { r[13] = ' '; }},
      {"rexx name", [](uint8_t* r) { std::memcpy(r + 24, "A.B ", 4); }},
      {"device with a control character", [](uint8_t* r) { r[166] = '\n'; }},
      {"empty device", [](uint8_t* r) { r[162] = 0; }},
      {"header capacity", [](uint8_t* r) { r[32] = 100; }},
  };
  for (const auto& [what, damage] : damages) {
    PrinterRecordBytes bytes = EncodePrinterRecord(Sample("LASER"));
    damage(bytes.data());
    PrinterDefinition d;
    EXPECT_FALSE(DecodePrinterRecord(bytes.data(), &d)) << what;
  }
  // Lower case in the names is taken and stored upper case.
  PrinterRecordBytes bytes = EncodePrinterRecord(Sample("laser"));
  PrinterDefinition d;
  ASSERT_TRUE(DecodePrinterRecord(bytes.data(), &d));
  EXPECT_EQ(d.name, "LASER");
}

// Items before any position letter go under L; groups come out as L, C, R; repeats and unknown
// characters drop out; a position with no items is removed; items keep their order within a group
// ("lpndr" gives LPND).
TEST(PrinterRecord, LayoutsAreNormalised) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ndcpr", "LNDCP"}, {"lpndr", "LPND"},   {"RNP", "RNP"},   {"LNNNCP", "LNCP"},
      {"x y z", ""},      {"c r", ""},         {"t-d", "LTD"},   {"CpRnLd", "LDCPRN"},
      {"", ""},           {"LNDTPR", "LNDTP"}, {"rtcp", "CPRT"},
  };
  for (const auto& [layout, normal] : cases) EXPECT_EQ(NormaliseLayout(layout), normal) << layout;
}

class PrinterDefinitionsTest : public ::testing::Test {
 protected:
  // Variable access used by the ZLPACT checks needs memory and three current pools; the search
  // path lists one before two.
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      SetCurrentPool(kind, pool);
    }
    one_ = folder_.MakeDirectory("one") + "/";
    two_ = folder_.MakeDirectory("two") + "/";
    SetSearchPaths(paths_, nullptr, (one_ + ";" + two_).c_str());
    SetDataFileSources({&paths_, nullptr});
    ClearDeferredWork(0xFF);
  }
  void TearDown() override {
    // Data file sources are cleared before the pools they may use are destroyed.
    SetDataFileSources({});
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      PoolDestroy(CurrentPool(kind));
    MemReset();
    ClearDeferredWork(0xFF);
  }
  std::string Variable(std::string_view name) {
    CvsBuffer<256> value;
    return VarGetText(name, value.get()) ? std::string(value->view()) : "<none>";
  }
  // The record's raw bytes as a string, so records can be joined into file contents.
  static std::string Bytes(const PrinterRecordBytes& record) {
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
  }

  testing::TempFolder folder_;
  std::string one_, two_;
  SearchPaths paths_;
  PrinterDefinitions set_;
};

// The file holds two good records, two damaged ones and 300 bytes of a record cut short; Load
// keeps the two good ones, skips the rest, adds DEFAULT and lists by name.
TEST_F(PrinterDefinitionsTest, LoadTakesWhatCanBeReadAndKeepsTheDefault) {
  PrinterRecordBytes bad_end = EncodePrinterRecord(Sample("BADEND"));
  bad_end[492] = 0x12;
  PrinterRecordBytes bad_capacity = EncodePrinterRecord(Sample("BADCAP"));
  bad_capacity[8] = 12;
  folder_.Write("two/QLPRNT12.BIN", Bytes(EncodePrinterRecord(Sample("LASER"))) + Bytes(bad_end) +
                                        Bytes(bad_capacity) +
                                        Bytes(EncodePrinterRecord(Sample("INK"))) +
                                        std::string(300, 'x'));  // a short record at the end
  (void)VarPut("ZLPACT", "badend");
  set_.Load();
  std::vector<std::string> names;
  for (const PrinterDefinition* d : set_.All()) names.push_back(d->name);
  EXPECT_EQ(names, (std::vector<std::string>{"DEFAULT", "INK", "LASER"}));
  // badend named only a refused record, so ZLPACT falls back to DEFAULT, yet changed() stays false
  // after a load.
  EXPECT_EQ(Variable("ZLPACT"), "DEFAULT");  // it named no definition
  EXPECT_FALSE(set_.changed());

  // Path #1 comes first; an active printer that exists stays.
  folder_.Write("one/QLPRNT12.BIN", Bytes(EncodePrinterRecord(Sample("OTHER"))));
  (void)VarPut("ZLPACT", "other");
  // Once one holds a file, only that file is read: two's records are not merged, giving DEFAULT
  // and OTHER; the lower-case active name matches OTHER and stays.
  set_.Load();
  EXPECT_EQ(set_.All().size(), 2u);
  EXPECT_EQ(set_.ActiveName(), "OTHER");

  // Nothing to read: only the default.
  SetDataFileSources({});
  // With no sources at all, only the default exists and it is the active printer.
  set_.Load();
  EXPECT_EQ(set_.All().size(), 1u);
  EXPECT_EQ(set_.Active(), DefaultPrinterDefinition());
}

// Store upper-cases names and refuses 9LIVES; a store marks the set changed and schedules the
// printer definitions work.
TEST_F(PrinterDefinitionsTest, SaveWritesOneRecordPerDefinitionInNameOrder) {
  ASSERT_TRUE(set_.Store(Sample("zeta")));
  ASSERT_TRUE(set_.Store(Sample("ALPHA")));
  EXPECT_FALSE(set_.Store(Sample("9LIVES")));
  EXPECT_TRUE(set_.changed());
  EXPECT_TRUE(DeferredWorkPending(kDeferPrinterDefs));
  ASSERT_EQ(set_.Save(one_), kOsOk);
  const std::string written = testing::ReadWholeFile(one_ + "QLPRNT12.BIN");
  // Records are written sorted by name, with DEFAULT among them.
  EXPECT_EQ(written, Bytes(EncodePrinterRecord(Sample("ALPHA"))) +
                         Bytes(EncodePrinterRecord(DefaultPrinterDefinition())) +
                         Bytes(EncodePrinterRecord(Sample("ZETA"))));
  PrinterDefinitions again;
  // Loading reads the file just saved in one, and its records match the written bytes exactly.
  again.Load();
  EXPECT_EQ(again.Records(), written);
  // No scratch file is left beside it.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(one_))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

// DEFAULT can never be removed, an unknown name fails, names match regardless of case, and
// removing the active printer sets ZLPACT back to DEFAULT.
TEST_F(PrinterDefinitionsTest, RemovingKeepsTheDefaultAndTheActivePrinterValid) {
  ASSERT_TRUE(set_.Store(Sample("LASER")));
  (void)VarPut("ZLPACT", "LASER");
  EXPECT_FALSE(set_.Remove("default"));
  EXPECT_FALSE(set_.Remove("NOSUCH"));
  EXPECT_TRUE(set_.Remove("laser"));
  EXPECT_EQ(Variable("ZLPACT"), "DEFAULT");
  EXPECT_EQ(set_.All().size(), 1u);
}

TEST_F(PrinterDefinitionsTest, ZlprVariables) {
  ASSERT_TRUE(set_.Store(Sample("LASER")));
  // Changed flag and deferred work are cleared, so the checks after the writes come from the Puts
  // alone.
  set_.clear_changed();
  ClearDeferredWork(0xFF);
  auto get = [&](std::string_view name) {
    CvsBuffer<256> value;
    // Lookups ignore case, flags read as Y or N, and numbers as plain decimal.
    return set_.Get("laser", name, value.get()) ? std::string(value->view()) : "<none>";
  };
  const std::vector<std::pair<std::string, std::string>> reads = {
      {"ZLPRNAME", "LASER"},
      {"ZLPRREXX", "MYPRT"},
      {"ZLPRHDRO", "LNCDRP"},
      {"ZLPRFTRO", "CT"},
      {"ZLPRIFFE", "Y"},
      {"ZLPRFFFE", "N"},
      {"ZLPRPFFE", "Y"},
      {"ZLPRSUBU", "."},
      {"ZLPRROWS", "66"},
      {"ZLPRFTRS", "65535"},
      {"ZLPRDEVN", "|lp -d laser"},
      {"ZLPRXYZ", "<none>"},
  };
  for (const auto& [name, value] : reads) EXPECT_EQ(get(name), value) << name;
  CvsBuffer<256> value;
  // An empty or unknown printer name gives no value.
  EXPECT_FALSE(set_.Get("", "ZLPRNAME", value.get()));
  EXPECT_FALSE(set_.Get("NOSUCH", "ZLPRNAME", value.get()));

  struct Write {
    std::string name, value;
    bool taken;
    std::string after;
  };
  // The name cannot be changed; an empty REXX name reads NONE and others are upper-cased; refused
  // values keep the old one; numbers are trimmed and must fit 16 bits; an empty number is 0; an
  // empty device is refused; the description is cut at 100.
  const std::vector<Write> writes = {
      {"ZLPRNAME", "OTHER", false, "LASER"},
      {"ZLPRREXX", "", true, "NONE"},
      {"ZLPRREXX", "prtprog", true, "PRTPROG"},
      {"ZLPRREXX", "a.b", false, "PRTPROG"},
      {"ZLPRHDRO", "ndcpr", true, "LNDCP"},
      {"ZLPRIFFE", "no", true, "N"},
      {"ZLPRIFFE", "maybe", false, "N"},
      {"ZLPRSUBU", "", true, " "},
      {"ZLPRSUBU", "#", true, "#"},
      {"ZLPRROWS", " 60 ", true, "60"},
      {"ZLPRROWS", "65536", false, "60"},
      {"ZLPRROWS", "6x", false, "60"},
      {"ZLPRCOLS", "", true, "0"},
      {"ZLPRDEVN", "out.prn", true, "out.prn"},
      {"ZLPRDEVN", "", false, "out.prn"},
      {"ZLPRDESC", std::string(150, 'd'), true, std::string(100, 'd')},
  };
  for (const Write& w : writes) {
    EXPECT_EQ(set_.Put("LASER", w.name, w.value), w.taken) << w.name << "=" << w.value;
    EXPECT_EQ(get(w.name), w.after) << w.name;
  }
  EXPECT_TRUE(set_.changed());
  EXPECT_TRUE(DeferredWorkPending(kDeferPrinterDefs));
  EXPECT_FALSE(set_.Put("NOSUCH", "ZLPRROWS", "1"));
}

}  // namespace
}  // namespace qved
