// The reflected descriptions of the script tables: their fields in order, the text form of the
// maps keyed by script name, the fields that have no text form, and a copy through the
// described fields that fails when a field's value cannot be read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTableFields.h"

namespace script_table_description_test {

// The list is a function-local static, so tests in the process share it. The fixture constructor
// clears it, and without that a case expecting no report would see those of an earlier case.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

// The sink is installed as a plain function pointer and so carries no test state; the text goes
// into the shared list as an owned std::string that outlives the report.
void CaptureReport(const PFileReport& report)
{
    Reports().push_back(report.text.CStr());
}

// Lists the fields the description itself declares, not those of its bases: DBScriptTable has
// ScriptTableBase with four fields as a base, yet its own list holds two names.
std::vector<std::string> FieldNames(const ReflectedClass& description)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < description.GetFieldCount(); ++i)
        names.emplace_back(description.GetField(i)->GetName().CStr());
    return names;
}

TEST(ScriptTableDescriptions, listTheMapsOfTheBaseAndTheIncludesAndKindOfTheStoredTable)
{
    const ReflectedClass& base = *ScriptTableBase::GetClassDescription();
    EXPECT_STREQ(base.GetName().CStr(), "ScriptTableBase");
    EXPECT_EQ(base.GetBaseCount(), 0u);
    EXPECT_EQ(FieldNames(base), (std::vector<std::string>{"data", "properties", "__UNNAMED__", "AvailableProperties"}));
    // Index 2 is left out because it is the unnamed field, which lacks the named and optional
    // flags and is checked on its own below.
    for (std::uint32_t i : {0u, 1u, 3u}) {
        EXPECT_NE(base.GetField(i)->GetFlags() & DescribedClassBuilder::kOptionOptional, 0u) << i;
        EXPECT_NE(base.GetField(i)->GetFlags() & DescribedClassBuilder::kOptionNamed, 0u) << i;
    }
    // Compares the whole flag word, unlike the bit tests above, so an additional flag on this
    // field would fail here as well.
    EXPECT_EQ(base.GetField(2)->GetFlags(), DescribedClassBuilder::kOptionArchived)
        << "the word lists: stored form only";

    const ReflectedClass& table = *DBScriptTable::GetClassDescription();
    EXPECT_STREQ(table.GetName().CStr(), "DBScriptTable");
    ASSERT_EQ(table.GetBaseCount(), 1u);
    // GetBase fills this in. Starting from zero means the later check fails if nothing is written,
    // as well as when the base lies at the very start of the object.
    std::size_t offset = 0;
    EXPECT_EQ(table.GetBase(0, &offset), &base);
    EXPECT_NE(offset, 0u) << "the table base lies after the database object part";
    EXPECT_EQ(FieldNames(table), (std::vector<std::string>{"", "__UNNAMED__"}));
    EXPECT_NE(table.GetField(0)->GetFlags() & 0x4u, 0u);
    EXPECT_EQ(table.GetField(1)->GetFlags(), DescribedClassBuilder::kOptionArchived) << "the kind word: stored only";
}

// A child of a field node: its text and the texts of its own children.
struct Entry {
    const char* text;
    std::vector<const char*> children;
};

// Gives each test a fresh table, an empty text root and two script names, 7 for Wave and 9 for
// Bow. The world is a member, so it exists before the constructor body fills it and outlives the
// Release calls in the destructor body.
class ScriptTableText : public testing::Test {
protected:
    static constexpr DID kScriptNamesDid = 0x23000531u;

    ScriptTableText()
    {
        nodetest::PutEnumNames(world, 31, kScriptNamesDid, {{7, "Wave"}, {9, "Bow"}});
        Reports().clear();
        // The sink is process-wide state. It is set after the list is cleared and taken out again
        // in the destructor, otherwise reports from later tests would still land in this list.
        SetPFileReportSink(&CaptureReport);
        root = PFileNode::Create();
        table = new DBScriptTable();
    }
    ~ScriptTableText() override
    {
        table->Release();
        root->Release();
        SetPFileReportSink(nullptr);
    }

