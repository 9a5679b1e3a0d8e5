// The key definition files and the key table: the line format, the
// function-key defaults, the key variables in the profile pool and the
// restoring of a key's default through its variable.
#include "dialog/key_table.hh"

#include <gtest/gtest.h>

#include <string>

#include "dialog/msg_data_source.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "dialog/var_attribute.hh"
#include "dialog/variable_file.hh"
#include "library/library_reader.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_files.hh"

namespace qved {
namespace {

// This is the folder OpenFromFolder reads from. Load sets it for each test, and OpenDelivered
// resets it to the binary directory before falling back to plain files.
std::string g_folder;

// This open hook ignores the library-first flag, opens the name under g_folder and returns false
// when no handle is obtained.
bool OpenFromFolder(std::string_view name, bool, VarFileSource* source) {
  const OsHandle h = OsOpenRead(g_folder + "/" + std::string(name));
  if (h == kOsNoHandle) return false;
  source->file = h;
  return true;
}
// The delivered data: members of the packed library, plain files beside it.
Library* g_library = nullptr;
// When the library is asked for first and one is set, a member that LibFindMember reports as 1
// (found) is served as a record source over the library's file, at the member's offset and length.
// Otherwise the name is opened as a plain file from the binary directory.
bool OpenDelivered(std::string_view name, bool library_first, VarFileSource* source) {
  if (library_first && g_library != nullptr && LibFindMember(g_library, name) == 1) {
    source->member = RecordSource{g_library->file_handle(), g_library->member_offset(),
                                  g_library->member_length()};
    return true;
  }
  g_folder = QVED_BIN_DIR;
  return OpenFromFolder(name, library_first, source);
}
// Only a handle in source->file is closed here, so the library's handle inside a member source is
// left to the library. The whole source is then reset to its default.
void CloseSource(VarFileSource* source) {
  if (source->file != kOsNoHandle) (void)OsClose(source->file);
  *source = VarFileSource{};
}

TEST(KeyParseLineTest, FieldsAndForms) {
  struct Case {
    const char* line;
    bool accepted;
    uint16_t code = 0;
    const char* name = "";
    const char* definition = "";
  };
  // Key codes take their first byte as the low byte: X'003B' gives 0x3B00 and C'ab' gives 0x6261.
  // The definitions 1 and 12 are expected to become HELP and CRETRIEV, while 13 and 0 stay as
  // text.
  const Case cases[] = {
      {"X'003B' PF1 1", true, 0x3B00, "PF1", "HELP"},
      {"  x'003c' , PF2 , 12", true, 0x3C00, "PF2", "CRETRIEV"},
      {"'003B'X PF1 'END'", true, 0x3B00, "PF1", "END"},
      {"'[' ANY 'x'", false},
      {"'[\xff' LBR 'PRIMITIVE NOP'", true, 0xFF5B, "LBR", "PRIMITIVE NOP"},
      {"C'ab' AB \"DATA 'x'\"", true, 0x6261, "AB", "DATA 'x'"},
      {"'a''' Q 'it''s'", true, 0x2761, "Q", "it's"},
      {"X'0D1C' ENTER X'50524D'", true, 0x1C0D, "ENTER", "PRM"},
      {"X'0D1C' ENTER 13", true, 0x1C0D, "ENTER", "13"},
      {"X'0D1C' ENTER 0", true, 0x1C0D, "ENTER", "0"},
      {"X'0D1C' ENTER ''", true, 0x1C0D, "ENTER", ""},
      {"X'0D1C' ENTER CANCEL more words", true, 0x1C0D, "ENTER", "CANCEL"},
      {"X'0D' ENTER 1", false},        // one byte
      {"X'0D1C00' ENTER 1", false},    // three bytes
      {"X'0D1' ENTER 1", false},       // odd digit count
      {"X'0G1C' ENTER 1", false},      // not a hex digit
      {"X'0D1C ENTER 1", false},       // unterminated
      {"X'0D1C'ENTER 1", false},       // no separator after the code
      {"X'0D1C' ENTER", false},        // no definition
      {"X'0D1C' ENTER 'open", false},  // unterminated definition
      {"X'0D1C' EN'TER 1", false},     // a quote inside the name
      {"X'0D1C' ABCDEFGHIJKLMNOPQRSTUVWXYZ12345 1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    KeyFileLine key;
    ASSERT_EQ(KeyParseLine(c.line, &key), c.accepted);
    // For rejected lines only the result is checked.
    if (!c.accepted) continue;
    EXPECT_EQ(key.code, c.code);
    EXPECT_EQ(key.name, c.name);
    EXPECT_EQ(key.definition, c.definition);
  }
}

// Each test starts with fresh memory, an empty key table, no function-key defaults and a new
// profile pool made current. The tests read the loaded keys back as variables from that pool.
class KeyTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    KeysForgetTable();
    ClearFunctionKeyDefaults();
    profile_ = PoolCreate(PoolKind::kProfile);
    ASSERT_NE(profile_, kNullHandle);
    SetCurrentPool(PoolKind::kProfile, profile_);
  }
  // The keys are unloaded before the pool is destroyed, and installing an empty access removes the
  // file hooks that point at g_folder.
  void TearDown() override {
    KeysUnload();
    ClearFunctionKeyDefaults();
    PoolDestroy(profile_);
    (void)VarSetFileAccess({});
    MemReset();
  }
  // Points the file hooks at one fixture folder and loads the keys. Calling it again repeats the
  // load with the same hooks.
  void Load(const char* folder) {
    g_folder = std::string(QVED_TEST_DATA_DIR "/key_fixtures/") + folder;
    VarFileAccess access;
    access.open = &OpenFromFolder;
    access.close = &CloseSource;
    (void)VarSetFileAccess(access);
    ASSERT_TRUE(KeysLoad());
  }
  std::string Variable(const char* name) {
    CvsBuffer<kKeyDefinitionMax> value;
    if (!VarGetTextFrom(PoolKind::kProfile, name, value)) return "<none>";
    return std::string(value->view());
  }
  // Finds the variable's node in the profile pool and decodes its attribute. A missing variable
  // yields a default attribute.
  VarAttribute Attribute(const char* name) {
    CvsBuffer<32> key(name);
    MemHandle attribute = kNullHandle;
    if (TreeLocate(profile_, key, {}, {.handle = &attribute}) != kTreeOk) return {};
    return VarReadAttribute(attribute);
  }
  std::string Default(uint16_t code) {
    CvsBuffer<kKeyDefinitionMax> text;
    if (!KeyDefinition(code, text)) return "<none>";
    return std::string(text->view());
  }

