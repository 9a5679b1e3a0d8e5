// The variable files shipped with the system: QVEDIPRF.VP binds every
// getter and every setter exactly once, with the names the code relies on,
// and QVEDISHR.VP binds the getters of a logical screen.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "dialog/sysvar_getters.hh"
#include "dialog/sysvar_setters.hh"
#include "platform/headless.hh"
#include "sysvar_test_support.hh"

namespace qved::test {
namespace {

std::string ShippedFile(const std::string& name) {
  std::ifstream in(std::string(QVED_TEST_DATA_DIR) + "/../../data/" + name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

struct Entry {
  std::string value;
  VarAttribute attribute;
};

std::map<std::string, Entry> PoolEntries(TreeHandle pool) {
  std::map<std::string, Entry> entries;
  EXPECT_EQ(TreeTraverse(
                pool,
                [](const Cvs* key, MemHandle value, MemHandle attribute, void* context) {
                  Entry entry;
                  if (value != kNullHandle) {
                    MemLocked<Cvs> locked(value);
                    entry.value = std::string(locked->view());
                  }
                  entry.attribute = VarReadAttribute(attribute);
                  (*static_cast<std::map<std::string, Entry>*>(context))[std::string(key->view())] =
                      entry;
                },
                &entries),
            kTreeOk);
  return entries;
}

using SysvarDataTest = SysvarTest;

TEST_F(SysvarDataTest, EveryLineOfTheShippedFilesIsAccepted) {
  for (const char* file : {"QVEDIPRF.VP", "QVEDISHR.VP"}) {
    const std::string text = ShippedFile(file);
    ASSERT_FALSE(text.empty()) << file;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      VarFileLine parsed;
      EXPECT_TRUE(VarParseLine(line, &parsed)) << file << ": " << line;
      for (const char* reserved : {"ZMM", "ZEPR", "ZFG", "ZLPR"}) {
        EXPECT_NE(std::string(parsed.name->view()).rfind(reserved, 0), 0u) << line;
      }
    }
  }
}

TEST_F(SysvarDataTest, InitialProfileBindsEveryGetterAndSetterOnce) {
  WriteFile("QVEDIPRF.VP", ShippedFile("QVEDIPRF.VP"));
  VarStartPhase24();
  const std::map<std::string, Entry> entries = PoolEntries(profile_);

  std::map<uint16_t, std::string> getters, setters;
  for (const auto& [name, entry] : entries) {
    const VarAttribute a = entry.attribute;
    if (a.type == kVarGetter) {
      EXPECT_TRUE(getters.emplace(a.number, name).second)
          << "getter " << a.number << " bound twice: " << getters[a.number] << ", " << name;
    } else if (a.type == kVarSetter) {
      EXPECT_TRUE(setters.emplace(a.number, name).second)
          << "setter " << a.number << " bound twice: " << setters[a.number] << ", " << name;
    }
  }
  for (uint16_t n = 1; n <= kSysvarGetterCount; ++n)
    EXPECT_TRUE(getters.count(n)) << "getter " << n;
  for (uint16_t n = 1; n <= kSysvarSetterCount; ++n)
    EXPECT_TRUE(setters.count(n)) << "setter " << n;
  EXPECT_EQ(getters.size(), kSysvarGetterCount);
  EXPECT_EQ(setters.size(), kSysvarSetterCount);

  // The bindings other parts of the system rely on.
  EXPECT_EQ(setters[4], "ZCPCMD");
  EXPECT_EQ(setters[35], "ZKRATESW");
  EXPECT_EQ(setters[60], "ZCPQNAME");

  // The colour options as a plain variable holding the default table, and
  // no line for the key variables the setters write: those come from the
  // key definitions (a line here would replace the key's definition).
  std::map<std::string, VarFileLine> lines;
  std::istringstream text(ShippedFile("QVEDIPRF.VP"));
  std::string line;
  while (std::getline(text, line)) {
    VarFileLine parsed;
    if (VarParseLine(line, &parsed)) lines[std::string(parsed.name->view())] = parsed;
  }
  ASSERT_TRUE(lines.count("ZCLROPTS"));
  EXPECT_EQ(lines.at("ZCLROPTS").attribute, VarAttribute{});
  EXPECT_EQ(lines.at("ZCLROPTS").value->view(), "01000707070F07070F0F0770070A0A0C070B0E0F071F");
  for (std::string_view key : {kVarBackspaceKey, kVarEscKey, kVarLeftAltKey, kVarLeftCtrlKey,
                               kVarRightAltKey, kVarRightCtrlKey}) {
    EXPECT_FALSE(lines.count(std::string(key))) << key;
  }
  EXPECT_FALSE(entries.count("ZCMD"));
}

TEST_F(SysvarDataTest, FirstRunValuesAreStoredInTheirNormalForm) {
  // A first run on a terminal: no user profile, the keyboard refuses lone
  // keys and the rate, an enhanced keyboard.
  SysvarKeyboard() = SysvarKeyboardOps{};
  FakeKeyboard::Install();
  FakeKeyboard::Get().lone_keys_rc = KEYBD_SYSERR;
  FakeKeyboard::Get().typematic_rc = KEYBD_SYSERR;
  HeadlessTerminal terminal(25, 80, true);
  SetActiveScreen(&terminal);
  WriteFile("QVEDIPRF.VP", ShippedFile("QVEDIPRF.VP"));
  VarStartPhase24();
  const std::map<std::string, Entry> entries = PoolEntries(profile_);
  EXPECT_EQ(entries.at("ZCOLOR").value, "Y");
  EXPECT_EQ(entries.at("ZCLROPTS").value, "01000707070F07070F0F0770070A0A0C070B0E0F071F");
  EXPECT_EQ(entries.at("ZRCTLTAP").value, "0");
  EXPECT_EQ(entries.at("ZR_CTRL_KEY").value, "");
  // The rate switch is off for this run; the setting is kept (issue 10).
  EXPECT_EQ(entries.at("ZKRATESW").value, "Y");
  EXPECT_FALSE(Sysvars().keyboard_rate_switch);
  EXPECT_EQ(entries.at("ZCPCMD").value, "");
  EXPECT_EQ(Sysvars().keyboard_kind, 1);

  // Writing every stored setter value again changes nothing: what the
  // profile saves comes back unchanged at the next start.
  SetRunState(RunState::kRunning);
  for (const auto& [name, entry] : entries) {
    if (entry.attribute.type != kVarSetter) continue;
    // In a run, the keyboard's refusal of the rate shows in the variable.
    if (name == "ZKRATESW") continue;
    EXPECT_EQ(SysvarSetterText(entry.attribute.number, entry.value), entry.value)
        << name << " (setter " << entry.attribute.number << ")";
  }
}

TEST_F(SysvarDataTest, SharedPoolBindsTheLogicalScreenGetters) {
  WriteFile("QVEDISHR.VP", ShippedFile("QVEDISHR.VP"));
  const TreeHandle shared = PoolCreateShared();
  ASSERT_NE(shared, kNullHandle);
  SetCurrentPool(PoolKind::kShared, shared);
  const std::map<std::string, Entry> entries = PoolEntries(shared);
  ASSERT_FALSE(entries.empty());
  for (const auto& [name, entry] : entries) {
    EXPECT_EQ(entry.attribute.type, kVarGetter) << name << ": setters belong in the profile";
  }
  SysvarStart().active_logical_screen = [] { return uint16_t{2}; };
  EXPECT_EQ(Get("ZSCREEN"), "2");
}

TEST_F(SysvarDataTest, KeyVariablesTheSettersWriteAreDefinedKeysAndNoSystemVariable) {
  // Key variables are "Z" and the key's name, the second field of each line
  // of the key definitions (fields separated by blanks or commas).
  std::set<std::string> keys;
  std::istringstream definitions(ShippedFile("QKBDEF12.TXT"));
  std::string line;
  while (std::getline(definitions, line)) {
    for (char& c : line) {
      if (c == ',') c = ' ';
    }
    std::istringstream fields(line);
    std::string code, name;
    if (fields >> code >> name) keys.insert("Z" + name);
  }
  ASSERT_FALSE(keys.empty());
  for (std::string_view key : {kVarBackspaceKey, kVarEscKey, kVarLeftAltKey, kVarLeftCtrlKey,
                               kVarRightAltKey, kVarRightCtrlKey}) {
    EXPECT_TRUE(keys.count(std::string(key))) << key << " is not a defined key";
  }
  for (const char* file : {"QVEDIPRF.VP", "QVEDISHR.VP"}) {
    std::istringstream lines(ShippedFile(file));
    while (std::getline(lines, line)) {
      VarFileLine parsed;
      if (!VarParseLine(line, &parsed)) continue;
      EXPECT_FALSE(keys.count(std::string(parsed.name->view())))
          << file << ": " << parsed.name->view() << " is also a key variable";
    }
  }
}

}  // namespace
}  // namespace qved::test