    // Builds one field below the root, with entries as its children and their texts one level
    // deeper. The first map case gives root > data > Wave > Collection, with Bow beside Wave. The
    // fixture releases just the root, so the nodes made here are not released one by one.
    PFileNode* AddField(const char* field, const std::vector<Entry>& entries)
    {
        PFileNode* node = root->CreateChild();
        node->SetText(RefString(field));
        for (const Entry& entry : entries) {
            PFileNode* child = node->CreateChild();
            child->SetText(RefString(entry.text));
            for (const char* text : entry.children)
                child->CreateChild()->SetText(RefString(text));
        }
        return node;
    }

    // Returns how many fields were read, not how many map entries: two good scripts under one
    // field still give 1, and a field that fails gives 0.
    std::uint32_t Read() { return ReadFieldsFromText(table, DBScriptTable::GetClassDescription(), root); }

    proptest::PropertyTestWorld world;
    PFileNode* root = nullptr;
    DBScriptTable* table = nullptr;
};

struct MapTextCase {
    const char* name;
    const char* field;
    std::vector<Entry> entries;
    bool read;
    // Must be listed in ascending order, since the test sorts the collected keys before comparing.
    // Entries read before a failure stay: Bow followed by Sideways fails, yet leaves {9}.
    std::vector<std::uint32_t> keys; // what the map holds afterwards
    // Matched as a part of the last report's text, so a case need not spell out the whole message.
    const char* report;              // the last report; null: none
};

class ScriptTableMapText : public ScriptTableText, public testing::WithParamInterface<MapTextCase> {};