  TreeHandle profile_ = kNullHandle;
};

TEST_F(KeyTableTest, BuiltInFunctionKeyDefaultsWithoutTheDefaultsFile) {
  Load("builtin");
  EXPECT_EQ(Default(0x3B00), "HELP");
  EXPECT_EQ(Variable("ZPF1"), "HELP");
  EXPECT_EQ(Attribute("ZPF1"), (VarAttribute{kVarKey, 0x3B00}));
  EXPECT_EQ(Variable("ZPF2"), "SPLIT");
  std::string name;
  ASSERT_TRUE(KeyName(0x1C0D, &name));
  EXPECT_EQ(name, "ENTER");
  EXPECT_EQ(Variable("ZCHARKEY"), "DATA 'abc'");
  EXPECT_EQ(Variable("ZWORDDEF"), "CANCEL");
  EXPECT_EQ(Variable("ZHEXDEF"), "HELP");
  EXPECT_EQ(Variable("ZSUFFIXED"), "HELP");
  EXPECT_EQ(Variable("ZNOTNUM"), "13");
  // No variable is expected for any of these names.
  for (const char* dropped : {"ZSHORT", "ZLONG", "ZNAME", "ZNODEF"}) {
    EXPECT_EQ(Variable(dropped), "<none>") << dropped;
  }
  EXPECT_EQ(Default(0x3F00), "<none>");
  EXPECT_EQ(Default(0x4000), "<none>");
}

TEST_F(KeyTableTest, DefaultsFileOverridesByLineAndEmptyLinesKeepBuiltIns) {
  Load("from_file");
  EXPECT_EQ(FunctionKeyDefault(1), "KEYS");
  EXPECT_EQ(FunctionKeyDefault(2), "SPLIT");
  EXPECT_EQ(FunctionKeyDefault(3), "RETRIEVE");
  EXPECT_EQ(FunctionKeyDefault(12), "12");
  // F12 keeps the text "12" from the file, and F13 has an empty default.
  EXPECT_EQ(FunctionKeyDefault(13), "");
  EXPECT_EQ(Variable("ZPF1"), "KEYS");
  EXPECT_EQ(Variable("ZPF2"), "SPLIT");
}

TEST_F(KeyTableTest, EmptyValueRestoresTheDefaultDefinition) {
  Load("builtin");
  ASSERT_EQ(VarPut("ZPF1", "CANCEL"), 1);
  EXPECT_EQ(Variable("ZPF1"), "CANCEL");
  // Writing an empty value brings back the default HELP, and the variable keeps its key attribute
  // and code.
  ASSERT_EQ(VarPut("ZPF1", ""), 1);
  EXPECT_EQ(Variable("ZPF1"), "HELP");
  EXPECT_EQ(Attribute("ZPF1"), (VarAttribute{kVarKey, 0x3B00}));
}

TEST_F(KeyTableTest, KeyNamesResolveThroughTheirVariables) {
  Load("builtin");
  uint16_t code = 0;
  // The lookup ignores case and does not need the "Z" prefix: both "pf1" and "ZPF2" resolve.
  ASSERT_TRUE(KeyCodeOfName("pf1", &code));
  EXPECT_EQ(code, 0x3B00);
  ASSERT_TRUE(KeyCodeOfName("ZPF2", &code));
  EXPECT_EQ(code, 0x3C00);
  EXPECT_FALSE(KeyCodeOfName("NOSUCHKEY", &code));
  // ZPLAIN exists, but it lacks the key attribute.
  ASSERT_EQ(VarPut("ZPLAIN", "x"), 1);
  EXPECT_FALSE(KeyCodeOfName("PLAIN", &code));  // not a key variable
}

// Loading the keys again in one run frees the earlier table: the storage
// in use stays the same, and the definitions are those of the last load.
TEST_F(KeyTableTest, LoadingAgainFreesTheEarlierTable) {
  Load("from_file");
  // The subpool count after one load is the baseline. Fifty more loads must not raise it, since a
  // rise would mean an earlier table stayed allocated.
  const uint16_t subpools = MemGetPageInfo()->sp_count;
  const std::string first = Default(0x3B00);
  for (int load = 0; load < 50; ++load) Load("from_file");
  EXPECT_EQ(MemGetPageInfo()->sp_count, subpools);
  EXPECT_EQ(Default(0x3B00), first);
}

TEST_F(KeyTableTest, DeliveredKeyboardDefinitionsLoadWhole) {
  LibraryPtr library(LibOpen(QVED_BIN_DIR "/QPANEL12.PDS"));
  ASSERT_NE(library, nullptr) << "the data files are not packed yet";
  // g_library is set only around reads, so OpenDelivered serves members from the library during
  // them and finds no library otherwise.
  g_library = library.get();
  VarFileAccess access;
  access.open = &OpenDelivered;
  access.close = &CloseSource;
  (void)VarSetFileAccess(access);
  ASSERT_TRUE(KeysLoad());
  g_library = nullptr;

  // Every line of the file is a key.
  int keys = 0;
  // Counts the table's entries by traversal, passing the counter through the context pointer.
  ASSERT_EQ(TreeTraverse(
                KeyTable(),
                [](const Cvs*, MemHandle, MemHandle, void* n) { ++*static_cast<int*>(n); }, &keys),
            kTreeOk);
  int lines = 0;
  g_library = library.get();
  // Reads the same definitions file through the hooks and counts each line the reader hands over.
  ASSERT_TRUE(ReadDialogDataFile("QKBDEF12.TXT", true, kKeyLineMax, 0, [&lines](std::string_view) {
    ++lines;
    return true;
  }));
  g_library = nullptr;
  // Equal counts mean no line of the file was dropped or merged into another.
  EXPECT_EQ(keys, lines);

  // Names the dump printer shows and the key variables the settings write.
  struct Named {
    const char* variable;
    uint16_t code;
  };
  for (const Named& k :
       {Named{"ZPF01", 0x3B00}, Named{"ZCTRL_PF01", 0x5E00}, Named{"ZNUM_ENTER", 0xE00D},
        Named{"ZALT_ESC", 0x0100}, Named{"ZBACKSPACE", 0x0E08}, Named{"ZESC", 0x011B},
        Named{"ZL_CTRL_KEY", 0xB800}, Named{"ZL_ALT_KEY", 0xB900}, Named{"ZR_CTRL_KEY", 0xBA00},
        Named{"ZR_ALT_KEY", 0xBB00}}) {
    // Each name must carry the key attribute with its code, for example ZESC with 0x011B.
    EXPECT_EQ(Attribute(k.variable), (VarAttribute{kVarKey, k.code})) << k.variable;
  }
  EXPECT_EQ(Variable("ZPF03"), "END");
  EXPECT_EQ(Variable("ZENTER"), "PRIMITIVE ENTER");
}

}  // namespace
}  // namespace qved
