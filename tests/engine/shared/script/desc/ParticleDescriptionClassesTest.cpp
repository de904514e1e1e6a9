/*
 * Checks the particle description classes through their reflected fields: the field tables, the
 * stored bytes, the properties found by id, copying and the text form. Populated supplies one rich
 * description, WriteSystem turns it into bytes and Fnv1a condenses those into one number to
 * compare. The property tests find a field with FieldWithId and then read or set it on a live
 * object, so they also cover getters and setters that are not part of the stored form. The text
 * tests use the node tree and the collected reports of the shared script text fixture.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTextFixture.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/desc/ParticleDescriptions.h"
#include "engine/shared/script/desc/ScriptFieldTable.h"

namespace particle_classes_test {

using Bytes = std::vector<std::uint8_t>;

// Serialize takes the material word by reference because the same call also reads it back. Here it
// works on the by-value parameter, so the caller's number is untouched. A write error is reported,
// but the bytes are still returned.
Bytes WriteSystem(PSDesc& desc, std::uint32_t material)
{
    MemoryArchive out;
    out.InitForWrite();
    desc.Serialize(out, material);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Each byte is mixed in by xor before the multiplication, so the order of the bytes matters. The
// unsigned product wraps at 64 bits, which the hash relies on.
std::uint64_t Fnv1a(const Bytes& bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::uint8_t b : bytes)
        hash = (hash ^ b) * 0x100000001B3ull;
    return hash;
}

// A description that sets a field of every kind away from its default.
PSDesc Populated()
{
    // The stored-form test pins the size and hash of exactly these values. Changing, adding or
    // removing one here changes both expected numbers.
    PSDesc desc;
    desc.SetTimeStep(0.033f);
    desc.FastForward = 1.5f;
    desc.WorldSpace = true;
    desc.DrawReflection = true;
    desc.StartFade = 12.0f;
    desc.ScaleType = 2;
    desc.HasValidBoundingBox = true;
    desc.BoundingBoxMin = Vec3{-1.0f, -2.0f, -3.0f};
    desc.BoundingBoxMax = Vec3{1.0f, 2.0f, 3.0f};
    desc.SortingPriority = -4;
    desc.CanBeShared = true;
    desc.Material = 0x36000012u;
    // The two emitters differ only in shape, 2 and 3, and in name, so a swap of their order would
    // change the bytes.
    for (int i = 0; i < 2; ++i) {
        PEmitterDesc emitter;
        emitter.Shape = 2 + i;
        emitter.BirthRate = 0.2f;
        emitter.EmissionLimit = 40.0f;
        emitter.BlastCount = 4.0f;
        emitter.Velocity = Waveform::WaveformConstant(3.0f);
        emitter.Direction[1] = Waveform::WaveformConstant(0.5f);
        emitter.Constraints = {0, 1, 1};
        emitter.FramesPerSec = 12;
        emitter.Name = RefString(i == 0 ? "smoke" : "sparks");
        PEKeyframeDesc key;
        key.Time = 0.5f;
        key.Flags = 0x10E;
        key.Color = Color{1.0f, 0.0f, 0.0f, 1.0f};
        key.ControllerType = 1;
        key.Points = {Vec3{0.0f, 1.0f, 2.0f}, Vec3{3.0f, 4.0f, 5.0f}};
        key.Position[2] = Waveform::WaveformConstant(1.0f);
        emitter.Keyframes.push_back(key);
        // A default keyframe follows the filled one, so the data holds both a keyframe with points
        // and one left as constructed.
        emitter.Keyframes.push_back(PEKeyframeDesc{});
        desc.Emitters.push_back(emitter);
    }
    return desc;
}

// An id counts only on a field that has kFlagIndexed set. The scan covers the fields of the class
// itself, not those of a base, and gives null when nothing matches, so callers assert the result
// before using it.
const ReflectedField* FieldWithId(const ReflectedClass* description, std::uint32_t id)
{
    for (std::uint32_t i = 0; i < description->GetFieldCount(); ++i) {
        const ReflectedField* field = description->GetField(i);
        if ((field->GetFlags() & ReflectedField::kFlagIndexed) != 0 && field->GetId() == id) return field;
    }
    return nullptr;
}

// After ReadValue, source.address may point into the object itself or at local, depending on how
// the field is reached. Returning a copy of the value keeps the result usable once local is gone.
// T has to be the type the field delivers, since the address is untyped.
template <class T> T PropertyValue(void* object, const ReflectedField& field)
{
    T local{};
    reflect_detail::ValueSource source;
    EXPECT_TRUE(reflect_detail::ReadValue(object, field, local, source));
    return *static_cast<T*>(source.address);
}

TEST(ParticleDescriptionClasses, eachDescriptionListsExactlyItsTableRows)
{
    EXPECT_EQ(CheckDescriptionAgainstTable(*PEKeyframeDesc::GetClassDescription()), "");
    EXPECT_EQ(CheckDescriptionAgainstTable(*PEmitterDesc::GetClassDescription()), "");
    EXPECT_EQ(CheckDescriptionAgainstTable(*PSDesc::GetClassDescription()), "");
    EXPECT_STREQ(PSDesc::GetClassDescription()->GetText().CStr(), "PSDesc");
    EXPECT_STREQ(PEmitterDesc::GetClassDescription()->GetText().CStr(), "");
}

// The bytes of this description as the stored form has always written them (data files and
// saved script state hold them).
TEST(ParticleDescriptionClasses, theStoredFormIsTheDescriptionWalkAndUnchanged)
{
    // The size and the hash pin the written form. The read further down proves that the form is
    // also understood: writing the result again must give the same bytes, which covers the stored
    // fields without naming them one by one.
    PSDesc desc = Populated();
    const Bytes bytes = WriteSystem(desc, 0x36000012u);
    EXPECT_EQ(bytes.size(), 984u);
    EXPECT_EQ(Fnv1a(bytes), 0x5E80B023F36FB81Eull);

    PSDesc read;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    std::uint32_t material = 0;
    read.Serialize(in, material);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(material, 0x36000012u);
    EXPECT_EQ(WriteSystem(read, material), bytes);
}

// The rate is the reciprocal of the step: 1 / 0.033 is about 30.3, and setting 4 stores 0.25. Zero
// has no reciprocal, so the setter refuses it and the step stays at 0.25.
TEST(ParticleDescriptionClasses, theStepRatePropertyFollowsTheTimeStepUnchecked)
{
    const ReflectedClass* description = PSDesc::GetClassDescription();
    const ReflectedField* rate = FieldWithId(description, 681);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetFlags() & ReflectedField::kFlagAccessors, 0u) << "a property only, never stored";
    PSDesc desc;
    ASSERT_TRUE(desc.SetTimeStep(0.033f));
    float value = 0.0f;
    reflect_detail::ValueSource source;
    // The rate is computed and has no member of its own, so the result lands in the local value.
    ASSERT_TRUE(reflect_detail::ReadValue(&desc, *rate, value, source));
    EXPECT_NEAR(value, 30.3f, 0.01f);
    float four = 4.0f;
    EXPECT_TRUE(reflect_detail::CallMethod(&desc, *rate, four));
    EXPECT_FLOAT_EQ(desc.TimeStep, 0.25f);
    float zero = 0.0f;
    EXPECT_FALSE(reflect_detail::CallMethod(&desc, *rate, zero));
    EXPECT_FLOAT_EQ(desc.TimeStep, 0.25f);
}

TEST(ParticleDescriptionClasses, componentPropertiesReachOneWaveformOrFlagOfTheirVector)
{
    const ReflectedClass* description = PEmitterDesc::GetClassDescription();
    PEmitterDesc emitter;
    const ReflectedField* z = FieldWithId(description, 1383); // Direction z
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(PropertyValue<Waveform>(&emitter, *z).ValueAt(0.0f), 1.0f);
    reflect_detail::ValueSource source;
    Waveform local;
    // For this field the address leads to the emitter's own waveform and not to a copy. Assigning
    // through it changes Direction[2], while its neighbour Direction[1] stays 0.
    ASSERT_TRUE(reflect_detail::ReadValue(&emitter, *z, local, source));
    *static_cast<Waveform*>(source.address) = Waveform::WaveformConstant(7.0f);
    EXPECT_EQ(emitter.Direction[2].ValueAt(0.0f), 7.0f);
    EXPECT_EQ(emitter.Direction[1].ValueAt(0.0f), 0.0f);
    const ReflectedField* second = FieldWithId(description, 523); // the second constraint flag
    ASSERT_NE(second, nullptr);
    // Only the middle flag is set, so reading a 1 shows that the property picks the right element
    // of the three.
    emitter.Constraints = {0, 1, 0};
    EXPECT_EQ(PropertyValue<std::uint8_t>(&emitter, *second), 1u);
    const ReflectedField* limit = FieldWithId(description, 601);
    ASSERT_NE(limit, nullptr);
    emitter.EmissionLimit = 25.0f;
    std::int32_t count = 0;
    // The limit is stored as a float but the property delivers an integer, so 25.0 arrives as 25
    // in the local variable.
    ASSERT_TRUE(reflect_detail::ReadValue(&emitter, *limit, count, source));
    EXPECT_EQ(count, 25);
    const ReflectedField* reciprocal = FieldWithId(description, 44);
    ASSERT_NE(reciprocal, nullptr);
    float twenty = 20.0f;
    // The property takes the reciprocal of the stored rate: 20 becomes 1 / 20 = 0.05.
    EXPECT_TRUE(reflect_detail::CallMethod(&emitter, *reciprocal, twenty));
    EXPECT_FLOAT_EQ(emitter.BirthRate, 0.05f);
}

// The lists inside the emitter have to come along: two keyframes, with the two points of the
// first. The last check makes sure that copying did not empty the source.
TEST(ParticleDescriptionClasses, anEmitterCopiesByDescriptionWithItsKeyframes)
{
    PSDesc source = Populated();
    PEmitterDesc target;
    ASSERT_TRUE(CopyByDescription(&source.Emitters[0], &target, PEmitterDesc::GetClassDescription()));
    ASSERT_EQ(target.Keyframes.size(), 2u);
    EXPECT_EQ(target.Keyframes[0].Points.size(), 2u);
    EXPECT_EQ(target.Keyframes[0].Flags, 0x10Eu);
    EXPECT_TRUE(target.Name == RefString("smoke"));
    EXPECT_EQ(target.Constraints, (std::array<std::uint8_t, 3>{0, 1, 1}));
    EXPECT_EQ(source.Emitters[0].Keyframes.size(), 2u);
}

class ParticleDescriptionText : public scripttext::ScriptTextTest {};

TEST_F(ParticleDescriptionText, plainFieldsRoundTripAndListsHaveNoElementText)
{
    PSDesc desc;
    desc.SetTimeStep(0.25f);
    desc.StopFade = 80.0f;
    desc.WorldSpace = false;
    desc.Material = 0x36000012u;
    // The return value reports that something had no text form. The other fields are in the tree
    // nevertheless, as the reads below show.
    EXPECT_FALSE(WriteFieldsToText(&desc, PSDesc::GetClassDescription(), root)) << "the material has no text form";
    PSDesc read;
    ReadFieldsFromText(&read, PSDesc::GetClassDescription(), root);
    EXPECT_FLOAT_EQ(read.TimeStep, 0.25f);
    EXPECT_FLOAT_EQ(read.StopFade, 80.0f);
    EXPECT_FALSE(read.WorldSpace);
    EXPECT_EQ(read.Material, 0u) << "the material has no text form";

    // Two "Emitter" children give two default emitters, each reported.
    PFileNode* text = PFileNode::Create();
    PFileNode* emitters = Add(text, "Emitters");
    Add(emitters, "Emitter");
    // Children are matched by name, so this one in the middle is skipped: three children give two
    // emitters.
    Add(emitters, "Other");
    Add(emitters, "Emitter");
    PFileNode* step = Add(text, "TimeStep");
    // SetTimeStep refuses a step this small, so the default step must still be there after the
    // read.
    Add(step, "0.0001");
    PSDesc fromText;
    // Earlier reads and writes may have left reports behind. Clearing them limits the count below
    // to this one read.
    scripttext::Reports().clear();
    ReadFieldsFromText(&fromText, PSDesc::GetClassDescription(), text);
    EXPECT_EQ(fromText.Emitters.size(), 2u);
    std::uint32_t elementErrors = 0;
    for (const PFileReport& report : scripttext::Reports())
        if (std::string(report.text.CStr()).find("Error parsing element.") != std::string::npos) ++elementErrors;
    EXPECT_EQ(elementErrors, 2u);
    EXPECT_FLOAT_EQ(fromText.TimeStep, PSDesc{}.TimeStep) << "a refused step keeps the old one";
    text->Release();
}

TEST_F(ParticleDescriptionText, keyframePointsReadItemByItem)
{
    PFileNode* text = PFileNode::Create();
    PFileNode* points = Add(text, "Points");
    PFileNode* first = Add(points, "item");
    Add(first, "1");
    Add(first, "2");
    Add(first, "3");
    PFileNode* second = Add(points, "item");
    // An item that cannot be parsed still takes its place in the list as a default point, and it
    // is reported. The third item therefore keeps index 2.
    Add(second, "not a number");
    PFileNode* third = Add(points, "item");
    // A single number fills all the components, so y is 4 as well. This short form is accepted
    // without a report, which leaves the unreadable item as the one error.
    Add(third, "4");
    scripttext::Reports().clear();
    PEKeyframeDesc key;
    ReadFieldsFromText(&key, PEKeyframeDesc::GetClassDescription(), text);
    ASSERT_EQ(key.Points.size(), 3u);
    EXPECT_EQ(key.Points[0].z, 3.0f);
    EXPECT_EQ(key.Points[1].x, 0.0f);
    EXPECT_EQ(key.Points[2].y, 4.0f);
    std::uint32_t elementErrors = 0;
    for (const PFileReport& report : scripttext::Reports())
        if (std::string(report.text.CStr()).find("Error parsing element.") != std::string::npos) ++elementErrors;
    EXPECT_EQ(elementErrors, 1u);

    PFileNode* written = PFileNode::Create();
    // The false result comes from the position. The points do have a text form and must survive
    // the way back, including the one that was replaced by a default.
    EXPECT_FALSE(WriteFieldsToText(&key, PEKeyframeDesc::GetClassDescription(), written))
        << "the position has no text form";
    PEKeyframeDesc back;
    ReadFieldsFromText(&back, PEKeyframeDesc::GetClassDescription(), written);
    ASSERT_EQ(back.Points.size(), 3u);
    EXPECT_EQ(back.Points[0].y, 2.0f);
    written->Release();
    text->Release();
}

} // namespace particle_classes_test
