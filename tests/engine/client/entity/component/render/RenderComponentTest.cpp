// The render component: its tables, creation, property notices, scale rule, attach and detach
// against a recording scene object, the frame update and the world scene's entity object.
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/entity/component/render/VisualModifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyType.h"

namespace {

using namespace rendertest;

// The time the component reads in these tests. SetUp puts it back to 100, and later figures build
// on that: at 130 a component made at 100 is 30 seconds old.
double g_renderNow = 100.0;
double FakeClock()
{
    return g_renderNow;
}

// An entity's model as the scene sees it.
class FakeModel final : public EntityComponentBase, public EntityModelPort {
public:
    // The render component answers 7 and the model 8, so the two can sit side by side on one
    // entity.
    std::uint32_t GetComponentType() override { return 8; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    const Buffer<EntityMeshSetPart>& Parts() const override { return m_parts; }

private:
    GUID m_id{};
    // Stays empty, so the entity has a model but no mesh parts to draw.
    Buffer<EntityMeshSetPart> m_parts;
};

// Builds a render component that belongs to no entity. Render notices are fed in through its
// property listener, and what it tells its scene object is read from the log.
class RenderComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_renderNow = 100.0;
        // The clock goes in before the component is made, because the component remembers its
        // creation time and the phase tests need that to be 100.
        RenderComponent::SetClockForTesting(&FakeClock);
        EntityComponent* made = nullptr;
        EntityConstructionRequest request;
        ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
        render = static_cast<RenderComponent*>(made);
    }
    void TearDown() override
    {
        // A fatal failure in SetUp still runs TearDown, so render may be null here. The component
        // goes before the clock is put back.
        if (render != nullptr) render->Release();
        RenderComponent::SetClockForTesting(nullptr);
    }
    // Plays a property arriving on the entity. The owner argument is null because the listener is
    // driven directly.
    void Notice(const PropertyValue& value) { render->PropertyListener().OnPropertyAdded(nullptr, value); }
    // Plays a property going from one value to another, for rules that depend on both sides of the
    // change.
    void Change(const PropertyValue& before, const PropertyValue& after)
    {
        render->PropertyListener().OnPropertyChanged(nullptr, before, after);
    }

    RenderComponent* render = nullptr;
    // Recording links write into this vector. As a member it outlives the test body, so a link
    // that is still attached when TearDown releases the component does not refer to a dead local.
    std::vector<std::string> log;
};

TEST(RenderComponentTables, lengthsOrderAndEveryFlagRowIsRoutedOrDeclared)
{
    // The four end values pin where each table starts and stops. The sets below drop duplicates,
    // so their sizes of 47 and 46 count distinct ids.
    EXPECT_EQ(827u, kRenderRoutedPropertyIds.front());
    EXPECT_EQ(1958u, kRenderRoutedPropertyIds.back());
    EXPECT_EQ(827u, kRenderDeclaredPropertyIds.front());
    EXPECT_EQ(1359u, kRenderDeclaredPropertyIds.back());
    EXPECT_EQ(47u, std::set<PropertyID>(kRenderRoutedPropertyIds.begin(), kRenderRoutedPropertyIds.end()).size());
    EXPECT_EQ(46u, std::set<PropertyID>(kRenderDeclaredPropertyIds.begin(), kRenderDeclaredPropertyIds.end()).size());
    const std::set<PropertyID> routed(kRenderRoutedPropertyIds.begin(), kRenderRoutedPropertyIds.end());
    const std::set<PropertyID> declared(kRenderDeclaredPropertyIds.begin(), kRenderDeclaredPropertyIds.end());
    std::set<std::uint32_t> bits;
    for (const RenderFlagRow& row : kRenderFlagRows) {
        EXPECT_TRUE(routed.count(row.id) != 0 || declared.count(row.id) != 0) << row.id;
        // insert reports false for a value already present, so two rows sharing one bit would fail
        // here. With a shared bit, one property would overwrite the other's state.
        EXPECT_TRUE(bits.insert(row.bit).second) << row.id;
    }
    PropertyIDSet set;
    // The set filled at run time must have as many ids as the declared table has distinct ones. An
    // id added to just one of the two shows up as a different count.
    RenderComponent::DeclareProperties(set);
    EXPECT_EQ(46u, set.Count());
}

TEST_F(RenderComponentTest, answersItsInterfacesAndTheFactoryRefusesAggregationAndNull)
{
    EXPECT_EQ(7u, render->GetComponentType());
    EXPECT_EQ(RenderComponent::ClassId, *render->GetClassID());
    // Each of these ids must lead to the same address, the component's EntityComponent base. A
    // successful query adds a reference, which the Release in the loop gives back.
    const GUID ids[] = {RenderComponent::InterfaceId, EntityComponent::InterfaceId, SerializableObject::InterfaceId,
                        IID_Base};
    for (const GUID& id : ids) {
        void* out = nullptr;
        ASSERT_EQ(S_OK, render->QueryInterface(id, &out));
        EXPECT_EQ(static_cast<EntityComponent*>(render), out);
        render->Release();
    }
    // The pointer starts as a non-null dummy so that the null check below proves the failed query
    // wrote to it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, render->QueryInterface(PhysicsComponent::ClassId, &out));
    EXPECT_EQ(nullptr, out);

    ServiceRegistry::ResetForTesting();
    RegisterClassFactoryOnce<RenderComponent>(RenderComponent::ClassId);
    void* found = nullptr;
    ASSERT_EQ(S_OK, ServiceRegistry::Get()->LookupInterface(RenderComponent::ClassId, IID_ClassFactory, &found));
    auto* factory = static_cast<IClassFactory*>(found);
    void* aggregated = reinterpret_cast<void*>(1);
    // Any non-null outer object asks for aggregation, so the factory passes itself as a convenient
    // one. The refusal comes back as an error code, not as a plain object.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory, EntityComponent::InterfaceId, &aggregated));
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, EntityComponent::InterfaceId, nullptr));
    void* made = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, RenderComponent::InterfaceId, &made));
    EXPECT_EQ(7u, static_cast<EntityComponent*>(made)->GetComponentType());
    // The lookup and the creation each handed out a reference, so both are released here.
    factory->Release();
    static_cast<EntityComponent*>(made)->Release();
}

