/*
 * Binds PropertyValidator to plain objects through hand-built ReflectedClass descriptions and
 * moves property values in both directions. Every description is a function-local static, filled
 * on first use and shared for the rest of the run, while the fixture makes a fresh Sample for each
 * test. Mark gives a field its property id, type and bound flag, and the tests expect the
 * validator to act on fields carrying that flag. Apply calls are checked by reading the object's
 * members, export calls by reading the resulting values.
 */
#include "engine/shared/entity/desc/PropertyValidator.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

using namespace proptest;

// Holds the one member that Sample inherits, so reaching it through a Sample needs the base link
// made in SampleClass. The value 5 is what the refusal tests look for as proof that nothing was
// written.
struct SampleBase {
    std::int32_t count = 5;
};

// A configured object: a base part, fields reached by address, and one field behind a
// getter and a bool-returning setter.
struct Sample : SampleBase {
    // The export tests expect these starting values ("start", 1.5, false, the tint and 7), so a
    // change here needs the same change there.
    RefString name{"start"};
    float speed = 1.5f;
    bool visible = false;
    Color tint{0.1f, 0.2f, 0.3f, 0.4f};
    std::uint32_t file = 7;
    std::int32_t unbound = 0;
    // Lets a test make SetFile refuse, to tell a setter's refusal from a wrong id or type.
    bool acceptFile = true;

    std::uint32_t GetFile() const { return file; }
    // A refusal leaves file as it was, and its false is what the apply call is expected to return.
    bool SetFile(std::uint32_t value)
    {
        if (!acceptFile) return false;
        file = value;
        return true;
    }
};

// The property type travels as a plain number in the auxiliary value. The flag matters as much as
// the id: the field for kHealth gets an id without it, and the tests expect that field to be
// skipped.
void Mark(ReflectedField& field, PropertyID id, PropertyType type)
{
    field.SetId(id);
    field.SetAuxValue(static_cast<std::uint32_t>(type));
    field.SetFlags(PropertyValidator::kFlagBound);
}

ReflectedClass* BaseClass()
{
    static ReflectedClass description;
    // The fixture asks for the description once per test. Without this check each request would go
    // through NewField again on a description that is already finalized.
    if (!description.IsFinalized()) {
        description.SetName(RefString("SampleBase"));
        ReflectedField* count = description.NewField();
        BindMemberAddress(*count, &SampleBase::count);
        Mark(*count, kCount, PropertyType::Int);
        description.Finalize();
    }
    return &description;
}

const ReflectedClass* SampleClass()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        description.SetName(RefString("Sample"));
        // Passes the function itself, not its result, together with the offset of the SampleBase
        // part inside Sample. That offset is what turns a Sample address into the address count is
        // bound against.
        description.AddBase(&BaseClass, ReflectBaseOffset<Sample, SampleBase>());
        ReflectedField* f = description.NewField();
        BindMemberAddress(*f, &Sample::name);
        Mark(*f, kName, PropertyType::String);
        f = description.NewField();
        BindMemberAddress(*f, &Sample::speed);
        Mark(*f, kSpeed, PropertyType::Float);
        f = description.NewField();
        BindMemberAddress(*f, &Sample::visible);
        Mark(*f, kVisible, PropertyType::Bool);
        f = description.NewField();
        BindMemberAddress(*f, &Sample::tint);
        Mark(*f, kTint, PropertyType::Color);
        // This field has no member address: reads go through GetFile and writes through SetFile.
        // The accessors are bound as signed 32-bit although the property is unsigned; the value
        // used below, 0x19000001, is under 2^31 and so is the same number in both.
        f = description.NewField();
        BindGetter<std::int32_t>(*f, &Sample::GetFile);
        BindSetter<std::int32_t>(*f, &Sample::SetFile, 1);
        Mark(*f, kFile, PropertyType::UInt32);
        f = description.NewField();
        BindMemberAddress(*f, &Sample::unbound);
        f->SetId(kHealth); // an id, but not bound to a property
        description.Finalize();
    }
    return &description;
}

