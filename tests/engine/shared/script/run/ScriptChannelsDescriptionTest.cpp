// The described classes of a channel set: their fields in order, the transitions' script ids
// read by name, and the maps without a value text form that only read when empty.
#include "engine/shared/script/run/ScriptChannelsDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/run/DBScriptChannels.h"

namespace script_channels_description_test {

// The list is a function-local static so that the plain function CaptureReport can reach it
// without a context pointer. It outlives a single test, so the fixture empties it before
// installing the sink.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

// Copies the report text into a string of its own, so the list does not depend on the report
// object after the call returns.
void CaptureReport(const PFileReport& report)
{
    Reports().push_back(report.text.CStr());
}

// Collects the names by index, so comparing the result with a literal list checks order and count
// as well as spelling.
std::vector<std::string> FieldNames(const ReflectedClass& description)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < description.GetFieldCount(); ++i)
        names.emplace_back(description.GetField(i)->GetName().CStr());
    return names;
}

TEST(ScriptChannelsDescription, namesTheFieldsInArchiveOrder)
{
    EXPECT_STREQ(GetScriptChannelsDescription()->GetName().CStr(), "DBScriptChannels");
    EXPECT_EQ(FieldNames(*GetScriptChannelsDescription()), (std::vector<std::string>{"Channels", "__UNNAMED__"}));
    EXPECT_STREQ(GetScriptChannelInfoDescription()->GetName().CStr(), "DBScriptChannels::ChannelInfo");
    EXPECT_EQ(FieldNames(*GetScriptChannelInfoDescription()),
              (std::vector<std::string>{"Scripts", "Transitions", "Exclusive"}));
    EXPECT_STREQ(GetScriptTransitionInfoDescription()->GetName().CStr(), "DBScriptChannels::TransitionInfo");
    EXPECT_EQ(FieldNames(*GetScriptTransitionInfoDescription()), (std::vector<std::string>{"From", "To", "Run"}));
}

class ScriptChannelsText : public testing::Test {
protected:
    static constexpr DID kScriptNamesDid = 0x23000531u;

    // Script names resolve through enum table 31, where Wave is 7, Bow is 9 and Blend is 11.
    // Clearing before the sink goes in gives each test an empty list, whatever an earlier test
    // left there.
    ScriptChannelsText()
    {
        nodetest::PutEnumNames(world, 31, kScriptNamesDid, {{7, "Wave"}, {9, "Bow"}, {11, "Blend"}});
        Reports().clear();
        SetPFileReportSink(&CaptureReport);
        root = PFileNode::Create();
    }
    ~ScriptChannelsText() override
    {
        // The root goes while the sink is still set. The sink is then removed so that later tests
        // do not write into this file's list.
        root->Release();
        SetPFileReportSink(nullptr);
    }

    // A field node named field under the root, with one child per text (each with a leaf when
    // leaf is given).
    PFileNode* AddField(const char* field, std::vector<std::pair<const char*, const char*>> children)
    {
        PFileNode* node = root->CreateChild();
        node->SetText(RefString(field));
        for (const auto& [text, leaf] : children) {
            PFileNode* child = node->CreateChild();
            child->SetText(RefString(text));
            // The leaf sits one level below the key, so {"Wave", "1"} under Scripts gives the path
            // Scripts, Wave, 1. A null leaf leaves the key node without children.
            if (leaf != nullptr) child->CreateChild()->SetText(RefString(leaf));
        }
        return node;
    }

    proptest::PropertyTestWorld world;
    PFileNode* root = nullptr;
};

TEST_F(ScriptChannelsText, aTransitionReadsItsScriptsByName)
{
    AddField("From", {{"Wave", nullptr}});
    AddField("To", {{"Bow", nullptr}});
    AddField("Run", {{"Blend", nullptr}});
    DBScriptChannels::TransitionInfo transition;
    // The return value counts the fields read. The names Wave, Bow and Blend must arrive as 7, 9
    // and 11 in from, to and run.
    EXPECT_EQ(ReadFieldsFromText(&transition, GetScriptTransitionInfoDescription(), root), 3u);
    EXPECT_EQ(transition, (DBScriptChannels::TransitionInfo{7, 9, 11}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ScriptChannelsText, aTransitionRefusesAnUnknownScriptName)
{
    AddField("From", {{"Sideways", nullptr}});
    DBScriptChannels::TransitionInfo transition;
    ReadFieldsFromText(&transition, GetScriptTransitionInfoDescription(), root);
    // The unknown name must leave the field at 0 and not at some other script's id.
    EXPECT_EQ(transition.from, 0u);
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports()[0].find("Invalid enum name"), std::string::npos) << Reports()[0];
}

struct ValuelessMapCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> entries;
    bool read;
    const char* report; // null: none
};

// Deriving from the text fixture gives every case its own names table, report sink and root node.
class ValuelessMapText : public ScriptChannelsText, public testing::WithParamInterface<ValuelessMapCase> {};

TEST_P(ValuelessMapText, readsOnlyAnEmptyMap)
{
    PFileNode* node = AddField("Scripts", GetParam().entries);
    // 31 is the enum table filled by the fixture, so whether a key resolves depends on the names
    // put there.
    EXPECT_EQ(ReadValuelessEnumMapText(node, 31), GetParam().read);
    if (GetParam().report == nullptr) {
        EXPECT_TRUE(Reports().empty());
    } else {
        // The key's own reader may have reported first; the map's report comes last.
        ASSERT_FALSE(Reports().empty());
        EXPECT_NE(Reports().back().find(GetParam().report), std::string::npos) << Reports().back();
    }
}

// With namedKey the key resolves to 7 and the read fails at the value. With unknownKey the first
// entry already fails, and the valid Wave after it must not replace the key report as the last
// one.
INSTANTIATE_TEST_SUITE_P(
    Entries, ValuelessMapText,
    testing::Values(ValuelessMapCase{"empty", {}, true, nullptr},
                    ValuelessMapCase{"namedKey", {{"Wave", "1"}}, false, "Unable to parse data."},
                    ValuelessMapCase{"unknownKey", {{"Sideways", "1"}, {"Wave", "1"}}, false, "Unable to parse key."}),
    [](const testing::TestParamInfo<ValuelessMapCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptChannelsText, aChannelSetTakesNoChannelsFromText)
{
    AddField("Channels", {{"Wave", nullptr}});
    DBScriptChannels set;
    // Wave is a known script name, yet the field still counts as not read: the result is 0 and the
    // channel map stays empty.
    EXPECT_EQ(ReadFieldsFromText(&set, GetScriptChannelsDescription(), root), 0u);
    EXPECT_TRUE(set.channels.IsEmpty());
}

} // namespace script_channels_description_test