TEST_F(RenderComponentTest, everyFlagRowSetsItsBitWithInvertedRowsStoringTheNegation)
{
    for (const RenderFlagRow& row : kRenderFlagRows) {
        // A plain row stores the value as it is; an inverted row stores its opposite. So true
        // clears an inverted row's bit and false sets it.
        Notice(BoolPropertyValue(row.id, true));
        EXPECT_EQ(!row.inverted, render->TestRenderFlag(row.bit)) << row.id;
        Notice(BoolPropertyValue(row.id, false));
        EXPECT_EQ(row.inverted, render->TestRenderFlag(row.bit)) << row.id;
        // Another value type changes nothing.
        const bool before = render->TestRenderFlag(row.bit);
        // The bit now holds the answer for false. An integer 1 wrongly taken as true would flip it
        // in both plain and inverted rows, so an unchanged bit shows that the value's type is
        // checked.
        Notice(IntValue(row.id, 1));
        EXPECT_EQ(before, render->TestRenderFlag(row.bit)) << row.id;
    }
}

TEST_F(RenderComponentTest, setRenderFlagAnswersTheWordAndOpacityAndTintAreClamped)
{
    // The answer covers just the bit asked about: the second call returns 0x4000 although 0x40 is
    // still set, and clearing 0x40 returns 0. GetRenderFlags gives the whole word.
    EXPECT_EQ(0x40u, render->SetRenderFlag(0x40, true));
    EXPECT_EQ(0x4000u, render->SetRenderFlag(0x4000, true));
    EXPECT_EQ(0u, render->SetRenderFlag(0x40, false));
    EXPECT_EQ(0x4000u, render->GetRenderFlags());
    Notice(FloatPropertyValue(1599, 3.0f));
    EXPECT_FLOAT_EQ(1.0f, render->GetOpacity());
    // NaN fails every ordered comparison, so a simple pair of range checks could let it through.
    // It must end as 0, which is fully transparent.
    Notice(FloatPropertyValue(1599, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(0.0f, render->GetOpacity());
    Notice(FloatPropertyValue(1599, 0.25f));
    // A camera fade above 1 counts as 1. The description keeps the opacity of 0.25 and does not
    // rise to 0.5.
    render->SetCameraFade(2.0f);
    EXPECT_FLOAT_EQ(0.25f, render->QueryDescription()->opacity);
}

TEST(RenderComponentScale, badPartsGiveTheUnitScaleAndChildrenInheritTheParents)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3 a;
        float s;
        Vec3 parent;
        Vec3 final;
    };
    // One bad component spoils the whole vector: {2, 2, 0} gives {1, 1, 1} and not {2, 2, 1}.
    // Zero, negative, NaN and infinite parts are covered. In the last row 1 * 0.5 * 2 gives 1, so
    // the single factor and the parent's scale multiply.
    const Case cases[] = {
        {{2.0f, 2.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {{nan, 1.0f, 1.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {{1.0f, inf, 1.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, -2.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {{2.0f, 3.0f, 4.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, 4.0f}},
        // A child that ignores the parent's model scale under a parent drawn at twice its size.
        {{1.0f, 1.0f, 1.0f}, 1.0f, {2.0f, 2.0f, 2.0f}, {2.0f, 2.0f, 2.0f}},
        {{1.0f, 1.0f, 1.0f}, 0.5f, {2.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        Vec3 own, final;
        // The second and third arguments stay at one, so that each result depends on the first
        // vector, the single factor and the parent.
        RenderComponent::ComputeScale(c.a, Vec3{1.0f, 1.0f, 1.0f}, Vec3{1.0f, 1.0f, 1.0f}, c.s, c.parent, own, final);
        EXPECT_FLOAT_EQ(c.final.x, final.x);
        EXPECT_FLOAT_EQ(c.final.y, final.y);
        EXPECT_FLOAT_EQ(c.final.z, final.z);
    }
}

TEST_F(RenderComponentTest, attachPushesOnceAndDetachRemovesTheObjectAndResetsThePosition)
{
    render->AttachRenderObject(new RecordingLink(log), true);
    EXPECT_EQ(std::vector<std::string>{}, log); // no entity: nothing to place
    Position placed;
    placed.SetOutside(1, 10, 20, 0);
    // The first push differs from the stored default, so it is kept and the object is marked
    // dirty. The second is equal, returns false and logs nothing.
    EXPECT_TRUE(render->PushRenderPosition(placed));
    EXPECT_FALSE(render->PushRenderPosition(placed));
    EXPECT_EQ(std::vector<std::string>{"dirty"}, log);
    // A second attach while one is held is ignored.
    std::vector<std::string> other;
    // It records into its own vector, so any call made on it would show. The component does not
    // take ownership of a refused object, which is why the test deletes it.
    auto* ignored = new RecordingLink(other);
    render->AttachRenderObject(ignored, true);
    EXPECT_TRUE(other.empty());
    delete ignored;

    log.clear();
    // Detaching makes one call on the object, then drops the pointer and returns the stored
    // position to its default.
    render->DetachRenderObject();
    EXPECT_EQ((std::vector<std::string>{"remove"}), log);
    EXPECT_EQ(nullptr, render->GetRenderObject());
    EXPECT_TRUE(render->GetPosition() == Position());
    // After a detach the next push stores even an equal position.
    EXPECT_TRUE(render->PushRenderPosition(Position()));
}

TEST_F(RenderComponentTest, aFrozenComponentKeepsItsPositionThroughDetach)
{
    Position placed;
    placed.SetOutside(1, 10, 20, 0);
    // A position can be pushed with no object attached; it is stored for later.
    render->PushRenderPosition(placed);
    // The flag has to be set before the detach, which is the moment the position would otherwise
    // go back to its default.
    render->SetRenderFlag(RenderComponent::kFlagFrozen, true);
    render->AttachRenderObject(new RecordingLink(log), true);
    render->DetachRenderObject();
    EXPECT_TRUE(render->GetPosition() == placed);
}

TEST_F(RenderComponentTest, listCountEnlistsFromZeroAndDelistsToZeroOnly)
{
    render->AttachRenderObject(new RecordingLink(log), true);
    // Only crossings of zero matter. 0 to 2 enlists, 2 to 3 is silent and 3 to 0 delists, so the
    // object is not enlisted twice.
    Change(IntValue(1958, 0), IntValue(1958, 2));
    Change(IntValue(1958, 2), IntValue(1958, 3));
    Change(IntValue(1958, 3), IntValue(1958, 0));
    // Another type counts as 0.
    Change(FloatPropertyValue(1958, 5.0f), IntValue(1958, 1));
    EXPECT_EQ((std::vector<std::string>{"enlist", "delist", "enlist"}), log);
}

TEST_F(RenderComponentTest, flagsWithAnObjectSideTellTheObjectOnlyWhenTheBitChanges)
{
    render->AttachRenderObject(new RecordingLink(log), true);
    // Sending 1051 twice logs once, because the second notice finds the bit already set. Four real
    // changes therefore make up the eleven entries below.
    Notice(BoolPropertyValue(1051, true));
    Notice(BoolPropertyValue(1051, true));
    Notice(BoolPropertyValue(1370, true));
    Notice(BoolPropertyValue(2118, true));
    // Switching 2118 off is a change like switching it on: the object's flag is cleared and the
    // object is invalidated again.
    Notice(BoolPropertyValue(2118, false));
    // Each change of a render flag also has the object read its route answers again.
    EXPECT_EQ((std::vector<std::string>{"answers", "flag 2048 on", "answers", "rebuild", "invalidate 1", "answers",
                                        "flag 131072 on", "invalidate 1", "answers", "flag 131072 off",
                                        "invalidate 1"}),
              log);
}

TEST_F(RenderComponentTest, theVisualOffsetIgnoresItsStoredValues)
{
    const Vec3 offset{0.0f, 0.0f, 1.0f};
    // The time of the change is the witness here: it moves only when an offset is accepted as new.
    g_renderNow = 5.0;
    render->SetVisualOffset(offset, Quaternion::Identity());
    EXPECT_DOUBLE_EQ(5.0, render->GetOffsetChangeTime());
    g_renderNow = 9.0;
    render->SetVisualOffset(offset, Quaternion::Identity());
    // A difference of 0.0001 is within the tolerance and counts as the same offset, so the time
    // stays at 5 although the clock says 9. The later step of 0.5 is large enough to be stored.
    render->SetVisualOffset(Vec3{0.0f, 0.0f, 1.0001f}, Quaternion::Identity());
    EXPECT_DOUBLE_EQ(5.0, render->GetOffsetChangeTime());
    render->SetVisualOffset(Vec3{0.0f, 0.0f, 1.5f}, Quaternion::Identity());
    EXPECT_DOUBLE_EQ(9.0, render->GetOffsetChangeTime());
}

TEST_F(RenderComponentTest, modifierTimeRunsOnPhaseTimeWhileItsFlagIsSet)
{
    g_renderNow = 130.0;
    // Without the flag, modifier time is the clock itself. With 961 set it is the clock less the
    // phase time: 130 - 100 = 30.
    EXPECT_DOUBLE_EQ(130.0, render->GetModifierTime());
    Notice(BoolPropertyValue(961, true));
    EXPECT_DOUBLE_EQ(30.0, render->GetModifierTime());
    // A phase of zero width keeps the creation time.
    Notice(FloatPropertyValue(1050, 0.0f));
    EXPECT_DOUBLE_EQ(100.0, render->GetPhaseTime());
    Notice(FloatPropertyValue(1050, 4.0f));
    // The phase time lies between the creation time and that time plus the width, so a width of 4
    // gives 100 to 104. The test checks the range because no exact value is promised.
    EXPECT_GE(render->GetPhaseTime(), 100.0);
    EXPECT_LE(render->GetPhaseTime(), 104.0);
}

// Visual modifiers: a persistent one at full strength unless a strength is given.
VisualModifierDescription PersistentDescription(std::uint32_t priority = 5, float strength = 1.0f)
{
    VisualModifierDescription description;
    // With this set the modifier needs no duration and stays until Stop is called, so tests can
    // apply it at any time.
    description.untilStopped = true;
    description.priority = priority;
    description.strength = Waveform::WaveformConstant(strength);
    return description;
}
// Uses one constant for all three channels with unit scales, so the value reaches the combine step
// unchanged. The list takes the modifier over through the unique_ptr.
std::unique_ptr<TintModifier> Tint(std::uint32_t priority, std::uint32_t operation, float value, float strength = 1.0f)
{
    const float scales[3] = {1.0f, 1.0f, 1.0f};
    const Waveform curves[3] = {Waveform::WaveformConstant(value), Waveform::WaveformConstant(value),
                                Waveform::WaveformConstant(value)};
    return std::make_unique<TintModifier>(PersistentDescription(priority, strength), operation, scales, curves);
}

// Listing order and applying order are opposites: the list is sorted from the highest priority
// down, but is applied from the lowest up, so the highest can override the rest.
TEST(VisualModifiers, higherPrioritiesListFirstAndApplyLast)
{
    VisualModifierList list;
    std::uint32_t low = 0, high = 0;
    // Operation 2 replaces the colour. The 5 therefore writes 0.2 first and the 7 then writes 0.8
    // over it.
    ASSERT_EQ(S_OK, list.Add(Tint(5, 2, 0.2f), &low));
    ASSERT_EQ(S_OK, list.Add(Tint(7, 2, 0.8f), &high));
    EXPECT_EQ(high, list.At(0).id);
    EXPECT_EQ(low, list.At(1).id);
    // Ids grow in the order of adding, whatever place the priority gives a modifier in the list.
    EXPECT_GT(high, low);
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f}, added[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    list.Apply(1.0, 1.0, colour, added);
    EXPECT_FLOAT_EQ(0.8f, colour[0]); // the 7 has the last word
    // A null modifier is refused, and the id pointer may be null when the caller does not need the
    // id.
    EXPECT_EQ(E_FAIL, list.Add(nullptr, nullptr));
}

TEST(VisualModifiers, aTintMovesTowardsItsValueByItsStrength)
{
    VisualModifierList list;
    // The result is the old value plus strength times the distance to the target. With target 0
    // and strength 0.5 each channel halves, as in 0.6 to 0.3, and alpha is left alone.
    list.Add(Tint(5, 2, 0.0f, 0.5f), nullptr);
    float colour[4] = {1.0f, 0.6f, 0.2f, 1.0f}, added[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    list.Apply(1.0, 1.0, colour, added);
    EXPECT_FLOAT_EQ(0.5f, colour[0]);
    EXPECT_FLOAT_EQ(0.3f, colour[1]);
    EXPECT_FLOAT_EQ(0.1f, colour[2]);
    EXPECT_FLOAT_EQ(1.0f, colour[3]);
}

TEST(VisualModifiers, combineOperationsAndOpacityAndOffsets)
{
    struct Case {
        std::uint32_t operation;
        float result;
    };
    // The first operand is the current value 0.75 and the second the modifier's 0.25. Operation 4
    // adds to 1.0, 5 multiplies to 0.1875 and 6 takes the first from the second for -0.5. The
    // codes 0 and 8 return the current value unchanged.
    const Case cases[] = {{1, 0.25f}, {2, 0.25f}, {3, 0.5f},  {4, 1.0f}, {5, 0.1875f},
                          {6, -0.5f}, {7, 0.75f}, {0, 0.75f}, {8, 0.75f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.result, CombineModifierValues(c.operation, 0.75f, 0.25f)) << c.operation;

    VisualModifierList list;
    // Operation 5 multiplies, so the alpha goes from 0.8 to 0.8 * 0.5 = 0.4.
    list.Add(std::make_unique<OpacityModifier>(PersistentDescription(), 5, Waveform::WaveformConstant(0.5f)), nullptr);
    const float offsets[4] = {0.5f, 2.0f, -1.0f, 9.0f};
    // The sum is clamped to 0..1 before the strength is applied. For the second channel 0.2 + 2
    // becomes 1, and halfway from 0.2 is 0.6; blending first and clamping afterwards would give 1.
    list.Add(std::make_unique<ColourOffsetModifier>(PersistentDescription(5, 0.5f), offsets), nullptr);
    float colour[4] = {1.0f, 1.0f, 1.0f, 0.8f}, added[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    list.Apply(1.0, 1.0, colour, added);
    EXPECT_FLOAT_EQ(0.4f, colour[3]);
    EXPECT_FLOAT_EQ(0.45f, added[0]); // halfway to 0.7
    EXPECT_FLOAT_EQ(0.6f, added[1]);  // halfway to 1 (clamped)
    EXPECT_FLOAT_EQ(0.1f, added[2]);  // halfway to 0 (clamped)
    EXPECT_FLOAT_EQ(1.0f, added[3]);
}

TEST(VisualModifiers, aStoppedModifierFadesOutAndGoesAndUnknownIdsFail)
{
    VisualModifierList list;
    VisualModifierDescription fading = PersistentDescription();
    // Stop starts this one-second fade and does not remove the modifier, so the list must go on
    // being applied for it to disappear.
    fading.fadeOut = 1.0f;
    std::uint32_t id = 0;
    list.Add(std::make_unique<OpacityModifier>(fading, 2, Waveform::WaveformConstant(0.0f)), &id);
    // An id that was never handed out fails in both calls and leaves the real modifier as it was.
    EXPECT_EQ(E_FAIL, list.Stop(id + 100));
    EXPECT_EQ(E_FAIL, list.SetScale(id + 100, 2.0f));
    EXPECT_EQ(S_OK, list.Stop(id));
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f}, added[4] = {};
    list.Apply(0.0, 0.0, colour, added);
    // Half a second into the fade the modifier is still counted.
    list.Apply(0.5, 0.5, colour, added);
    EXPECT_EQ(1u, list.Count());
    // Runs to 2.5, well past the one-second fade. Nothing but Apply is called between the two
    // counts, so Apply itself drops finished modifiers.
    for (double t = 1.0; t < 3.0; t += 0.5)
        list.Apply(t, t, colour, added);
    EXPECT_EQ(0u, list.Count());
}

TEST(VisualModifiers, kinds2And4AreCountedButLeaveTheColours)
{
    VisualModifierList list;
    list.Add(std::make_unique<HeldModifier>(PersistentDescription(), 2), nullptr);
    std::uint32_t id4 = 0;
    list.Add(std::make_unique<HeldModifier>(PersistentDescription(), 4), &id4);
    // Two modifiers are held, but just the one of kind 4 goes into this count.
    EXPECT_EQ(1u, list.Kind4Count());
    float colour[4] = {0.3f, 0.4f, 0.5f, 0.6f}, added[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    list.Apply(1.0, 1.0, colour, added);
    EXPECT_FLOAT_EQ(0.3f, colour[0]);
    EXPECT_FLOAT_EQ(0.6f, colour[3]);
    EXPECT_FLOAT_EQ(0.1f, added[0]);
}

TEST(VisualModifiers, aRotationTurnsAboutItsAxisInTheOrderOfItsMode)
{
    const float ninety = 90.0f;
    // The curve gives degrees, while the expected quaternion is built from radians. Operation 5
    // turns about z even though the vector passed in is zero.
    RotationModifier aboutZ(PersistentDescription(), 5, Vec3{}, Waveform::WaveformConstant(ninety),
                            Waveform::WaveformConstant(0.0f), 0.0);
    const Quaternion turned = aboutZ.Apply(Quaternion::Identity(), 1.0, 1.0, 1);
    Quaternion expected;
    expected.SetFromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, 3.14159265f / 2.0f);
    EXPECT_TRUE(Quaternion::ApproxEqual(expected, turned));
    // No strength: unchanged.
    RotationModifier weak(PersistentDescription(5, 0.0f), 5, Vec3{}, Waveform::WaveformConstant(ninety),
                          Waveform::WaveformConstant(0.0f), 0.0);
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Identity(), weak.Apply(Quaternion::Identity(), 1.0, 1.0, 1)));
}

TEST_F(RenderComponentTest, theScriptNodesKindChoosesTheModifierClassAndOtherKindsFail)
{
    VisualModifierNodeDescription node;
    node.common.untilStopped = true;
    // Node kinds 1 to 6 map to modifiers of the same kind number. The table is spelled out so that
    // each pairing is checked.
    const std::uint32_t expectedKinds[6] = {1, 2, 3, 4, 5, 6};
    std::set<std::uint32_t> ids;
    for (std::uint32_t kind = 1; kind <= 6; ++kind) {
        node.kind = kind;
        std::uint32_t id = 0;
        ASSERT_EQ(S_OK, render->AddModifierForNode(node, &id)) << kind;
        // insert fails on an id already in the set, so modifiers of different kinds share one run
        // of ids.
        EXPECT_TRUE(ids.insert(id).second) << "every modifier gets a new id";
        // The modifier is looked up by id because the list is ordered by priority and its position
        // says little about when it was added.
        bool found = false;
        for (std::size_t i = 0; i < render->Modifiers().Count(); ++i)
            if (render->Modifiers().At(i).id == id)
                found = render->Modifiers().At(i).GetKind() == expectedKinds[kind - 1];
        EXPECT_TRUE(found) << kind;
    }
    EXPECT_EQ(1u, render->GetRotationModifierCount());
    EXPECT_EQ(1u, render->Modifiers().Kind4Count());
    // These sit just outside the range 1 to 6. A refused node must leave the caller's id
    // untouched, hence the marker value 99.
    for (std::uint32_t kind : {0u, 7u}) {
        node.kind = kind;
        std::uint32_t id = 99;
        EXPECT_EQ(E_FAIL, render->AddModifierForNode(node, &id));
        EXPECT_EQ(99u, id);
    }
    // Still six: the two refused nodes added nothing, and the rotation modifier is held in this
    // list with the others.
    EXPECT_EQ(6u, render->Modifiers().Count());
    // The rate the nodes set is the modifier's scale.
    EXPECT_EQ(S_OK, render->SetVisualModifierScale(*ids.begin(), 0.5f));
    // The set is sorted, so one past its last id is an id that was not handed out.
    EXPECT_EQ(E_FAIL, render->SetVisualModifierScale(*ids.rbegin() + 1, 0.5f));
}

// An entity with a physics, model and render component.
class RenderEntityTest : public RenderComponentTest {
protected:
    // The base goes first because it makes the render component that is attached here.
    void SetUp() override
    {
        RenderComponentTest::SetUp();
        physics = new PhysicsComponent();
        model = new FakeModel();
        entity.instanceID = 0x0300000000000001ull;
        entity.AttachComponent(physics);
        entity.AttachComponent(model);
        entity.AttachComponent(render);
        HRESULT result = E_FAIL;
        // Called by hand once all three components are attached, so the render component can reach
        // its physics and model neighbours through the entity.
        render->OnEntityConstruction(result, &entity, EntityConstructionRequest());
        EXPECT_EQ(S_OK, result);
        physics->currentPosition.SetOutside(1, 10, 20, 0);
        // Making both positions equal leaves no movement to smooth over, so a test starts from a
        // body at rest.
        physics->lastPlacedPosition = physics->currentPosition;
    }
    void TearDown() override
    {
        // The render component hears of the destruction while the others are still attached. Then
        // the entity lets go of its components, and after that the fixture gives up its own
        // references.
        render->OnEntityDestruction(&entity, 0);
        entity.DetachAllComponents();
        physics->Release();
        model->Release();
        RenderComponentTest::TearDown();
    }

    WorldEntity entity;
    PhysicsComponent* physics = nullptr;
    FakeModel* model = nullptr;
};

TEST_F(RenderEntityTest, theFrameUpdateRunsOnlyAfterAMoveAndPushesOnlyChanges)
{
    // With an entity there is a place to push, so attaching logs one "dirty" at once. Without an
    // entity the same call logs nothing.
    render->AttachRenderObject(new RecordingLink(log), true);
    EXPECT_EQ(std::vector<std::string>{"dirty"}, log);
    EXPECT_TRUE(render->GetPosition() == physics->currentPosition);

    // Dirty since construction: the update copies the same position and pushes nothing.
    log.clear();
    render->UpdateRenderFrame();
    EXPECT_FALSE(render->IsPositionDirty());
    EXPECT_TRUE(log.empty());
    // Nothing moved: nothing happens.
    render->UpdateRenderFrame();
    EXPECT_TRUE(log.empty());

    physics->currentPosition.frame.origin = Vec3{5.0f, 6.0f, 7.0f};
    g_renderNow = 200.0; // well beyond twice the smoothing window: no interpolation
    // Changing the physics position is not enough: OnMoved is what marks the component as having
    // work and wakes its object.
    render->OnMoved(g_renderNow);
    render->UpdateRenderFrame();
    EXPECT_FALSE(render->IsInterpolating());
    // The move wakes the object, whose frame update then pushes the new place.
    EXPECT_EQ((std::vector<std::string>{"wake", "dirty"}), log);
    EXPECT_FLOAT_EQ(5.0f, render->GetPosition().frame.origin.x);

    // The offset is added to the drawn origin.
    render->SetVisualOffset(Vec3{0.0f, 0.0f, 1.0f}, Quaternion::Identity());
    render->UpdateRenderFrame();
    EXPECT_FLOAT_EQ(8.0f, render->GetPosition().frame.origin.z);

    // A rotation modifier keeps the frame update running and turns the drawn frame.
    VisualModifierDescription description;
    description.untilStopped = true;
    ASSERT_EQ(S_OK, render->AddVisualModifier(
                        std::make_unique<RotationModifier>(description, 5, Vec3{}, Waveform::WaveformConstant(90.0f),
                                                           Waveform::WaveformConstant(0.0f), g_renderNow),
                        nullptr));
    EXPECT_EQ(1u, render->GetRotationModifierCount());
    render->UpdateRenderFrame();
    EXPECT_FALSE(Quaternion::ApproxEqual(Quaternion::Identity(), render->GetPosition().frame.rotation));
}

// The physics system as a rigid body's smoothing reads it: a step and how far the frame is
// between the last two.
class HalfwaySystem final : public PhysicsSystem {
public:
    // Halfway between two steps, so a drawn position should be the plain average of the last two.
    float GetInterpolation() const override { return 0.5f; }
    std::uint16_t GetVisualDebuggerPort() const override { return 0; }
};

TEST_F(RenderEntityTest, aRigidBodyIsDrawnBetweenThePhysicsSystemsStepsAndOthersByTheirClock)
{
    render->AttachRenderObject(new RecordingLink(log), true);
    physics->currentPosition.frame.origin = Vec3{4.0f, 0.0f, 0.0f};
    // No physics clock here: an ordinary entity is drawn where it is.
    render->OnMoved(g_renderNow);
    render->UpdateRenderFrame();
    EXPECT_FALSE(render->IsInterpolating());
    EXPECT_FLOAT_EQ(4.0f, render->GetPosition().frame.origin.x);

    auto* system = new HalfwaySystem();
    ASSERT_EQ(S_OK, ServiceRegistry::Get()->Register(PhysicsSystem::ClassId, system));
    physics->SetPhysicsKind(kPhysicsKindRigidBody);
    // The last step ended at 0 and the current one at 4. With an interpolation of 0.5 the body is
    // drawn at 0 + 0.5 * (4 - 0) = 2.
    physics->lastPlacedPosition.frame.origin = Vec3{0.0f, 0.0f, 0.0f};
    render->OnMoved(g_renderNow);
    render->UpdateRenderFrame();
    EXPECT_TRUE(render->IsInterpolating()) << "moved within two of the system's steps";
    EXPECT_FLOAT_EQ(2.0f, render->GetPosition().frame.origin.x);
    // The registry is shared by the whole process, so the system must be taken out again or later
    // tests would find it.
    ServiceRegistry::Get()->Unregister(PhysicsSystem::ClassId, system);
    system->Release();
}

TEST_F(RenderComponentTest, modifiersColourTheDescriptionTheSceneDraws)
{
    const float scales[3] = {1.0f, 1.0f, 1.0f};
    const Waveform curves[3] = {Waveform::WaveformConstant(0.0f), Waveform::WaveformConstant(0.0f),
                                Waveform::WaveformConstant(0.0f)};
    // The strength is left at its default, and the tint still reaches its full target of 0 below.
    VisualModifierDescription description;
    description.untilStopped = true;
    std::uint32_t id = 0;
    ASSERT_EQ(S_OK, render->AddVisualModifier(std::make_unique<TintModifier>(description, 2, scales, curves), &id));
    // The update works without an entity or a scene object: the modifiers are applied to the
    // description that the scene reads. A tint changes the colour but not the opacity.
    render->UpdateRenderFrame();
    EXPECT_FLOAT_EQ(0.0f, render->QueryDescription()->colour[0]);
    EXPECT_FLOAT_EQ(1.0f, render->QueryDescription()->opacity);
    EXPECT_EQ(E_FAIL, render->StopVisualModifier(id + 1));
    EXPECT_EQ(S_OK, render->SetVisualModifierScale(id, 0.5f));
}

TEST_F(RenderEntityTest, theWorldSceneMakesTheEntitysObjectAndItsUpdateDrivesThePosition)
{
    // The kinds are registered before the component asks the scene for its entity object.
    RegisterSceneObjectKinds();
    Scene* scene = nullptr;
    ASSERT_GE(Scene::Create(scene), 0);
    ASSERT_TRUE(render->CreateRenderObject(*scene));
    ASSERT_NE(nullptr, render->GetRenderObject());
    EXPECT_EQ(1u, scene->ObjectCount());
    // The object is counted as soon as it is made, but the test reads allObjects after this
    // refresh.
    scene->RefreshLists();
    SceneObject* object = scene->allObjects.IsEmpty() ? nullptr : scene->allObjects[0];
    ASSERT_NE(nullptr, object);
    // The kind is checked before the cast below, since a static_cast does no check of its own.
    ASSERT_EQ(SceneObject::KindEntity, object->kind);
    auto* entityObject = static_cast<EntitySceneObject*>(object);
    // The cast matters: EntityModelPort is a second base of FakeModel, so its address can differ
    // from that of the model pointer.
    EXPECT_EQ(static_cast<EntityModelPort*>(model), entityObject->model);

    physics->currentPosition.frame.origin = Vec3{1.0f, 2.0f, 3.0f};
    render->OnMoved(g_renderNow + 10.0);
    // Puts the clock at 120, ten seconds after the move at 110, so the drawn position is the final
    // one and not a blend.
    g_renderNow += 20.0;
    // The test does not call UpdateRenderFrame. The object's own transform update runs the
    // component's frame, and by its end the dirty mark set on the way is cleared.
    object->UpdateTransform(physics->currentPosition);
    EXPECT_FLOAT_EQ(1.0f, render->GetPosition().frame.origin.x);
    EXPECT_FALSE(object->transformDirty);
    EXPECT_EQ(object->NeedsDrawing(), WasEntityDrawnLastFrame(&entity));

    render->DetachRenderObject();
    EXPECT_EQ(0u, scene->ObjectCount());
    scene->Release();
}

// A render flag that changes once the entity stands in the scene queues its object for a
// refresh on the world manager's list; setting it again changes nothing and queues nothing.
TEST_F(RenderEntityTest, aRenderFlagChangeQueuesTheEntitysObjectOnTheWorldManagersList)
{
    RegisterSceneObjectKinds();
    struct Recording final : SceneWorldManagerPort {
        void AddToRefreshList(SceneObject& object) override { queued.push_back(&object); }
        // Erases from the same vector that the refresh call fills, so an object that is removed
        // leaves no pointer behind in it.
        void RemoveFromUpdateList(SceneObject& object) override
        {
            queued.erase(std::remove(queued.begin(), queued.end(), &object), queued.end());
        }
        std::vector<SceneObject*> queued;
    } manager;
    // Installed before the object is made, so that anything queued during creation would be seen.
    // The check below expects nothing.
    SetSceneWorldManagerPort(&manager);
    Scene* scene = nullptr;
    ASSERT_GE(Scene::Create(scene), 0);
    ASSERT_TRUE(render->CreateRenderObject(*scene));
    scene->RefreshLists();
    ASSERT_FALSE(scene->allObjects.IsEmpty());
    SceneObject* object = scene->allObjects[0];
    EXPECT_TRUE(manager.queued.empty());
    render->SetRenderFlag(0x4, true);
    ASSERT_EQ(manager.queued.size(), 1u);
    EXPECT_EQ(manager.queued[0], object);
    render->SetRenderFlag(0x4, true);
    EXPECT_EQ(manager.queued.size(), 1u);
    render->DetachRenderObject();
    EXPECT_TRUE(manager.queued.empty()) << "the removed object left the list";
    scene->Release();
    // The manager is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    SetSceneWorldManagerPort(nullptr);
}

// The entity's object asks its component for the render frame only while the component has
// work: a move, an offset or a modifier lists the object again; once the move is placed and
// nothing runs, it leaves the scene's moved list and a steady walk passes it by.
TEST_F(RenderEntityTest, theEntitysObjectLeavesTheMovedListOnceItsComponentSettles)
{
    RegisterSceneObjectKinds();
    Scene* scene = nullptr;
    ASSERT_GE(Scene::Create(scene), 0);
    ASSERT_TRUE(render->CreateRenderObject(*scene));
    scene->RefreshLists();
    ASSERT_FALSE(scene->allObjects.IsEmpty());
    SceneObject* object = scene->allObjects[0];
    // Stands for one frame of the scene: it goes over the objects and updates those that are still
    // listed as moved.
    const auto walk = [&] { scene->SynchronizeVisibility(physics->currentPosition, scene->allObjects); };
    const auto listed = [&] { return scene->movedObjects.Contains(object); };
    g_renderNow = 200.0; // well beyond twice the smoothing window: no interpolation
    // A new object starts out listed, and this first walk gives it its transform and lets it
    // settle.
    walk();
    EXPECT_TRUE(render->RenderFrameSettled());
    EXPECT_FALSE(listed()) << "new, transformed once, settled";

    physics->currentPosition.frame.origin = Vec3{1.0f, 2.0f, 3.0f};
    // The move is dated 100 seconds back, so there is nothing left to smooth and one walk is
    // enough to settle it.
    render->OnMoved(g_renderNow - 100.0);
    EXPECT_TRUE(listed()) << "a move lists it";
    walk();
    // Row 3 of the world matrix holds the translation, with x in column 0 and z in column 2.
    EXPECT_FLOAT_EQ(1.0f, object->worldMatrix.m[3][0]);
    EXPECT_FALSE(listed());

    render->SetVisualOffset(Vec3{0.0f, 0.0f, 1.0f}, Quaternion::Identity());
    EXPECT_TRUE(listed()) << "an offset lists it";
    walk();
    // The physics z of 3 plus the offset of 1.
    EXPECT_FLOAT_EQ(4.0f, object->worldMatrix.m[3][2]);
    EXPECT_FALSE(listed());

    VisualModifierDescription description;
    description.untilStopped = true;
    std::uint32_t id = 0;
    ASSERT_EQ(S_OK, render->AddVisualModifier(
                        std::make_unique<RotationModifier>(description, 5, Vec3{}, Waveform::WaveformConstant(90.0f),
                                                           Waveform::WaveformConstant(0.0f), g_renderNow),
                        &id));
    EXPECT_TRUE(listed()) << "a modifier lists it";
    walk();
    // A single walk also settles a plain move, so the second one shows that a running modifier
    // keeps the object listed frame after frame.
    walk();
    EXPECT_TRUE(listed()) << "and keeps it listed while it runs";

    render->DetachRenderObject();
    // The list holds plain pointers to objects, so a detached object must leave it at once.
    EXPECT_TRUE(scene->movedObjects.IsEmpty());
    scene->Release();
}

// Sky bodies hang around the camera in no cell: asked in as free-standing environment objects
// (mode 20) they leave culling aside and keep the sort key they were given; a plain entity does
// neither.
TEST_F(RenderEntityTest, anEntityAskedInAsAFreeStandingEnvironmentObjectSkipsCullingInItsSortOrder)
{
    RegisterSceneObjectKinds();
    Scene* scene = nullptr;
    ASSERT_GE(Scene::Create(scene), 0);
    struct Case {
        std::uint32_t mode, sortKey;
        bool environment;
    };
    // Both passes use the same component and scene. Mode 0 is the plain entity and mode 20 the
    // environment object, whose sort key of 307 must arrive unchanged.
    for (const Case& c : {Case{0, 0, false}, Case{20, 307, true}}) {
        ASSERT_TRUE(render->CreateRenderObject(*scene, c.mode, c.sortKey));
        scene->RefreshLists();
        ASSERT_EQ(1u, scene->allObjects.Count());
        const SceneObject& object = *scene->allObjects[0];
        EXPECT_EQ(c.environment ? 1u : 0u, scene->environmentObjects.Count()) << c.mode;
        EXPECT_EQ(c.environment, (object.flags & SceneObject::FlagCullExempt) != 0) << c.mode;
        EXPECT_EQ(c.sortKey, object.sortKey) << c.mode;
        // A component ignores a second object while it holds one, so each pass has to detach
        // before the next can create its own.
        render->DetachRenderObject();
        EXPECT_EQ(0u, scene->ObjectCount());
    }
    scene->Release();
}

// The entity's object keeps its route answers as state: the frame reads them rather than
// asking the object every frame, so each change of the render flags or the outline they come
// from must reach the object, and the kept answers must be what the object would answer.
TEST_F(RenderEntityTest, theEntitysKeptRouteAnswersFollowItsRenderFlagsAndOutline)
{
    RegisterSceneObjectKinds();
    Scene* scene = nullptr;
    ASSERT_GE(Scene::Create(scene), 0);
    ASSERT_TRUE(render->CreateRenderObject(*scene));
    scene->RefreshLists();
    ASSERT_EQ(1u, scene->allObjects.Count());
    const SceneObject& object = *scene->allObjects[0];
    // Checked first, because the comparisons below are about answers the object keeps.
    ASSERT_TRUE(object.routeAnswersKept);
    // Asks the object with the route masks and compares the result with its route answers. It runs
    // after every change, in both directions, so an answer left stale by switching a flag off is
    // caught too.
    const auto keptAsAsked = [&object] {
        EXPECT_EQ(object.OwnerFlags(SceneObject::kRouteOwnerFlags), object.RouteOwnerFlags());
        EXPECT_EQ(object.RenderQueries(SceneObject::kRouteQueries), object.RouteQueries());
    };
    keptAsAsked();
    struct Case {
        const char* name;
        // A mask, whereas the owner flag below is a bit number. Render flag 0x2, for example,
        // shows up as owner flag 2, which is 1 << 2 = 4.
        std::uint32_t renderFlag; // 0: the silhouette outline
        std::uint32_t ownerFlag;
    };
    const Case cases[] = {
        {"drawn after the opaque ones", 0x2u, 2},
        {"marked", 0x8u, 3},
        {"masked", 0x2000000u, 12},
        {"masked last", 0x10000000u, 13},
        {"masked first", 0x4000000u, 14},
        {"outlined", 0, 10},
    };
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is static and shared by all scene objects, so the test looks at whether it
        // grew and not at its value.
        const std::uint64_t before = SceneObject::routeInputChanges;
        if (c.renderFlag != 0)
            render->SetRenderFlag(c.renderFlag, true);
        else
            render->SetSilhouetteOutline(colour, 2.0f);
        EXPECT_NE(0u, object.RouteOwnerFlags() & (1u << c.ownerFlag));
        EXPECT_GT(SceneObject::routeInputChanges, before);
        keptAsAsked();
        if (c.renderFlag != 0)
            render->SetRenderFlag(c.renderFlag, false);
        else
            render->ClearSilhouetteOutline();
        // Each case is undone before the next one, so the word returns to 0 and a bit seen later
        // can come only from its own case.
        EXPECT_EQ(0u, object.RouteOwnerFlags());
        keptAsAsked();
    }
    render->DetachRenderObject();
    scene->Release();
}

} // namespace
