// Loading panels: sections and their order, the body's first line, the
// header options, attribute characters, expansion, the field table and the
// variables a panel makes exist.
#include <string>

#include "dialog/pan_load.hh"
#include "dialog/pan_record.hh"
#include "pan_test_support.hh"

namespace qved::test {
namespace {

using PanLoadTest = PanTest;

// A flattened copy of one field-table entry, so tests can compare plain values after the panel's
// locks are gone.
struct FieldView {
  uint16_t row, column, length;
  char attr;
  uint8_t type;
  std::string text;
  uint8_t flags;
};

// Copies the field table in order while the MemLocked guards on the panel record and its field
// array are held; field_count bounds the walk. The guards end at return, which the lock-count
// check in the refusal test relies on.
std::vector<FieldView> Fields(PanHandle panel) {
  std::vector<FieldView> out;
  MemLocked<PanelRecord> record(panel);
  MemLocked<PanField> fields(record->fields);
  for (uint16_t i = 0; i < record->field_count; ++i) {
    const PanField& f = fields.get()[i];
    out.push_back(
        {f.row, f.column, f.length, f.attr_char, f.attr.type, PanTextOf(f.text), f.flags});
  }
  return out;
}

// An undefined character yields a default-constructed PanAttribute, so tests read character 0 as
// "not an attribute".
PanAttribute Attribute(PanHandle panel, char ch) {
  MemLocked<PanelRecord> record(panel);
  const PanAttribute* attr = PanFindAttribute(*record, ch);
  return attr != nullptr ? *attr : PanAttribute{};
}

TEST_F(PanLoadTest, DamagedMembersAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    const char* text;
    PanLoadFault fault;
    const char* detail;
  };
  const Case cases[] = {
      {"unknown section", ")BODY\n%Title\n)FOO\n", PanLoadFault::kUnknownSection, ")FOO on line 3"},
      {"proc before init", ")BODY\n%T\n)PROC\n)INIT\n", PanLoadFault::kSectionOrder,
       ")INIT on line 4"},
      {"section twice", ")ATTR\n)ATTR\n)BODY\n%T\n", PanLoadFault::kSectionOrder,
       ")ATTR on line 2"},
      {"attr after implicit body", "%Title\n)ATTR\n", PanLoadFault::kSectionOrder,
       ")ATTR on line 2"},
      {"no body", ")ATTR\n$ TYPE(TEXT)\n", PanLoadFault::kBadFirstLine, "no body"},
      {"empty first line", ")BODY\n   \n%T\n", PanLoadFault::kBadFirstLine,
       "the first body line is empty"},
      {"no attribute first", ")BODY\nTitle\n", PanLoadFault::kBadFirstLine,
       "the first body line does not begin with an attribute character"},
      {"long section name", ")BODYBODYX\n%T\n", PanLoadFault::kUnknownSection,
       ")BODYBODYX on line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanLoadError error;
    EXPECT_EQ(Load("BAD", c.text, 80, &error), kNullHandle);
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.detail, c.detail);
  }
  PanLoadError error;
  EXPECT_EQ(PanCreate(area_, "NOSUCH", 80, &error), kNullHandle);
  EXPECT_EQ(error.fault, PanLoadFault::kNotFound);
  // Empty, too long, path-like, long-extension and blank-containing ids are refused as kBadId, not
  // kNotFound.
  for (const char* bad : {"", "TOOLONGNAME", "../X", "A/B", "A.TOOL", "A B"}) {
    EXPECT_EQ(PanCreate(area_, bad, 80, &error), kNullHandle) << bad;
    EXPECT_EQ(error.fault, PanLoadFault::kBadId) << bad;
  }
  // Nothing of the refused panels stays behind.
  EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0);
}

// Names are upper-cased; a name without a dot gets ".PAN" added, while one with an extension keeps
// it.
TEST_F(PanLoadTest, MemberNames) {
  std::string member, id;
  ASSERT_TRUE(PanMemberName("qved1", &member, &id));
  EXPECT_EQ(member, "QVED1.PAN");
  EXPECT_EQ(id, "QVED1");
  ASSERT_TRUE(PanMemberName("help.txt", &member, &id));
  EXPECT_EQ(member, "HELP.TXT");
}