class PropertyValidatorTest : public testing::Test {
protected:
    // The members are built in declaration order before this body runs, so sample already exists
    // when its address is bound. Destruction goes the other way: the validator goes first and the
    // world last.
    PropertyValidatorTest() { validator.Bind(&sample, SampleClass()); }

    PropertyTestWorld world;
    Sample sample;
    PropertyValidator validator;
};

PropertyValue FloatValueProperty(PropertyID id, float number)
{
    PropertyValue value(id);
    value.SetFloat(number);
    return value;
}

// Six of the seven values have a field and kMode has none. The call must return false and still
// store the other six, so one unknown id neither stops the batch nor undoes it.
TEST_F(PropertyValidatorTest, applyPropertiesShouldStoreEveryBoundValueAndFailForAnUnboundId)
{
    PropertyCollection values;
    values.Insert(kName, TextProperty(kName, "grass"));
    values.Insert(kCount, IntValue(kCount, 42));
    values.Insert(kSpeed, FloatValueProperty(kSpeed, 2.25f));
    values.Insert(kVisible, InlineValue(kVisible, 1));
    values.Insert(kFile, InlineValue(kFile, 0x19000001));
    values.Insert(kMode, InlineValue(kMode, 2)); // no field binds it
    PropertyValue tint(kTint);
    // A colour is held in the value's payload, so there must be a payload of its own before
    // SetColor can write through it.
    ASSERT_NE(tint.MakePayloadUnique(), nullptr);
    tint.MakePayloadUnique()->SetColor(Color(1.0f, 0.5f, 0.25f, 0.0f));
    values.Insert(kTint, tint);

    EXPECT_FALSE(validator.ApplyProperties(values));

    EXPECT_STREQ(sample.name.CStr(), "grass");
    EXPECT_EQ(sample.count, 42);
    EXPECT_FLOAT_EQ(sample.speed, 2.25f);
    EXPECT_TRUE(sample.visible);
    EXPECT_EQ(sample.file, 0x19000001u);
    EXPECT_EQ(sample.tint, Color(1.0f, 0.5f, 0.25f, 0.0f));
}

// With nothing to apply, nothing can fail. Only a bound validator answers true here; the unbound
// one further down returns false for an empty collection too.
TEST_F(PropertyValidatorTest, applyPropertiesOfAnEmptyCollectionShouldSucceed)
{
    EXPECT_TRUE(validator.ApplyProperties(PropertyCollection()));
}

TEST_F(PropertyValidatorTest, aValueOfAnotherTypeShouldLeaveTheFieldUnchanged)
{
    // An integer field bound to a property whose values are floats.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        ReflectedField* f = description.NewField();
        BindMemberAddress(*f, &SampleBase::count);
        Mark(*f, kSpeed, PropertyType::Int);
        description.Finalize();
    }
    SampleBase target;
    PropertyValidator mismatched;
    mismatched.Bind(&target, &description);
    // The value holds the float 9.0 and the field is marked Int. The mismatch must be refused, not
    // converted, so count stays 5 and does not become 9.
    EXPECT_FALSE(mismatched.ApplyProperty(FloatValueProperty(kSpeed, 9.0f)));
    EXPECT_EQ(target.count, 5);
}

// The same value 99 is applied twice and only acceptFile differs, so the first failure can come
// from nothing but the setter.
TEST_F(PropertyValidatorTest, aFalseAnswerOfABoolSetterShouldBeTheResult)
{
    sample.acceptFile = false;
    EXPECT_FALSE(validator.ApplyProperty(InlineValue(kFile, 99)));
    EXPECT_EQ(sample.file, 7u);
    sample.acceptFile = true;
    EXPECT_TRUE(validator.ApplyProperty(InlineValue(kFile, 99)));
    EXPECT_EQ(sample.file, 99u);
}

