/*
 * Runs BuildRequirementText three times on one element and one recording host. The host only names
 * a property, so the values come from the properties set on the local player. The host's records
 * pile up from build to build unless a step clears them, so each expectation depends on the builds
 * before it and the steps can't be reordered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../ElementsTestWorld.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/text/RequirementText.h"
#include "support/gameui/GameUITestKit.h"

namespace requirement_text_test {

using namespace elementstest;

constexpr PropertyID kOwnProperty = 0x10002471; // a float of the elements' world
constexpr PropertyID kOtherProperty = 0x100012B1;

// Nothing here resets itself: evaluated and sunk grow over all builds, while lastValue keeps only
// the newest value.
class RecordingRequirementHost final : public RequirementTextHost {
public:
    explicit RecordingRequirementHost(UIElement& element) : m_element(element) {}
    UIElement& GetElement() override { return m_element; }
    PropertyID GetOwnPropertyId() override { return kOwnProperty; }
    StringInfo GetOwnLabel() override { return LiteralText(u"Own"); }
    bool IsReady() override { return ready; }
    void Evaluate(PropertyID id, float c, float& x, float& y) override
    {
        evaluated.push_back(id);
        lastValue = c;
        x = 0.25f;
        y = 0.25f;
    }
    void SinkText(const StringInfo&) override { ++sunk; }
    bool ready = false;
    std::vector<PropertyID> evaluated;
    float lastValue = 0.0f;
    int sunk = 0;

private:
    UIElement& m_element;
};

// Makes one list entry whose members are filed under their own property ids: the property as an
// enum value and, if wanted, the label.
PropertyValue RequirementEntry(std::uint32_t property, bool withLabel)
{
    PropertyValue entry(0x10002517);
    PropertyValue id(RequirementText::kEntryProperty);
    id.SetEnum(property);
    entry.MakePayloadUnique()->SetMember(id.GetPropertyID(), id);
    if (withLabel) {
        PropertyValue label(RequirementText::kEntryLabel);
        label.SetStringInfo(LiteralText(u"Other"));
        entry.MakePayloadUnique()->SetMember(label.GetPropertyID(), label);
    }
    return entry;
}

} // namespace requirement_text_test

using namespace requirement_text_test;

TEST(RequirementTextBuild, theListLinesJoinOnlyOnceTheElementIsReadyAndOnlyValuesAboveZeroAreEvaluated)
{
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = entities.Make(0x010000000000000Bull);
    entities.SetLocalPlayer(player);
    ElementsWorld world;
    PropertyValue own(kOwnProperty);
    own.SetFloat(-3.0f);
    ASSERT_TRUE(EntityProperties::Set(player, own));
    ElementDesc desc = ElementsWorld::Desc(0xC00, 14);
    PropertyValue list(RequirementText::kEntries);
    list.Append(RequirementEntry(kOtherProperty, true));
    list.Append(RequirementEntry(kOtherProperty, false)); // no label: skipped
    SetValue(desc, list);
    UIElement* element = world.Build<UIElement>(desc);
    ASSERT_NE(element, nullptr);
    RecordingRequirementHost host(*element);
    BuildRequirementText(host);
    EXPECT_TRUE(host.evaluated.empty()) << "a negative value reads as 0 and is not evaluated";
    // A text goes out even when nothing was evaluated.
    EXPECT_EQ(host.sunk, 1);

    own.SetFloat(4.0f);
    ASSERT_TRUE(EntityProperties::Set(player, own));
    PropertyValue other(kOtherProperty);
    other.SetFloat(2.0f);
    ASSERT_TRUE(EntityProperties::Set(player, other));
    BuildRequirementText(host);
    // The other property already stands at 2, so only the host's ready flag keeps its line out.
    EXPECT_EQ(host.evaluated, (std::vector<PropertyID>{kOwnProperty})) << "not ready: the first line only";
    host.ready = true;
    // Only the ids are cleared. The sink count goes on, so the 3 below means one text for each of
    // the three builds.
    host.evaluated.clear();
    BuildRequirementText(host);
    EXPECT_EQ(host.evaluated, (std::vector<PropertyID>{kOwnProperty, kOtherProperty}));
    // 2 is the list entry's value and the own value is 4, so the list line was evaluated last.
    EXPECT_FLOAT_EQ(host.lastValue, 2.0f);
    EXPECT_EQ(host.sunk, 3);
    EXPECT_EQ(element->GetText().GetToken(), RequirementText::kFirstToken) << "the text is the tooltip";
}
