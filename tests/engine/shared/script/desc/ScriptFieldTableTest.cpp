/*
 * Checks the generated script field table and enum key table for consistency, then checks class
 * descriptions against the field table. The table tests walk the rows by index and gather names
 * and ids into sets and maps, so duplicates and conflicts come out as wrong counts or mismatches.
 * The last test builds small descriptions by hand and compares the message the checker returns.
 */
#include "engine/shared/script/desc/ScriptFieldTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/generated/QorinScriptEnumKeys.h"
#include "engine/shared/script/desc/generated/QorinScriptFieldTable.h"

namespace {

TEST(ScriptFieldTable, holdsFortyFourDescriptionsOf523Fields)
{
    EXPECT_EQ(GetScriptFieldTableRowCount(), 523u);
    EXPECT_EQ(GetScriptFieldTableClassCount(), 44u);
    std::set<std::string> classes;
    for (std::uint32_t i = 0; i < GetScriptFieldTableRowCount(); ++i) classes.insert(GetScriptFieldTableRow(i).className);
    EXPECT_EQ(classes.size(), 44u);
}

TEST(ScriptFieldTable, noPropertyIdNamesTwoFieldNames)
{
    std::map<std::uint32_t, std::string> nameOf;
    for (std::uint32_t i = 0; i < GetScriptFieldTableRowCount(); ++i) {
        const ScriptFieldTableRow& row = GetScriptFieldTableRow(i);
        // Rows with property 0 take no part, so differently named fields may share that value. For
        // other ids, emplace keeps the first name seen and later rows are compared with it.
        if (row.property == 0) continue;
        const auto [it, inserted] = nameOf.emplace(row.property, row.name);
        EXPECT_EQ(it->second, row.name) << row.className << " property " << row.property;
    }
    // One name may be bound to different properties in unrelated classes.
    std::set<std::uint32_t> persistent;
    for (std::uint32_t i = 0; i < GetScriptFieldTableRowCount(); ++i)
        if (std::string(GetScriptFieldTableRow(i).name) == "Persistent") persistent.insert(GetScriptFieldTableRow(i).property);
    EXPECT_GT(persistent.size(), 1u);
}

TEST(ScriptEnumKeys, thirtyThreeKeysThroughTheMapperSelectorNamingTableFields)
{
    ASSERT_EQ(GetScriptEnumKeyCount(), 33u);
    std::set<std::string> fields;
    for (std::uint32_t i = 0; i < GetScriptFieldTableRowCount(); ++i)
        fields.insert(std::string(GetScriptFieldTableRow(i).className) + "." + GetScriptFieldTableRow(i).name);
    for (std::uint32_t i = 0; i < GetScriptEnumKeyCount(); ++i) {
        const ScriptEnumKeyRow& row = GetScriptEnumKey(i);
        EXPECT_EQ(row.selector, 7u) << row.key;
        // A row's fields column holds names separated by white space, each in the form
        // Class.Field, the same form the set above was built with. A name that no table row
        // carries gives a count of 0.
        std::istringstream names(row.fields);
        for (std::string name; names >> name;) EXPECT_EQ(fields.count(name), 1u) << name;
    }
    std::uint32_t key = 0, selector = 0;
    ASSERT_TRUE(FindScriptEnumKey("BeamScriptNode.TargetBoneType", key, selector));
    EXPECT_EQ(key, 44u);
    EXPECT_TRUE(FindScriptEnumKey("PEmitterDesc.EntityHoldingLocation", key, selector));
    EXPECT_EQ(key, 117u);
    EXPECT_FALSE(FindScriptEnumKey("BeamScriptNode.Target", key, selector)) << "whole names only";
}

struct StreakLike {
    std::uint8_t stop = 0;
    std::uint32_t holding = 0;
};

// The order of the BeginField calls sets the field index: Stop is field 0 and Holding is field 1,
// which is the number that appears in the mismatch message. Each field is bound and given its
// accessors before its EndField, and f has to be taken anew from the second BeginField.
void Describe(ReflectedClass& description, const char* name, std::uint32_t holdingId)
{
    DescribedClassBuilder builder(description, name);
    ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool);
    BindMemberAddress(*f, &StreakLike::stop);
    SetBoolFieldAccessors(*f, "Stop");
    builder.BindProperty(1005, 21);
    builder.EndField();
    f = builder.BeginField(ReflectStorageKind::kEnum);
    BindMemberAddress(*f, &StreakLike::holding);
    SetEnumFieldAccessors<117>(*f, "Holding");
    builder.BindProperty(holdingId, 8);
    builder.EndField();
}

// The three descriptions differ only in the class name or the id of the second field, so each
// result has one cause: 463 agrees with the row, 464 does not, and an unknown class has no rows to
// compare with.
TEST(ScriptFieldTable, aDescriptionIsCheckedFieldByFieldAgainstItsRows)
{
    ReflectedClass matching;
    Describe(matching, "StreakScriptNode", 463);
    EXPECT_EQ(CheckDescriptionAgainstTable(matching), "");
    ReflectedClass wrongId;
    Describe(wrongId, "StreakScriptNode", 464);
    EXPECT_EQ(CheckDescriptionAgainstTable(wrongId),
              "StreakScriptNode field 1 is bound to property 464, the table says 463");
    ReflectedClass unknown;
    Describe(unknown, "NoSuchScriptNode", 463);
    EXPECT_EQ(CheckDescriptionAgainstTable(unknown), "NoSuchScriptNode has no rows");
}

} // namespace
