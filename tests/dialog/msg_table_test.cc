// The message table: the two-line message format, pairing and replacement
// in a file, the lookup, and the packed table delivered with the system,
// which must hold every message the system issues, each long message short
// enough to be read whole on an 80-column screen.
#include "dialog/msg_table.hh"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/var_substitute.hh"
#include "dialog/variable_file.hh"
#include "library/library_reader.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_files.hh"

namespace qved {
namespace {

// Data files come from one folder of plain files, or from a library.
std::string g_folder;
Library* g_library = nullptr;

bool OpenFromFolder(std::string_view name, bool, VarFileSource* source) {
  const OsHandle h = OsOpenRead(g_folder + "/" + std::string(name));
  if (h == kOsNoHandle) return false;
  source->file = h;
  return true;
}
bool OpenFromLibrary(std::string_view name, bool library_first, VarFileSource* source) {
  if (!library_first || g_library == nullptr || LibFindMember(g_library, name) != 1) return false;
  source->member = RecordSource{g_library->file_handle(), g_library->member_offset(),
                                g_library->member_length()};
  return true;
}
void CloseSource(VarFileSource* source) {
  if (source->file != kOsNoHandle) (void)OsClose(source->file);
  *source = VarFileSource{};
}

struct Shown {
  bool found = false;
  std::string short_text, long_text;
  bool alarm = false;
};

Shown Lookup(std::string_view id) {
  Shown out;
  MsgRecord record{};
  if (!MsgFind(id, &record)) return out;
  out.found = true;
  MemLocked<Cvs> s(record.short_text), l(record.long_text);
  out.short_text = std::string(s->view());
  out.long_text = std::string(l->view());
  out.alarm = record.alarm != 0;
  return out;
}

class MsgTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    MsgForgetTable();
  }
  void TearDown() override {
    MsgUnload();
    (void)VarSetFileAccess({});
    MemReset();
  }
  void UseFolder(const std::string& folder) {
    g_folder = folder;
    VarFileAccess access;
    access.open = &OpenFromFolder;
    access.close = &CloseSource;
    (void)VarSetFileAccess(access);
  }
};

