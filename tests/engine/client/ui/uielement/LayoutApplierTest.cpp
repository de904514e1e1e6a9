// The layout applier over bags of every shape: the two settings alone and together, a bag
// without them, values of other types, an invalid image and a state the element lacks.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "UITestWorld.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/system/LayoutApplier.h"
#include "engine/shared/property/PropertyPayload.h"

using namespace uitest;

namespace layoutapplier_test {

constexpr StateID kKnownState = 0x10000177, kOtherState = 0x10000178, kUnknownState = 0x10000999;
constexpr DID kOldImage = 0x06000001, kIcon = 0x06000042;

// A value's type is its property's: each helper takes a test property of the type it makes, and
// the bag files the value under the key it is meant for.
constexpr PropertyID kUIntProperty = 1271;

PropertyValue Word(std::uint32_t word, bool asEnum)
{
    PropertyValue value(asEnum ? PropertyID{kTestEnum} : kUIntProperty);
    if (asEnum)
        value.SetEnum(word);
    else
        value.SetUInt(word);
    return value;
}

PropertyValue Number(std::int32_t number)
{
    PropertyValue value(kTestNoDefault);
    value.SetInt(number);
    return value;
}

PropertyValue Flag()
{
    PropertyValue value(kTestBool);
    value.SetBool(true);
    return value;
}

class LayoutApplierTest : public ::testing::Test {
protected:
    LayoutApplierTest()
    {
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        LogAddSink(kLogChannelDefault, m_sink.get());
    }
    ~LayoutApplierTest() override { LogSystem::Destroy(); }

    UIElement* Icon()
    {
        ElementDesc desc = MakeDesc(0x76A, 14, 0, 0, 32, 32);
        AddStates(desc, {kKnownState, kOtherState});
        UIElement* icon = world.Build(desc);
        icon->SetState(kOtherState);
        icon->SetImageSource(kOldImage, 4);
        return icon;
    }
    static PropertyValue Bag(const std::vector<std::pair<PropertyID, PropertyValue>>& members)
    {
        PropertyValue bag(kTestRecord);
        bag.MakePayloadUnique();
        for (const auto& [key, value] : members) bag.MakePayloadUnique()->SetMember(key, value);
        return bag;
    }
    int Warnings() const
    {
        int n = 0;
        for (const auto& line : m_sink->Lines()) n += line.level == kLogLevelWarning ? 1 : 0;
        return n;
    }

    UIWorld world;
    testsupport::SinkRef<testsupport::CapturingLogSink> m_sink{new testsupport::CapturingLogSink()};
};


TEST_F(LayoutApplierTest, eachSettingAppliesAloneOrTogetherAndAWrongOneIsIgnoredWithAWarning)
{
    constexpr PropertyID kImage = LayoutApplier::kImage, kState = LayoutApplier::kVisualState;
    struct Case {
        const char* what;
        std::vector<std::pair<PropertyID, PropertyValue>> members;
        DID image;
        StateID state;
        bool applied;
        int warnings;
    };
    const Case cases[] = {
        {"an empty bag", {}, kOldImage, kOtherState, false, 0},
        {"other members only", {{kTestInt, Number(3)}}, kOldImage, kOtherState, false, 0},
        {"the image", {{kImage, Word(kIcon, false)}}, kIcon, kOtherState, true, 0},
        {"the state as an enum", {{kState, Word(kKnownState, true)}}, kOldImage, kKnownState, true, 0},
        {"the state as a word", {{kState, Word(kKnownState, false)}}, kOldImage, kKnownState, true, 0},
        {"the state as an int", {{kState, Number(static_cast<std::int32_t>(kKnownState))}}, kOldImage,
         kKnownState, true, 0},
        {"state 0", {{kState, Word(0, true)}}, kOldImage, 0, true, 0},
        {"both", {{kImage, Word(kIcon, false)}, {kState, Word(kKnownState, true)}}, kIcon, kKnownState,
         true, 0},
        {"an image of another type", {{kImage, Flag()}, {kState, Word(kKnownState, true)}}, kOldImage,
         kKnownState, false, 1},
        {"an image as an enum", {{kImage, Word(kIcon, true)}}, kOldImage, kOtherState, false, 1},
        {"an invalid image", {{kImage, Word(0, false)}}, kOldImage, kOtherState, false, 1},
        {"the all-ones image", {{kImage, Word(0xFFFFFFFFu, false)}}, kOldImage, kOtherState, false, 1},
        {"a state of another type", {{kImage, Word(kIcon, false)}, {kState, Flag()}}, kIcon,
         kOtherState, false, 1},
        {"a negative state", {{kState, Number(-1)}}, kOldImage, kOtherState, false, 1},
        {"a state the element lacks", {{kState, Word(kUnknownState, true)}}, kOldImage, kOtherState, false, 1},
        {"both wrong", {{kImage, Number(5)}, {kState, Flag()}}, kOldImage, kOtherState, false, 2},
    };
    for (const Case& c : cases) {
        m_sink->ClearLines();
        UIElement* icon = Icon();
        EXPECT_EQ(LayoutApplier::Apply(*icon, Bag(c.members)), c.applied) << c.what;
        ASSERT_NE(icon->GetMainImage(), nullptr) << c.what;
        EXPECT_EQ(icon->GetMainImage()->GetImageId(), c.image) << c.what;
        EXPECT_EQ(icon->GetState(), c.state) << c.what;
        EXPECT_EQ(Warnings(), c.warnings) << c.what;
        icon->DestroyLater();
    }
}

TEST_F(LayoutApplierTest, aValueThatIsNoBagChangesNothingAndOnlyAPresentOneWarns)
{
    UIElement* icon = Icon();
    EXPECT_FALSE(LayoutApplier::Apply(*icon, PropertyValue()));
    EXPECT_EQ(Warnings(), 0) << "an absent bag is silent";
    EXPECT_FALSE(LayoutApplier::Apply(*icon, Word(kIcon, false)));
    EXPECT_EQ(Warnings(), 1) << "a word in place of the bag";
    ASSERT_NE(icon->GetMainImage(), nullptr);
    EXPECT_EQ(icon->GetMainImage()->GetImageId(), kOldImage);
    EXPECT_EQ(icon->GetState(), kOtherState);
}

TEST_F(LayoutApplierTest, theImageIsShownAfterTheStateSoTheStatesOwnPictureCannotReplaceIt)
{
    ElementDesc desc = MakeDesc(0x76B, 14, 0, 0, 32, 32);
    StateDesc pictured;
    pictured.stateId = kKnownState;
    auto* picture = new SetImageAction();
    picture->image = kOldImage;
    pictured.actions.push_back(picture);
    desc.AddState(pictured);
    UIElement* icon = world.Build(desc);
    PropertyValue bag = Bag({{LayoutApplier::kImage, Word(kIcon, false)},
                             {LayoutApplier::kVisualState, Word(kKnownState, true)}});
    EXPECT_TRUE(LayoutApplier::Apply(*icon, bag));
    EXPECT_EQ(icon->GetState(), kKnownState);
    ASSERT_NE(icon->GetMainImage(), nullptr);
    EXPECT_EQ(icon->GetMainImage()->GetImageId(), kIcon);
}

} // namespace layoutapplier_test
