// The subsystems form layers that point one way: a folder of src/ includes
// only folders of its own rank or below, and its CMake library depends only
// on libraries of its own rank or below. Inside the rank of the editor, the
// display and the file list the order is editor, then display, then file
// list. The test suites of a subsystem (tests/<folder>) keep to the rank of
// that subsystem; tests/support holds helpers any suite may include.
//
// The scan reads every quoted include whose path starts with a folder name,
// so an include written through another route (a macro, a relative "../")
// is not seen; the tree uses neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.hh"

namespace qved::test {
namespace {

namespace fs = std::filesystem;

// Ranks times ten, so that the order inside rank 6 fits between whole ranks.
const std::map<std::string, int>& Ranks() {
  static const std::map<std::string, int> ranks = {
      {"foundation", 0}, {"memory", 10}, {"platform", 20}, {"library", 30}, {"dump", 30},
      {"session", 40},   {"dialog", 50}, {"editor", 60},   {"display", 61}, {"filelist", 62},
      {"macros", 70},    {"driver", 80}, {"tools", 80},
  };
  return ranks;
}

std::optional<int> RankOf(const std::string& folder) {
  const auto it = Ranks().find(folder);
  if (it == Ranks().end()) return std::nullopt;
  return it->second;
}

struct Violation {
  std::string where;  // "path:line"
  std::string what;
};

std::string Describe(const std::vector<Violation>& violations) {
  std::ostringstream out;
  for (const Violation& v : violations) out << v.where << ": " << v.what << "\n";
  return out.str();
}

bool IsSourceFile(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".cc" || ext == ".hh" || ext == ".h" || ext == ".cpp";
}

// Checks the quoted includes of every source file below `root`/`top`/<folder>.
// Include folders without a rank are allowed only when `allowed_extra` names
// them (tests/support); in src/ every folder must have a rank.
void ScanIncludes(const fs::path& root, const std::string& top,
                  const std::vector<std::string>& allowed_extra, bool folders_need_rank,
                  std::vector<Violation>& violations) {
  static const std::regex include_line(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)");
  const fs::path base = root / top;
  for (const fs::directory_entry& folder : fs::directory_iterator(base)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    const std::optional<int> own = RankOf(name);
    if (!own) {
      if (folders_need_rank) {
        violations.push_back({top + "/" + name, "folder has no rank in the layer order"});
      }
      continue;
    }
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder.path())) {
      if (!file.is_regular_file() || !IsSourceFile(file.path())) continue;
      std::ifstream in(file.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        std::smatch match;
        if (!std::regex_search(line, match, include_line)) continue;
        const std::string target = match[1].str();
        const std::string where =
            fs::relative(file.path(), root).string() + ":" + std::to_string(number);
        const std::optional<int> rank = RankOf(target);
        if (!rank) {
          const bool extra =
              std::find(allowed_extra.begin(), allowed_extra.end(), target) != allowed_extra.end();
          if (!extra) violations.push_back({where, "includes unranked folder " + target});
        } else if (*rank > *own) {
          violations.push_back({where, name + " includes " + target + ", which is above it"});
        }
      }
    }
  }
}

// Checks the DEPS of each qved_library() call and every other qved_NAME
// target named in src/<folder>/CMakeLists.txt.
void ScanCmakeDependencies(const fs::path& root, std::vector<Violation>& violations) {
  static const std::regex library_call(R"(qved_library\(\s*([a-z]+)([^)]*)\))");
  static const std::regex dependency(R"(\bqved_([a-z]+)\b)");
  for (const fs::directory_entry& folder : fs::directory_iterator(root / "src")) {
    const fs::path lists = folder.path() / "CMakeLists.txt";
    if (!fs::exists(lists)) continue;
    const std::string name = folder.path().filename().string();
    const std::optional<int> own = RankOf(name);
    if (!own) continue;  // reported by the include scan
    std::ifstream in(lists);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator call(text.begin(), text.end(), library_call), end; call != end;
         ++call) {
      const std::string deps = (*call)[2].str();
      for (std::sregex_iterator dep(deps.begin(), deps.end(), dependency); dep != end; ++dep) {
        const std::string target = (*dep)[1].str();
        const std::optional<int> rank = RankOf(target);
        const std::string where = "src/" + name + "/CMakeLists.txt";
        if (!rank) {
          violations.push_back({where, "depends on unranked qved_" + target});
        } else if (*rank > *own) {
          violations.push_back(
              {where, name + " depends on qved_" + target + ", which is above it"});
        }
      }
    }
  }
}

TEST(LayeringTest, SourcesIncludeOnlyTheirRankOrBelow) {
  std::vector<Violation> violations;
  ScanIncludes(QVED_SOURCE_DIR, "src", {}, true, violations);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST(LayeringTest, TestSuitesKeepToTheRankOfTheirSubsystem) {
  std::vector<Violation> violations;
  ScanIncludes(QVED_SOURCE_DIR, "tests", {"support"}, false, violations);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST(LayeringTest, LibraryDependenciesPointDownward) {
  std::vector<Violation> violations;
  ScanCmakeDependencies(QVED_SOURCE_DIR, violations);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// The scanners themselves, on a small tree with one fault of each kind and
// the forms that must pass: a commented-out include, a system header, a
// header of the folder's own rank, a header without a folder.
TEST(LayeringTest, ScannersFindEachKindOfFault) {
  qved::testing::TempFolder tree;
  tree.MakeDirectory("src/dialog");
  tree.MakeDirectory("src/editor");
  tree.MakeDirectory("src/display");
  tree.MakeDirectory("src/stray");
  tree.Write("src/dialog/a.cc",
             "#include \"dialog/a.hh\"\n"
             "#include <vector>\n"
             "// #include \"driver/x.hh\"\n"
             "#include \"local.hh\"\n"
             "#include \"session/run_state.hh\"\n"
             "  #  include \"macros/rexx_run.hh\"\n");
  tree.Write("src/editor/b.hh", "#include \"display/screen.hh\"\n");
  tree.Write("src/display/c.hh", "#include \"editor/line_store.hh\"\n");
  tree.Write("src/dialog/CMakeLists.txt", "qved_library(dialog DEPS qved_session qved_macros)\n");
  tree.Write("src/editor/CMakeLists.txt", "qved_library(editor DEPS qved_display qved_dialog)\n");
  tree.Write("src/display/CMakeLists.txt",
             "qved_library(display DEPS qved_editor\n  qved_dialog qved_nowhere)\n");

  std::vector<Violation> includes;
  ScanIncludes(tree.path(), "src", {}, true, includes);
  std::vector<std::string> seen;
  for (const Violation& v : includes) seen.push_back(v.where + " " + v.what);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "src/dialog/a.cc:6 dialog includes macros, which is above it",
                      "src/editor/b.hh:1 editor includes display, which is above it",
                      "src/stray folder has no rank in the layer order",
                  }));

  std::vector<Violation> dependencies;
  ScanCmakeDependencies(tree.path(), dependencies);
  seen.clear();
  for (const Violation& v : dependencies) seen.push_back(v.where + " " + v.what);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "src/dialog/CMakeLists.txt dialog depends on qved_macros, which is above it",
                      "src/display/CMakeLists.txt depends on unranked qved_nowhere",
                      "src/editor/CMakeLists.txt editor depends on qved_display, which is above it",
                  }));
}

}  // namespace
}  // namespace qved::test