TEST(MsgParsePairTest, AcceptsAndDropsAsTheFormatSays) {
  struct Case {
    const char* first;
    const char* second;
    bool stored;
    const char* id = "";
    const char* short_text = "";
    const char* long_text = "";
    bool alarm = false;
  };
  const Case cases[] = {
      {"QSM0101 'Short' .ALARM=YES", "  'Long text.'", true, "QSM0101", "Short", "Long text.",
       true},
      {"qsm0101 'Short' .alarm=yes", "'L'", true, "QSM0101", "Short", "L", true},
      {"QSM1,\"Two \"\"q\"\"\",x,.Alarm=Yes", "\"a 'b'\"", true, "QSM1", "Two \"q\"", "a 'b'",
       true},
      {"QSM1 'it''s' other words", "'x'", true, "QSM1", "it's", "x", false},
      {"QSM1 '' ", "''", true, "QSM1", "", "", false},
      {"ABCDEFGHIJKLMNOPQRST 'S'", "'L'", true, "ABCDEFGHIJKLMNOP", "S", "L", false},
      {"_UNDER_1 'S'", "'L' trailing words", true, "_UNDER_1", "S", "L", false},
      {"QSM1 Short", "'L'", false},      // no quoted short text
      {"QSM1 'Short", "'L'", false},     // unterminated
      {"QSM1 'Short'x", "'L'", false},   // closing quote not followed by a separator
      {"QSM1 'Short'", "Long", false},   // no quoted long text
      {"QSM1 'Short'", "'Long", false},  // unterminated long text
      {"1QSM 'Short'", "'L'", false},    // id begins with a digit
      {"QS-M 'Short'", "'L'", false},    // id with a character that is not allowed
      {"'Short'", "'L'", false},         // no id
      {"QSM1 'S' .ALARM=YESS", "'L'", true, "QSM1", "S", "L", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    MsgDefinition m;
    ASSERT_EQ(MsgParsePair(c.first, c.second, &m), c.stored);
    if (!c.stored) continue;
    EXPECT_EQ(m.id, c.id);
    EXPECT_EQ(m.short_text, c.short_text);
    EXPECT_EQ(m.long_text, c.long_text);
    EXPECT_EQ(m.alarm, c.alarm);
  }
}

TEST_F(MsgTableTest, FileIsReadInPairsOfNonEmptyLines) {
  UseFolder(QVED_TEST_DATA_DIR "/msg_fixtures");
  ASSERT_TRUE(MsgLoad());
  Shown one = Lookup("QSM0001");
  EXPECT_TRUE(one.found);
  EXPECT_EQ(one.long_text, "First message.");
  EXPECT_TRUE(one.alarm);

  // Blank lines between messages are skipped; the tab before the long text
  // is expanded to blanks.
  Shown two = Lookup("QSM0002");
  EXPECT_EQ(two.short_text, "Two \"quoted\"");
  EXPECT_EQ(two.long_text, "Second, after a tab.");
  EXPECT_TRUE(two.alarm);

  // The later definition replaces the earlier one.
  EXPECT_EQ(Lookup("QSM0003").short_text, "Three again");
  EXPECT_EQ(Lookup("QSM0003").long_text, "Three, replacing the first definition.");

  // Malformed pairs are dropped with both their lines.
  EXPECT_FALSE(Lookup("NOQUOTE").found);
  EXPECT_FALSE(Lookup("1BAD").found);
  EXPECT_FALSE(Lookup("QSM0004").found);
  EXPECT_EQ(Lookup("ABCDEFGHIJKLMNOP").long_text, "Stored under its first 16 characters.");
  EXPECT_EQ(Lookup("QSM0005").long_text, "It's five: &ZMSG01..");

  int count = 0;
  ASSERT_EQ(TreeTraverse(
                MsgTable(),
                [](const Cvs*, MemHandle, MemHandle, void* n) { ++*static_cast<int*>(n); }, &count),
            kTreeOk);
  EXPECT_EQ(count, 5);
}

// The file's pairs are parsed when their message is first looked up; what
// a lookup finds must be what reading the whole file in order gives, and a
// message stored after the load wins over the file's definition.
TEST_F(MsgTableTest, LookupsAgreeWithReadingTheFileInOrder) {
  const std::string folder = ::testing::TempDir() + "msg_lazy";
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder + "/QMSGTB12.TXT", std::ios::binary | std::ios::trunc);
    out << "QSM0010 'First'\n  'The valid definition.'\n"
           "QSM0010 'Broken\n  'A later pair that is dropped.'\n"
           "qsm0011 'Lower'\n  'Stored upper-cased.'\n"
           "QSM0012 'From the file'\n  'Replaced after the load.'\n"
           "QSM0013 'From the file'\n  'Looked up, then replaced.'\n"
           "QSM0014 'Odd line'\n";
  }
  UseFolder(folder);
  ASSERT_TRUE(MsgLoad());
  EXPECT_EQ(Lookup("QSM0013").short_text, "From the file");
  ASSERT_TRUE(MsgLoadText("QSM0012 'Own twelve'\n'Own.'\nQSM0013 'Own thirteen'\n'Own.'\n"));

  EXPECT_EQ(Lookup("QSM0010").long_text, "The valid definition.");
  EXPECT_EQ(Lookup("QSM0011").short_text, "Lower");
  EXPECT_FALSE(Lookup("qsm0011").found);  // the caller upper-cases
  EXPECT_EQ(Lookup("QSM0012").short_text, "Own twelve");
  EXPECT_EQ(Lookup("QSM0013").short_text, "Own thirteen");
  EXPECT_FALSE(Lookup("QSM0014").found);

  // The whole table, as a walk over it sees it.
  std::string ids;
  ASSERT_EQ(TreeTraverse(
                MsgTable(),
                [](const Cvs* key, MemHandle, MemHandle, void* out) {
                  *static_cast<std::string*>(out) += std::string(key->view()) + " ";
                },
                &ids),
            kTreeOk);
  EXPECT_EQ(ids, "QSM0010 QSM0011 QSM0012 QSM0013 ");
  EXPECT_EQ(Lookup("QSM0012").short_text, "Own twelve");
}