TEST_F(PropertyValidatorTest, exportPropertiesShouldKeepValuesAlreadyPresent)
{
    PropertyCollection out;
    // The sample's own count is 5, so finding -1 afterwards shows that export skips an id the
    // collection already has.
    out.Insert(kCount, IntValue(kCount, -1));
    ASSERT_TRUE(validator.ExportProperties(out));

    EXPECT_EQ(out.Count(), 6u); // five own bound fields and the base's
    std::int32_t count = 0;
    EXPECT_TRUE(out.GetInt(kCount, count));
    EXPECT_EQ(count, -1);
    PropertyValue name;
    ASSERT_TRUE(out.Get(kName, name));
    RefString text;
    ASSERT_NE(name.GetPayload(), nullptr);
    EXPECT_TRUE(name.GetPayload()->GetString(text));
    EXPECT_STREQ(text.CStr(), "start");
    std::uint32_t file = 0;
    EXPECT_TRUE(out.GetUInt(kFile, file));
    EXPECT_EQ(file, 7u);
    // Starts as the opposite of the expected result, so a read that wrote nothing would show up.
    bool visible = true;
    EXPECT_TRUE(out.GetBool(kVisible, visible));
    EXPECT_FALSE(visible);
    EXPECT_FALSE(out.Contains(kHealth));
}

TEST_F(PropertyValidatorTest, exportPropertyShouldReadOneFieldAndFailForAnUnknownId)
{
    PropertyValue speed;
    ASSERT_TRUE(validator.ExportProperty(kSpeed, speed));
    float number = 0.0f;
    EXPECT_TRUE(speed.GetFloat(number));
    EXPECT_FLOAT_EQ(number, 1.5f);

    PropertyValue tint;
    ASSERT_TRUE(validator.ExportProperty(kTint, tint));
    Color color;
    ASSERT_NE(tint.GetPayload(), nullptr);
    EXPECT_TRUE(tint.GetPayload()->GetColor(color));
    EXPECT_EQ(color, Color(0.1f, 0.2f, 0.3f, 0.4f));

    PropertyValue none;
    // Two different misses: no field has the id kMode, while kHealth has a field that lacks the
    // bound flag.
    EXPECT_FALSE(validator.ExportProperty(kMode, none));
    EXPECT_FALSE(validator.ExportProperty(kHealth, none));
}

TEST_F(PropertyValidatorTest, collectPropertyIDsShouldNameEveryBoundFieldWithTheBases)
{
    PropertyIDMap ids;
    ASSERT_TRUE(validator.CollectPropertyIDs(ids));
    // Six distinct ids are looked up below, so together with this count the set must hold exactly
    // those and no others.
    EXPECT_EQ(ids.Count(), 6u);
    for (PropertyID id : {kName, kSpeed, kVisible, kTint, kFile, kCount}) EXPECT_TRUE(ids.Contains(id)) << id;
    EXPECT_FALSE(ids.Contains(kHealth));
}

TEST_F(PropertyValidatorTest, anUnboundValidatorShouldRefuseEveryOperation)
{
    PropertyValidator unbound;
    PropertyCollection values;
    PropertyIDMap ids;
    PropertyValue out;
    EXPECT_FALSE(unbound.ApplyProperties(values));
    EXPECT_FALSE(unbound.ApplyProperty(IntValue(kCount, 1)));
    EXPECT_FALSE(unbound.CollectPropertyIDs(ids));
    EXPECT_FALSE(unbound.ExportProperties(values));
    EXPECT_FALSE(unbound.ExportProperty(kCount, out));

    // An object without a description counts as unbound as well: the call is refused and the
    // object keeps its 5.
    PropertyValidator halfBound;
    halfBound.Bind(&sample, nullptr);
    EXPECT_FALSE(halfBound.ApplyProperty(IntValue(kCount, 1)));
    EXPECT_EQ(sample.count, 5);
}

