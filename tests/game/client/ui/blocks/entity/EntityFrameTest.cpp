/*
 * Tests two elements that each show one entity: a frame and an info panel. Both are bound by an
 * instance id, put the entity's name into a text child and listen to its name property, so a
 * rename shows without a further call. Both can also wait for an entity that is not in the world
 * and pick it up when a creation notice carries their id. The tests change properties or send
 * notices, then compare visibility, text and whether the entity still has the element as a
 * listener.
 */
#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/entity/frames/EntityFrameElement.h"
#include "game/client/ui/blocks/entity/frames/EntityInfoPanel.h"

namespace entity_frame_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x0200000000000091ull, kFoe = 0x0100000000000092ull, kOther = 0x0100000000000093ull;
// Element ids of the two children; EntityFrameElement::kName, in contrast, is the property that
// holds the entity's name.
constexpr UIElementID kName = 0x201, kMarker = 0x202;

class EntityFrames : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(EntityFrameElement::kName, PropertyType::StringInfo);
        DefineProperty(EntityFrameElement::kEntity, PropertyType::InstanceID);
        DefineProperty(EntityFrameElement::kChildEntity, PropertyType::InstanceID);
        for (PropertyID id : {EntityFrameElement::kNameChild, EntityFrameElement::kEntityChild,
                              EntityFrameElement::kFirstView, EntityFrameElement::kSecondView})
            DefineProperty(id, PropertyType::Enum);
    }

    // The frame finds its children through enum properties that hold their element ids, so the
    // properties and the child descriptions must name the same ids.
    EntityFrameElement* Frame()
    {
        ElementDesc desc = Desc(0x200, EntityFrameElement::kClassId);
        DescEnum(desc, EntityFrameElement::kNameChild, kName);
        DescEnum(desc, EntityFrameElement::kEntityChild, kMarker);
        desc.AddChild(Desc(kName, 16));
        desc.AddChild(Desc(kMarker, 0x1000021D));
        return Build<EntityFrameElement>(desc);
    }
    // Reads the entity id that the frame passed on to its marker child. The child is not checked
    // for null, so the frame must come from Frame().
    static std::uint64_t MarkerId(EntityFrameElement* frame)
    {
        std::uint64_t id = 0;
        frame->FindDescendant(kMarker)->GetInstanceIDProperty(EntityFrameElement::kChildEntity, id);
        return id;
    }
};

// Each rebinding is checked from both sides: the name child shows the new state, and the previous
// entity no longer has the frame as a listener. With a listener left behind, a rename of the old
// entity could still reach the frame.
TEST_F(EntityFrames, theFrameFollowsItsEntitysNameAndRebindingLetsGoOfThePreviousOne)
{
    PlayerEnters(kPlayer);
    WorldEntity* foe = entities->Make(kFoe);
    WorldEntity* other = entities->Make(kOther);
    SetEntityText(foe, EntityFrameElement::kName, EntityText(u"Foe"));
    SetEntityText(other, EntityFrameElement::kName, EntityText(u"Other"));
    auto* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsVisible()) << "hidden until it has an entity";
    frame->SetInstanceIDProperty(EntityFrameElement::kEntity, kFoe);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(Shown(frame->GetNameChild()), u"Foe");
    EXPECT_EQ(MarkerId(frame), kFoe);
    SetEntityText(foe, EntityFrameElement::kName, EntityText(u"Renamed"));
    EXPECT_EQ(Shown(frame->GetNameChild()), u"Renamed") << "a name change shows at once";

    frame->SetInstanceIDProperty(EntityFrameElement::kEntity, kOther);
    EXPECT_FALSE(EntityProperties::IsListening(foe, frame, EntityFrameElement::kName));
    EXPECT_EQ(Shown(frame->GetNameChild()), u"Other");
    frame->SetInstanceIDProperty(EntityFrameElement::kEntity, kInvalidEntityInstanceID);
    EXPECT_TRUE(frame->IsVisible()) << "the invalid id unbinds but does not hide";
    EXPECT_EQ(Shown(frame->GetNameChild()), u"");
    EXPECT_EQ(MarkerId(frame), kInvalidEntityInstanceID);
    EXPECT_FALSE(EntityProperties::IsListening(other, frame, EntityFrameElement::kName));
}