// With no section lines the whole member is the body, using '%' as high text, '+' as low text and
// '_' as input with caps in both directions.
TEST_F(PanLoadTest, MemberWithoutSectionsIsABodyWithDefaultAttributes) {
  const PanHandle panel = Load("PLAIN", "%Title+low_NAME  \n+Second row\n");
  ASSERT_NE(panel, kNullHandle);
  const std::vector<FieldView> fields = Fields(panel);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].text, "Title");
  EXPECT_EQ(fields[0].type, kPanText);
  EXPECT_EQ(fields[1].text, "low");
  EXPECT_EQ(fields[2].type, kPanInput);
  EXPECT_EQ(fields[2].text, "NAME");
  // In "%Title+low_NAME" the '_' sits at column 10, and the field starts at its attribute
  // character and runs to the end of the 80-column row: 80 - 10 = 70.
  EXPECT_EQ(fields[2].column, 10);
  EXPECT_EQ(fields[2].length, 70);  // to the end of the padded row
  EXPECT_EQ(fields[3].row, 1);
  EXPECT_EQ(Attribute(panel, '%').intensity, kPanHigh);
  EXPECT_EQ(Attribute(panel, '+').intensity, kPanLow);
  EXPECT_EQ(Attribute(panel, '_').options & (kPanOptCapsIn | kPanOptCapsOut),
            kPanOptCapsIn | kPanOptCapsOut);
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

TEST_F(PanLoadTest, DefaultCharactersAndNewAttributes) {
  // DEFAULT with two characters is ignored; a valid one replaces "%+_".
  PanHandle panel = Load("D1", ")ATTR DEFAULT(ab)\n)BODY\n%T _X\n");
  ASSERT_NE(panel, kNullHandle);
  EXPECT_EQ(Attribute(panel, '%').type, kPanText);
  EXPECT_EQ(PanDestroy(area_, panel), 1);

  // DEFAULT(@#$) gives its three characters the roles "%+_" had, in that order. Of the extra lines
  // only '!' and '*' become attributes, and '*' keeps its TYPE although its CAPS option is cut
  // off.
  panel = Load("D2",
               ")ATTR DEFAULT(@#$)\n"
               "! TYPE(OUTPUT) INTENS(LOW)\n"
               "x TYPE(TEXT)\n"        // a letter is no attribute character
               "* TYPE(TEXT) CAPS(\n"  // malformed: the line ends there
               "^TYPE(TEXT)\n"         // no blank after the character
               ")BODY\n@T #low $NAME !OUT\n");
  ASSERT_NE(panel, kNullHandle);
  EXPECT_EQ(Attribute(panel, '@').type, kPanText);
  EXPECT_EQ(Attribute(panel, '$').type, kPanInput);
  EXPECT_EQ(Attribute(panel, '%').character, 0);  // no longer an attribute
  const PanAttribute out = Attribute(panel, '!');
  EXPECT_EQ(out.type, kPanOutput);
  // TYPE(OUTPUT) also sets the protected option.
  EXPECT_TRUE(out.options & kPanOptProtected);
  EXPECT_EQ(Attribute(panel, 'x').character, 0);
  EXPECT_EQ(Attribute(panel, '*').type, kPanText);
  EXPECT_EQ(Attribute(panel, '^').character, 0);
  // Pass 2 at preparation: INTENS(LOW).
  ASSERT_EQ(PanInit(area_, panel), 1);
  const std::vector<FieldView> fields = Fields(panel);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[3].text, "OUT");
  {
    MemLocked<PanelRecord> record(panel);
    MemLocked<PanField> table(record->fields);
    // Fields copies only the attribute type, so the resolved intensity is read from the table
    // entry itself.
    EXPECT_EQ(table.get()[3].attr.intensity, kPanLow);
  }
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