TEST_F(PropertyValidatorTest, aVectorReachedByAddressShouldMoveOnlyItsOwnTwelveBytes)
{
    // The vector is the last member, so a 16-byte copy would run past the object.
    struct Placed {
        Vec3 offset{1.0f, 2.0f, 3.0f};
    };
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        ReflectedField* f = description.NewField();
        BindMemberAddress(*f, &Placed::offset);
        Mark(*f, kOffset, PropertyType::Vector3);
        description.Finalize();
    }
    // Three floats of 4 bytes make up the whole heap block, so a longer copy would leave the
    // allocation and not merely hit a neighbouring member.
    auto placed = std::make_unique<Placed>();
    PropertyValidator bound;
    bound.Bind(placed.get(), &description);

    PropertyValue out;
    ASSERT_TRUE(bound.ExportProperty(kOffset, out));
    Vec3 vector;
    ASSERT_NE(out.GetPayload(), nullptr);
    EXPECT_TRUE(out.GetPayload()->GetVector3(vector));
    EXPECT_EQ(vector, Vec3(1.0f, 2.0f, 3.0f));

    // Reuses the exported value for the way back, taking a payload of its own before changing it.
    out.MakePayloadUnique()->SetVector3(Vec3(4.0f, 5.0f, 6.0f));
    EXPECT_TRUE(bound.ApplyProperty(out));
    EXPECT_EQ(placed->offset, Vec3(4.0f, 5.0f, 6.0f));
}

// Objects configured with a text reference, a place and a waveform: the three values that
// are objects of their own move through the validator in both directions.
struct PlacedConfig {
    StringInfo label;
    Position where;
    Waveform wave;
};

const ReflectedClass* PlacedClass()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        description.SetName(RefString("PlacedConfig"));
        ReflectedField* f = description.NewField();
        BindMemberAddress(*f, &PlacedConfig::label);
        Mark(*f, kLabel, PropertyType::StringInfo);
        f = description.NewField();
        BindMemberAddress(*f, &PlacedConfig::where);
        Mark(*f, kWhere, PropertyType::Position);
        f = description.NewField();
        BindMemberAddress(*f, &PlacedConfig::wave);
        Mark(*f, kWave, PropertyType::Waveform);
        description.Finalize();
    }
    return &description;
}

// This test has no fixture, so it makes its own world, declared first so that it outlives the
// objects below.
TEST(PropertyValidatorObjects, aTextReferenceAPlaceAndAWaveformAreAppliedAndExported)
{
    PropertyTestWorld world;
    PlacedConfig placed;
    PropertyValidator validator;
    validator.Bind(&placed, PlacedClass());

    StringInfo label;
    label.SetToken(0x1234);
    PropertyValue labelValue(kLabel);
    ASSERT_TRUE(labelValue.SetStringInfo(label));
    Position where;
    ASSERT_TRUE(where.SetOutside(1, 2, 3, 0));
    where.frame.origin = Vec3(4.0f, 5.0f, 6.0f);
    PropertyValue whereValue(kWhere);
    ASSERT_TRUE(whereValue.SetPosition(where));
    Waveform wave;
    wave.Set(Waveform::Sine, 2.0f, 1.0f, 0.0f, 1.0f);
    PropertyValue waveValue(kWave);
    ASSERT_TRUE(waveValue.SetWaveform(wave));

    EXPECT_TRUE(validator.ApplyProperty(labelValue));
    EXPECT_TRUE(validator.ApplyProperty(whereValue));
    EXPECT_TRUE(validator.ApplyProperty(waveValue));
    EXPECT_EQ(placed.label.GetToken(), 0x1234u);
    EXPECT_TRUE(placed.where == where);
    // The waveforms are compared by their text, so the check covers what ToString writes.
    RefString waveText, placedText;
    wave.ToString(waveText);
    placed.wave.ToString(placedText);
    EXPECT_EQ(placedText, waveText);

    // One value receives all three exports in turn, so each must replace the type and content left
    // by the one before.
    PropertyValue out;
    ASSERT_TRUE(validator.ExportProperty(kLabel, out));
    StringInfo labelBack;
    ASSERT_TRUE(out.GetStringInfo(labelBack));
    EXPECT_EQ(labelBack.GetToken(), 0x1234u);
    ASSERT_TRUE(validator.ExportProperty(kWhere, out));
    Position whereBack;
    ASSERT_TRUE(out.GetPosition(whereBack));
    EXPECT_TRUE(whereBack == where);
    ASSERT_TRUE(validator.ExportProperty(kWave, out));
    EXPECT_EQ(out.GetType(), PropertyType::Waveform);
}

} // namespace