TEST_F(EntityFrames, whenTheEntityLeavesAndReturnsItsNameAndListenersAreRestored)
{
    PlayerEnters(kPlayer);
    WorldEntity* foe = entities->Make(kFoe);
    SetEntityText(foe, EntityFrameElement::kName, EntityText(u"Foe"));
    auto* frame = Frame();
    frame->SetInstanceIDProperty(EntityFrameElement::kEntity, kFoe);
    ASSERT_EQ(Shown(frame->GetNameChild()), u"Foe");
    // Sent while foe still exists, because the notice takes the entity as its source. The frame
    // must drop its listener here, before the entity is destroyed.
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(foe), 0);
    EXPECT_TRUE(frame->IsWaitingForEntity());
    EXPECT_FALSE(EntityProperties::IsListening(foe, frame, EntityFrameElement::kName));
    entities->Destroy(foe);
    ECM_Physics::SendNotice_0000001C(0x55, 0); // another entity: still waiting
    EXPECT_TRUE(frame->IsWaitingForEntity());
    // The returning entity is made anew with the old id, so the listener has to be attached again;
    // the later change to Again proves that it is.
    WorldEntity* back = entities->Make(kFoe);
    SetEntityText(back, EntityFrameElement::kName, EntityText(u"Back"));
    // The creation notice carries the id as two 32-bit halves, low half first: kFoe gives
    // 0x00000092 and 0x01000000.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kFoe), static_cast<std::uint32_t>(kFoe >> 32));
    EXPECT_FALSE(frame->IsWaitingForEntity());
    EXPECT_EQ(Shown(frame->GetNameChild()), u"Back");
    SetEntityText(back, EntityFrameElement::kName, EntityText(u"Again"));
    EXPECT_EQ(Shown(frame->GetNameChild()), u"Again");
    // The base pointer is taken while the frame exists and is used after the delete to ask whether
    // the entity still has that observer registered.
    PropertyObserver* observer = frame;
    delete frame;
    EXPECT_FALSE(EntityProperties::IsListening(back, observer, EntityFrameElement::kName));
}

} // namespace entity_frame_test

namespace entity_info_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000A1ull, kShown = 0x01000000000000A2ull;
constexpr UIElementID kNameText = 0x301;

class EntityInfo : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(EntityInfoPanel::kName, PropertyType::StringInfo);
        DefineProperty(EntityInfoPanel::kEntity, PropertyType::InstanceID);
        DefineProperty(EntityInfoPanel::kKind, PropertyType::Enum);
        for (PropertyID id : {EntityInfoPanel::kNameText, EntityInfoPanel::kKindMarker})
            DefineProperty(id, PropertyType::Enum);
    }
    // The button needs both states described, because the test tells the entity's kind by the
    // state the button is in.
    EntityInfoPanel* Panel()
    {
        ElementDesc desc = Desc(0x300, EntityInfoPanel::kClassId);
        DescEnum(desc, EntityInfoPanel::kNameText, kNameText);
        desc.AddChild(Desc(kNameText, 16));
        ElementDesc button = Desc(EntityInfoPanel::kKindButton, 14);
        uitest::AddStates(button, {EntityInfoPanel::kKindState, EntityInfoPanel::kKind3State});
        desc.AddChild(button);
        return Build<EntityInfoPanel>(desc);
    }
    gameuitest::ScriptAnswersById scripts;
};

// Follows the panel through its stages: hidden without an entity, hidden and waiting for an absent
// one, shown once it is created, and hidden again for the invalid id. In that last step the frame
// differs, as it stays visible when unbound.
TEST_F(EntityInfo, thePanelWaitsForAnEntityItDoesNotHoldAndShowsItWithItsKind)
{
    PlayerEnters(kPlayer);
    auto* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible());
    UIMessage press;
    press.type = EntityInfoPanel::kPress;
    press.target = panel->FindDescendant(EntityInfoPanel::kKindButton);
    panel->HandleMessage(press);
    EXPECT_TRUE(scripts.called.empty()) << "no entity: no script";

    panel->SetInstanceIDProperty(EntityInfoPanel::kEntity, kShown);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(panel->IsWaitingForEntity());
    ECM_Physics::SendNotice_0000001C(0x77, 0);
    EXPECT_FALSE(panel->IsVisible()) << "another entity's creation leaves it waiting";
    // Name and kind are set before the creation notice, so the panel must read them when it binds
    // and not wait for a change. Kind 3 puts the button in kKind3State.
    WorldEntity* shown = entities->Make(kShown);
    SetEntityText(shown, EntityInfoPanel::kName, EntityText(u"Shown"));
    gameuitest::GameUIEntityWorld::SetEnum(shown, EntityInfoPanel::kKind, 3);
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kShown), static_cast<std::uint32_t>(kShown >> 32));
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(Shown(panel->GetNameText()), u"Shown");
    EXPECT_EQ(panel->FindDescendant(EntityInfoPanel::kKindButton)->GetState(), EntityInfoPanel::kKind3State);
    SetEntityText(shown, EntityInfoPanel::kName, EntityText(u"Renamed"));
    EXPECT_EQ(Shown(panel->GetNameText()), u"Renamed");

    panel->SetEntity(kShown);
    EXPECT_TRUE(panel->IsVisible()) << "the same id again unbinds and binds again";
    EXPECT_EQ(Shown(panel->GetNameText()), u"Renamed");
    panel->SetEntity(kInvalidEntityInstanceID);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(EntityProperties::IsListening(shown, panel, EntityInfoPanel::kName));
}

} // namespace entity_info_test
