// The operator fields of the condition port, the math node and the switch value port read and
// write their text form through their own enumeration: a name of the data's mapper, or a number
// that still reads with a warning.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptValueTests.h"
#include "engine/shared/script/node/control/ScriptConditionNode.h"
#include "engine/shared/script/node/logic/ScriptMathNode.h"

namespace operator_field_text_test {

// The report sink is a plain function pointer without state of its own, so the texts go to this
// static list. The fixture empties it before each test.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

void CaptureReport(const PFileReport& report)
{
    Reports().push_back(report.text.CStr());
}

// One owner of an operator field. The description is held as a function, so it is fetched when the
// fixture is built, and mapperKey is the key under which the enumeration's names are stored.
struct OperatorField {
    const char* owner;
    ReflectedClass* (*description)();
    std::uint32_t mapperKey;
};

// The field of that name among the description's own fields.
const ReflectedField* OwnField(const ReflectedClass& description, const char* name)
{
    for (std::uint32_t i = 0; i < description.GetFieldCount(); ++i) {
        const ReflectedField* field = description.GetField(i);
        if (std::strcmp(field->GetName().CStr(), name) == 0) return field;
    }
    return nullptr;
}

class OperatorFieldText : public testing::TestWithParam<OperatorField> {
protected:
    static constexpr DID kMapperDid = 0x23000500u;

    OperatorFieldText()
    {
        // Names 1 and 3 for the owner's key. The tests use the value 9 and the text Sideways as
        // input the mapper does not know.
        nodetest::PutEnumNames(world, GetParam().mapperKey, kMapperDid, {{1, "AllBits"}, {3, "Equal"}});
        Reports().clear();
        SetPFileReportSink(&CaptureReport);
        node = PFileNode::Create();
        node->SetText(RefString("Operator"));
        field = OwnField(*GetParam().description(), "Operator");
    }
    ~OperatorFieldText() override
    {
        node->Release();
        SetPFileReportSink(nullptr);
    }

    // Builds the shape the reader takes, a node with one child that holds the value's text.
    // Clearing first removes the child of an earlier read, so a test can call this repeatedly.
    bool Read(const char* text, std::uint32_t& value)
    {
        node->Clear();
        node->CreateChild()->SetText(RefString(text));
        return field->GetNodeReader()(nullptr, &value, node, nullptr, nullptr);
    }

    proptest::PropertyTestWorld world;
    PFileNode* node = nullptr;
    const ReflectedField* field = nullptr;
};

TEST_P(OperatorFieldText, readsTheMappersNamesAndNumbersWithAWarning)
{
    ASSERT_NE(field, nullptr);
    std::uint32_t value = 0;
    ASSERT_TRUE(Read("AllBits", value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(Reports().empty());
    // A plain number still reads, but adds exactly one report. The list was empty until here
    // because the name read cleanly.
    ASSERT_TRUE(Read("3", value));
    EXPECT_EQ(value, 3u);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find("was stored on disk as a NUMBER"), std::string::npos) << Reports()[0];
    EXPECT_FALSE(Read("Sideways", value));
    // A failed read leaves the caller's value alone, so it is still the 3 of the read before.
    EXPECT_EQ(value, 3u);
}

TEST_P(OperatorFieldText, writesTheNameAndNothingForAnUnnamedOperator)
{
    ASSERT_NE(field, nullptr);
    const std::uint32_t equal = 3, unnamed = 9;
    ASSERT_TRUE(field->GetNodeWriter()(nullptr, &equal, node));
    ASSERT_EQ(node->GetChildCount(), 1u);
    RefString text;
    node->GetChild(0)->GetText(text);
    EXPECT_STREQ(text.CStr(), "Equal");
    node->Clear();
    // 9 has no name in the mapper. The writer then answers false and adds no child, and does not
    // fall back to writing the number.
    EXPECT_FALSE(field->GetNodeWriter()(nullptr, &unnamed, node));
    EXPECT_EQ(node->GetChildCount(), 0u);
}

// Both tests run for each of the three owners, and each owner has its own mapper key. The last
// argument names the cases after the owner, so owner texts must stay unique and alphanumeric, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Owners, OperatorFieldText,
    testing::Values(OperatorField{"WhenPort", &WhenScriptNodePort::GetClassDescription, 14},
                    OperatorField{"Math", &MathScriptNode::GetDescription, 111},
                    OperatorField{"SwitchValuePort", &SwitchScriptValuePort::GetClassDescription, 58}),
    [](const testing::TestParamInfo<OperatorField>& info) { return std::string(info.param.owner); });

} // namespace operator_field_text_test