TEST_P(ScriptTableMapText, readsOneEntryPerScriptName)
{
    const MapTextCase& c = GetParam();
    AddField(c.field, c.entries);
    EXPECT_EQ(Read(), c.read ? 1u : 0u);
    std::vector<std::uint32_t> keys;
    // The field is a const char*, so it is turned into a std::string to compare characters rather
    // than addresses. A name other than "data" is checked against the properties map.
    if (std::string(c.field) == "data") {
        for (auto it = table->data.Begin(); it != table->data.End(); ++it) {
            keys.push_back(it->key);
            EXPECT_TRUE(it->value.roots.empty()) << "tree entries are accepted, none is kept";
        }
    } else {
        for (auto it = table->properties.Begin(); it != table->properties.End(); ++it)
            keys.push_back(it->key);
    }
    // Sorting keeps the comparison independent of the order in which the map hands out its
    // entries.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.keys);
    if (c.report == nullptr) {
        // The streamed front() is evaluated only when the expectation fails, which is when the
        // list has an element; with an empty list it is not reached.
        EXPECT_TRUE(Reports().empty()) << Reports().front();
    } else {
        // Has to be an ASSERT, because back() on an empty vector in the next line would be
        // undefined.
        ASSERT_FALSE(Reports().empty());
        EXPECT_NE(Reports().back().find(c.report), std::string::npos) << Reports().back();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, ScriptTableMapText,
    testing::Values(
        MapTextCase{"dataOfTwoScripts", "data", {{"Wave", {"Collection"}}, {"Bow", {}}}, true, {7, 9}, nullptr},
        MapTextCase{
            "dataNamingAScriptTwice", "data", {{"Wave", {}}, {"Wave", {}}}, false, {7}, "Unable to add key to map."},
        MapTextCase{
            "dataWithAnUnknownScript", "data", {{"Bow", {}}, {"Sideways", {}}}, false, {9}, "Unable to parse key."},
        MapTextCase{"emptyProperties", "properties", {{"Wave", {}}, {"Bow", {}}}, true, {7, 9}, nullptr},
        MapTextCase{"propertiesWithAValue", "properties", {{"Wave", {"Speed"}}}, false, {}, "Unable to parse data."},
        MapTextCase{"propertiesNamingAScriptTwice",
                    "properties",
                    {{"Bow", {}}, {"Bow", {}}},
                    false,
                    {9},
                    "Unable to add key to map."}),
    [](const testing::TestParamInfo<MapTextCase>& info) { return std::string(info.param.name); });

// Neither field counts as read, and the "4" offered to the unnamed field does not reach rootKinds,
// which stays 0.
TEST_F(ScriptTableText, theAvailablePropertiesAndTheKindWordAreNeverTakenFromText)
{
    AddField("AvailableProperties", {});
    AddField("__UNNAMED__", {{"4", {}}});
    EXPECT_EQ(Read(), 0u);
    EXPECT_EQ(table->rootKinds, 0u);
}

TEST_F(ScriptTableText, theIncludesAreElementsWithoutATextForm)
{
    // Of the three entries, the two named Include become elements and are reported, whether or not
    // they carry an id; Other adds neither an element nor a report. The field still counts as
    // read, so Read gives 1 despite the reports.
    AddField("", {{"Include", {"0x2a000001"}}, {"Other", {}}, {"Include", {}}});
    EXPECT_EQ(Read(), 1u);
    EXPECT_EQ(table->includedTables.size(), 2u);
    EXPECT_EQ(Reports().size(), 2u) << "each element is reported";
}

TEST_F(ScriptTableText, thePropertiesAreWrittenByScriptNameAndOnlyWhenEmpty)
{
    table->properties.Insert(9, PropertyCollection());
    table->properties.Insert(7, PropertyCollection());
    // The entries go directly below the node passed in, with no field node between. Bow (9) comes
    // before Wave (7), so the text is not in ascending key order.
    EXPECT_TRUE(WriteScriptPropertyMapText(table->properties, root));
    ASSERT_EQ(root->GetChildCount(), 2u);
    RefString first;
    RefString second;
    ASSERT_TRUE(root->GetChild(0)->GetText(first));
    ASSERT_TRUE(root->GetChild(1)->GetText(second));
    EXPECT_STREQ(first.CStr(), "Bow");
    EXPECT_STREQ(second.CStr(), "Wave");

    // A node of its own is needed here: root already holds two children, so a count of 0 could not
    // show that the failed entry was removed.
    PFileNode* unnamed = PFileNode::Create();
    ScriptTableBase::PropertyMap withoutName{23};
    // Script 12 has no entry in the names set up by the fixture, so its key cannot be turned into
    // text.
    withoutName.Insert(12, PropertyCollection());
    EXPECT_FALSE(WriteScriptPropertyMapText(withoutName, unnamed));
    EXPECT_EQ(unnamed->GetChildCount(), 0u) << "the child of a script without a name is taken back";
    unnamed->Release();

    PFileNode* valued = PFileNode::Create();
    ScriptTableBase::PropertyMap withValue{23};
    PropertyCollection collection;
    collection.Insert(0x300, proptest::IntValue(0x300, 4));
    // Script 7 does have a name, which leaves the value inside the collection as the reason for
    // the refusal.
    withValue.Insert(7, std::move(collection));
    EXPECT_FALSE(WriteScriptPropertyMapText(withValue, valued)) << "values have no text form";
    valued->Release();
}

TEST_F(ScriptTableText, aTableWithScriptsOrAvailablePropertiesHasNoWholeTextForm)
{
    // The table is still empty here, so the whole form is refused even without any available
    // properties to write.
    EXPECT_FALSE(WriteFieldsToText(table, DBScriptTable::GetClassDescription(), root))
        << "the available properties refuse to be written";
    EXPECT_TRUE(WriteScriptRootListsText(table->data, root));
    // Adds an entry without roots. The empty map above could be written; one entry, even under the
    // known name Wave, is enough for the refusal.
    table->data.FindOrInsert(7);
    EXPECT_FALSE(WriteScriptRootListsText(table->data, root));
}

// A described value whose stored form cannot be read back.
struct Unreadable {
    std::uint32_t word = 0;
};

// Runs in both directions. Writing stores the word without an error, so the first half of the copy
// succeeds; reading takes the same word back and then records E_FAIL, which places the failure in
// the second half.
void FailWhenRead(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    archive.SerializeUInt32(*static_cast<std::uint32_t*>(value));
    if (archive.IsReading()) archive.SetError(E_FAIL);
}

TEST(DescribedCopy, failsWhenAFieldRecordsAnErrorWhileReadBack)
{
    static ReflectedClass description;
    {
        // The inner block ends the builder before the finished description is used for the copy.
        DescribedClassBuilder builder(description, "Unreadable");
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kUInt)) {
            BindMemberAddress(*f, &Unreadable::word);
            // The first accessor is the ordinary integer one; the failing one is installed second,
            // as the archive accessor. The expected failure of the copy therefore shows that it
            // goes through the archive form and looks at the archive's error state afterwards.
            f->SetAccessors(&TransferFieldInt32, &FailWhenRead);
            builder.EndField();
        }
    }
    Unreadable source{5};
    Unreadable target;
    EXPECT_FALSE(CopyByDescription(&source, &target, &description));
}

} // namespace script_table_description_test