// EXPAND names '\' as the expansion character: text between a pair of them is repeated to pad the
// row to the width. A 100-column row is cut to 80, and a row without a leading attribute character
// continues the previous field.
TEST_F(PanLoadTest, BodyRowsAreCutExpandedAndContinued) {
  const std::string wide(100, '-');
  const PanHandle panel = Load("E",
                               ")BODY EXPAND(\\\\)\n"
                               "%\\-\\ Title \\-\\\n"
                               "%" +
                                   wide +
                                   "\n"
                                   "  continued text _IN\n");
  ASSERT_NE(panel, kNullHandle);
  std::vector<std::string> rows;
  {
    MemLocked<PanelRecord> record(panel);
    // The first line the body section yields is its header line, which is skipped.
    bool header = true;
    PanForEachLine(record->sections[static_cast<int>(PanSection::kBody)],
                   [&](std::string_view line) {
                     if (!header) rows.emplace_back(line);
                     header = false;
                     return true;
                   });
  }
  ASSERT_EQ(rows.size(), 3u);
  // 80 columns: "%" and " Title " leave 72 dashes, 36 on each side.
  EXPECT_EQ(rows[0], "%" + std::string(36, '-') + " Title " + std::string(36, '-'));
  EXPECT_EQ(rows[1].size(), 80u);
  EXPECT_EQ(rows[2].size(), 80u);
  const std::vector<FieldView> fields = Fields(panel);
  ASSERT_EQ(fields.size(), 4u);
  // Fields are: row 0's title, row 1's dashes, row 2's continuation text, then IN. The
  // continuation keeps the '%' attribute of the row above and is flagged kPanFieldContinued.
  EXPECT_EQ(fields[2].flags & kPanFieldContinued, kPanFieldContinued);
  EXPECT_EQ(fields[2].text, "  continued text ");
  EXPECT_EQ(fields[2].attr, '%');
  EXPECT_EQ(fields[3].text, "IN");
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

// Loading creates empty function-pool variables for names in attribute options (&CLR), the command
// field, output fields and ZVARS (for the Z placeholder), but not for &TEXTVAR in body text.
// Procedure names come from section header lines with blanks trimmed; ")REINIT BAD.NAME" yields an
// empty name without refusing the panel.
TEST_F(PanLoadTest, VariablesAndProceduresAtLoad) {
  const PanHandle panel = Load("V",
                               ")ATTR\n"
                               "! TYPE(OUTPUT) COLOR(&CLR)\n"
                               ")BODY\n"
                               "%Cmd _ZCMD %Name _Z %Out !OUTVAR %&TEXTVAR\n"
                               ")INIT  SETUP \n"
                               ")REINIT BAD.NAME\n"
                               ")PROC CHECK\n");
  ASSERT_NE(panel, kNullHandle);
  for (const char* name : {"CLR", "ZCMD", "OUTVAR", "ZVARS"}) {
    EXPECT_EQ(ValueIn(CurrentPool(PoolKind::kFunction), name), "") << name;
  }
  // Text references are filled at display time, not created.
  EXPECT_EQ(ValueIn(CurrentPool(PoolKind::kFunction), "TEXTVAR"), "<none>");
  const std::vector<FieldView> fields = Fields(panel);
  // fields[1] is ZCMD, bound and marked as the command field; fields[3] is the Z placeholder,
  // flagged only as such.
  EXPECT_EQ(fields[1].flags, kPanFieldBound | kPanFieldCommand);
  EXPECT_EQ(fields[3].flags, kPanFieldPlaceholder);
  PanProcedureNames names;
  ASSERT_EQ(PanQueryRexxNames(panel, &names), 1);
  EXPECT_EQ(names.init, "SETUP");
  EXPECT_EQ(names.reinit, "");
  EXPECT_EQ(names.proc, "CHECK");
  EXPECT_EQ(PanDestroy(area_, panel), 1);
}

// Each loaded panel adds one subpool and bumps the area's panel_counter; destroying both returns
// sp_count to its starting value.
TEST_F(PanLoadTest, EachPanelHasItsOwnSubpoolFreedAtDestroy) {
  const uint16_t before = MemGetPageInfo()->sp_count;
  const PanHandle a = Load("A", "%A\n");
  const PanHandle b = Load("B", "%B\n");
  ASSERT_NE(a, kNullHandle);
  ASSERT_NE(b, kNullHandle);
  EXPECT_EQ(MemGetPageInfo()->sp_count, before + 2);
  EXPECT_EQ(area_.panel_counter, 2);
  MemSpInfo info{};
  ASSERT_EQ(MemGetSpInfo(MemHandToSp(b), &info), MEM_OK);
  EXPECT_EQ(info.usage, 20 | (2 << 8));
  EXPECT_EQ(PanDestroy(area_, a), 1);
  EXPECT_EQ(PanDestroy(area_, b), 1);
  EXPECT_EQ(MemGetPageInfo()->sp_count, before);
}

}  // namespace
}  // namespace qved::test
