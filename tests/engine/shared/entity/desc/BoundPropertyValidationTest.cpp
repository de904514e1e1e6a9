// Validation of bound fields against their property definitions: empty enumerations,
// property names and data files, values outside the declared range, and the exact lines.
#include "engine/shared/entity/desc/BoundPropertyValidation.h"

#include <bit>
#include <string>

#include <gtest/gtest.h>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace bound_property_validation_test {

using namespace proptest;

// The defaults pass every check, so a test sees lines only for the fields it spoils itself.
struct Checked {
    std::uint32_t mode = 1;
    std::uint32_t target = 1;
    std::uint32_t file = 0x0A000001;
    float speed = 0.5f;
    std::int32_t count = 0;
    std::uint32_t quiet = 0; // an enumeration left out of the emptiness check
};

// Adds a field carrying what the validator reads: the property id, the property type in the
// auxiliary value, and the bound flag. The field belongs to the description; the caller still has
// to tie it to a member with BindMemberAddress.
ReflectedField* Bind(ReflectedClass& description, PropertyID id, PropertyType type, std::uint32_t extraFlags = 0)
{
    ReflectedField* field = description.NewField();
    field->SetId(id);
    field->SetAuxValue(static_cast<std::uint32_t>(type));
    field->SetFlags(PropertyValidator::kFlagBound | extraFlags);
    return field;
}

const ReflectedClass* CheckedClass()
{
    static ReflectedClass description;
    // The description is static and shared by all tests, so the fields are added on the first call
    // only; a second pass would bind each of them twice.
    if (!description.IsFinalized()) {
        description.SetName(RefString("Checked"));
        BindMemberAddress(*Bind(description, kMode, PropertyType::Enum), &Checked::mode);
        BindMemberAddress(*Bind(description, kTarget, PropertyType::PropertyName), &Checked::target);
        BindMemberAddress(*Bind(description, kFile, PropertyType::UInt32), &Checked::file);
        BindMemberAddress(*Bind(description, kSpeed, PropertyType::Float), &Checked::speed);
        BindMemberAddress(*Bind(description, kCount, PropertyType::Int), &Checked::count);
        // Same type as mode, but the extra flag exempts it, so its value 0 gives no line.
        BindMemberAddress(*Bind(description, kState, PropertyType::Enum, PropertyValidator::kFlagUnchecked),
                          &Checked::quiet);
        description.Finalize();
    }
    return &description;
}

const ReflectedClass* UnboundClass()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        description.SetName(RefString("Unbound"));
        // The member address is set, but neither a property id nor the bound flag, so validation
        // passes over the field.
        BindMemberAddress(*description.NewField(), &Checked::mode);
        description.Finalize();
    }
    return &description;
}

class BoundPropertyValidationTest : public testing::Test {
protected:
    void SetUp() override
    {
        PropertyDefinition* speed = MasterProperty::Get()->FindDefinition(kSpeed);
        // Limits are stored as 32-bit words, so a float limit goes in as its bit pattern: 1.0f
        // becomes 0x3F800000. A plain conversion would store the integer 1, which read as a float
        // is almost zero.
        speed->SetMinimum(std::bit_cast<std::uint32_t>(0.0f));
        speed->SetMaximum(std::bit_cast<std::uint32_t>(1.0f));
        // An integer limit is stored as it is. No minimum is set here, which is why -5 passes
        // below.
        MasterProperty::Get()->FindDefinition(kCount)->SetMaximum(10);
    }
    std::vector<std::string> Check(Checked& object)
    {
        Buffer<RefString> lines;
        const bool reported = ValidateBoundProperties(CheckedClass(), &object, lines, RefString("Gate"));
        std::vector<std::string> out;
        for (const RefString& line : lines)
            out.push_back(line.CStr());
        // Checked on each call: the return value is true exactly when at least one line was added.
        EXPECT_EQ(reported, !out.empty());
        return out;
    }
    // Looks the name up through MasterProperty, so the expected lines follow the definitions in
    // the test world.
    static std::string Name(PropertyID id)
    {
        RefString name;
        MasterProperty::GetPropertyName(id, name);
        return name.CStr();
    }

    // As a member it is constructed before SetUp runs, which already looks up definitions.
    PropertyTestWorld world;
};

TEST_F(BoundPropertyValidationTest, aFilledObjectPassesAndBoundsAreValid)
{
    Checked object;
    object.speed = 1.0f;
    object.count = -5; // only the maximum applies
    // quiet holds 0 but is left out of the emptiness check.
    EXPECT_TRUE(Check(object).empty());
    // 10 is the maximum itself, and speed has now been tried at both 1.0 and 0.0: limits are
    // inclusive.
    object.count = 10;
    object.speed = 0.0f;
    EXPECT_TRUE(Check(object).empty());
}

TEST_F(BoundPropertyValidationTest, eachEmptyOrOutOfRangeFieldGivesExactlyOneLine)
{
    Checked object;
    object.mode = 0;
    object.target = 0;
    object.file = 0;
    object.speed = 1.5f;
    object.count = 11;
    // The lines come in the order in which CheckedClass binds the fields. Floats print with six
    // decimals, and 11 is the first integer past the maximum of 10.
    EXPECT_EQ(Check(object), (std::vector<std::string>{
                                 "   ... [Gate] [" + Name(kMode) + "] valid enum required.",
                                 "   ... [Gate] [" + Name(kTarget) + "] valid property name required.",
                                 "   ... [Gate] [" + Name(kFile) + "] valid DataFile required.",
                                 "   ... [Gate] [" + Name(kSpeed) + "] 1.500000 is not a valid value.",
                                 "   ... [Gate] [" + Name(kCount) + "] 11 is not a valid value.",
                             }));
}

TEST_F(BoundPropertyValidationTest, nothingIsReportedWithoutObjectTableOrBoundFields)
{
    Checked object;
    object.mode = 0;
    Buffer<RefString> lines;
    // mode is 0 and would give a line for a bound field, so an empty result here comes from the
    // null object and, in the next call, from the unbound description.
    EXPECT_FALSE(ValidateBoundProperties(CheckedClass(), nullptr, lines, RefString("Gate")));
    EXPECT_FALSE(ValidateBoundProperties(UnboundClass(), &object, lines, RefString("Gate")));
    EXPECT_EQ(lines.Count(), 0u);
    // Without a name the field is skipped.
    MasterProperty::Get()->RemoveDefinition(kMode);
    // mode is still 0; with its definition removed, the line about a required enum disappears too.
    EXPECT_TRUE(Check(object).empty());
}

} // namespace bound_property_validation_test