TEST_F(MsgTableTest, MissingFileLeavesAnEmptyTable) {
  UseFolder(QVED_TEST_DATA_DIR "/no_such_folder");
  ASSERT_TRUE(MsgLoad());
  EXPECT_NE(MsgTable(), kNullHandle);
  EXPECT_FALSE(Lookup("QSM0101").found);
}

TEST_F(MsgTableTest, ReplacingAMessageFreesTheOldTexts) {
  ASSERT_TRUE(MsgLoadText("QSM0007 'a'\n'b'\n"));
  MemSpInfo before{};
  ASSERT_EQ(MemGetSpInfo(TreeDataSubpool(MsgTable()), &before), MEM_OK);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(MsgLoadText("QSM0007 'a'\n'b'\n"));
  MemSpInfo after{};
  ASSERT_EQ(MemGetSpInfo(TreeDataSubpool(MsgTable()), &after), MEM_OK);
  EXPECT_EQ(after.alloc_count - after.free_count, before.alloc_count - before.free_count);
}

TEST_F(MsgTableTest, LoadingAgainReplacesTheTableAndReleasesTheEarlierOne) {
  // A second load in one run, as after the library changed: the messages
  // pending from before stay readable, no storage of the earlier loads is
  // left behind (every load held some before, and after some hundreds no
  // message could be shown), and no message of the earlier table remains.
  MsgArea area;
  MsgSetActiveArea(&area);
  UseFolder(QVED_TEST_DATA_DIR "/msg_fixtures");
  ASSERT_TRUE(MsgLoad());
  ASSERT_EQ(MsgShowId("QSM0001"), 1);
  ASSERT_TRUE(MsgLoad());
  {
    MemLocked<Cvs> pending(area.long_text);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->view(), "First message.");
  }
  MsgClearPending();
  const uint16_t subpools = MemGetPageInfo()->sp_count;
  for (int load = 0; load < 600; ++load) {
    ASSERT_TRUE(MsgLoad());
    ASSERT_EQ(MsgShowId("QSM0002"), 1) << "load " << load;
    MsgClearPending();
  }
  EXPECT_EQ(MemGetPageInfo()->sp_count, subpools);

  UseFolder(QVED_TEST_DATA_DIR "/no_such_folder");
  ASSERT_TRUE(MsgLoad());
  EXPECT_FALSE(Lookup("QSM0001").found);
  MsgSetActiveArea(nullptr);
}

TEST(MsgNumberIdTest, FourDigitsWithLeadingZeros) {
  EXPECT_EQ(MsgNumberId(5), "QSM0005");
  EXPECT_EQ(MsgNumberId(101), "QSM0101");
  EXPECT_EQ(MsgNumberId(1415), "QSM1415");
}

// Every message the system issues, by id. The dump writer's three messages
// carry two-digit ids of their own.
const char* const kIssuedMessages[] = {
    "QSM60",
    "QSM61",
    "QSM62",
    // memory reports
    "QSM0101",
    "QSM0102",
    "QSM0104",
    "QSM0105",
    "QSM0106",
    "QSM0107",
    "QSM0108",
    "QSM0109",
    "QSM0110",
    "QSM0111",
    // application manager, file list, sessions
    "QSM0120",
    "QSM0121",
    "QSM0123",
    "QSM0124",
    "QSM0126",
    "QSM0128",
    "QSM0129",
    "QSM0130",
    "QSM0131",
    "QSM0143",
    "QSM0145",
    "QSM0147",
    "QSM0151",
    "QSM0154",
    "QSM0156",
    "QSM0158",
    "QSM0160",
    "QSM0161",
    "QSM0162",
    "QSM0163",
    "QSM0164",
    "QSM0165",
    "QSM0167",
    "QSM0168",
    "QSM0169",
    "QSM0180",
    "QSM0181",
    "QSM0183",
    "QSM0186",
    "QSM0191",
    "QSM0192",
    "QSM0193",
    // searching, primary commands, DELETE and SORT, saving
    "QSM0201",
    "QSM0202",
    "QSM0203",
    "QSM0204",
    "QSM0205",
    "QSM0206",
    "QSM0207",
    "QSM0208",
    "QSM0209",
    "QSM0210",
    "QSM0211",
    "QSM0212",
    "QSM0213",
    "QSM0215",
    "QSM0216",
    "QSM0217",
    "QSM0218",
    "QSM0219",
    "QSM0220",
    "QSM0231",
    "QSM0232",
    "QSM0233",
    "QSM0234",
    "QSM0235",
    "QSM0236",
    "QSM0237",
    "QSM0238",
    "QSM0239",
    "QSM0240",
    "QSM0241",
    "QSM0242",
    "QSM0243",
    "QSM0244",
    "QSM0247",
    "QSM0249",
    // DEFINE and BUILTIN, LOCATE, text flow, macros
    "QSM0308",
    "QSM0309",
    "QSM0311",
    "QSM0312",
    "QSM0313",
    "QSM0314",
    "QSM0315",
    "QSM0316",
    "QSM0317",
    "QSM0318",
    "QSM0319",
    "QSM0320",
    "QSM0321",
    "QSM0322",
    "QSM0331",
    "QSM0333",
    "QSM0337",
    // data transfer
    "QSM0401",
    "QSM0402",
    "QSM1101",
    "QSM1102",
    "QSM1103",
    "QSM1104",
    "QSM1105",
    "QSM1106",
    "QSM1401",
    "QSM1402",
    "QSM1404",
    "QSM1405",
    "QSM1411",
    "QSM1412",
    "QSM1414",
    "QSM1415",
    // printing, macro runs
    "QSM1221",
    "QSM1222",
    "QSM1223",
    "QSM1231",
    "QSM1232",
    // panels
    "QSM1501",
    "QSM1502",
    "QSM1503",
    "QSM1504",
    "QSM1505",
    "QSM1506",
    "QSM1507",
    "QSM1508",
};

// Loads the message table packed into the delivered library.
void LoadPackedTable() {
  const std::string path = QVED_BIN_DIR "/QPANEL12.PDS";
  LibraryPtr library(LibOpen(path));
  ASSERT_NE(library, nullptr) << "the data files are not packed yet: " << path;
  g_library = library.get();
  VarFileAccess access;
  access.open = &OpenFromLibrary;
  access.close = &CloseSource;
  (void)VarSetFileAccess(access);
  ASSERT_TRUE(MsgLoad());
  g_library = nullptr;
}

TEST_F(MsgTableTest, PackedTableHoldsEveryIssuedMessage) {
  ASSERT_NO_FATAL_FAILURE(LoadPackedTable());
  for (const char* id : kIssuedMessages) {
    const Shown m = Lookup(id);
    EXPECT_TRUE(m.found) << id;
    EXPECT_FALSE(m.short_text.empty()) << id;
    EXPECT_FALSE(m.long_text.empty()) << id;
  }
}

// The long message is shown on the message line from its second column and
// cut two columns before the right edge, so an 80-column screen shows 78
// characters of it.
constexpr size_t kLongMessageShown = 80 - 2;

// How long a variable's value typically is when a message is shown: a file
// or folder name about 20 characters, the system's error text about 25, a
// search string or a typed command about 10, a member name (panel, procedure,
// definition, clipboard, dialog variable) up to 8, a count or return code 5.
constexpr size_t kFileName = 20, kErrorText = 25, kWord = 10, kMemberName = 8, kNumber = 5;

// The message variables by what they usually hold.
size_t DefaultLength(std::string_view variable) {
  if (variable == "ZMSG02") return kErrorText;
  if (variable == "ZSTR1" || variable == "ZSTR2") return kWord;
  if (variable == "ZCPQNAME") return kMemberName;
  if (variable == "ZTIMES" || variable == "ZLINES") return kNumber;
  return kFileName;  // ZDSN, ZMSG01, ZMSG03 and any other
}

// Messages whose variable holds something shorter than it usually does. A
// variable written as "(RC = &ZMSG01)" is a return code in every message.
struct ShorterValue {
  const char* id;
  const char* variable;
  size_t length;
};
const ShorterValue kShorterValues[] = {
    {"QSM0231", "ZMSG01", kNumber},      // lines deleted
    {"QSM0802", "ZMSG01", kNumber},      // lines cut
    {"QSM0806", "ZMSG01", kNumber},      // lines read
    {"QSM0901", "ZMSG01", kNumber},      // statement length
    {"QSM0905", "ZMSG01", kNumber},      // line number
    {"QSM0915", "ZMSG01", kNumber},      // line length
    {"QSM0133", "ZMSG01", kWord},        // the command typed
    {"QSM0143", "ZMSG01", kWord},        // the valid line command letters
    {"QSM0505", "ZMSG01", kWord},        // the command typed
    {"QSM0916", "ZMSG01", kWord},        // a macro statement's keyword
    {"QSM1506", "ZMSG01", kWord},        // the option typed
    {"QSM0129", "ZMSG01", kMemberName},  // foreground definition
    {"QSM1301", "ZMSG01", kMemberName},  // dialog variable
    {"QSM1501", "ZMSG01", kMemberName},  // panel
    {"QSM1504", "ZMSG01", kMemberName},  // panel
    {"QSM1504", "ZMSG02", kMemberName},  // procedure
    {"QSM1505", "ZMSG01", kMemberName},  // panel
    {"QSM1505", "ZMSG02", kMemberName},  // procedure
};

struct TypicalValues {
  std::string_view id;
  std::string_view text;
};

bool TypicalValue(const Cvs* name, Cvs* value, void* context) {
  const auto* message = static_cast<const TypicalValues*>(context);
  const std::string_view variable = name->view();
  size_t length = DefaultLength(variable);
  if (message->text.find("(RC = &" + std::string(variable)) != std::string_view::npos) {
    length = kNumber;
  }
  for (const ShorterValue& v : kShorterValues) {
    if (message->id == v.id && variable == v.variable) length = v.length;
  }
  CvsCopyView(value, std::string(length, 'x'));
  return true;
}

TEST_F(MsgTableTest, EveryLongMessageFitsTheMessageLineOfAnEightyColumnScreen) {
  ASSERT_NO_FATAL_FAILURE(LoadPackedTable());
  std::vector<std::string> ids;
  ASSERT_EQ(TreeTraverse(
                MsgTable(),
                [](const Cvs* key, MemHandle, MemHandle, void* out) {
                  static_cast<std::vector<std::string>*>(out)->emplace_back(key->view());
                },
                &ids),
            kTreeOk);
  ASSERT_FALSE(ids.empty());
  for (const std::string& id : ids) {
    const Shown m = Lookup(id);
    TypicalValues values{id, m.long_text};
    ScopedSubstitutionLookup lookup(&TypicalValue, &values);
    CvsBuffer<1024> source(m.long_text), shown;
    VarSubstitute(shown, source);
    EXPECT_LE(shown->view().size(), kLongMessageShown)
        << id << " '" << m.long_text << "' is " << shown->view().size()
        << " characters long with typical values; shorten it, or, where a variable holds "
           "something shorter than usual, say so in kShorterValues";
  }
}

}  // namespace
}  // namespace qved
