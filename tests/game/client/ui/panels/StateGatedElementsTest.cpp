/*
 * Drives a StateGatedMenuElement through the properties of a player entity and checks what it
 * shows. The fixture defines the properties, then builds the element with three children that its
 * description names by id: a partner, a menu anchor and a text. A test brings the player into the
 * world before it makes the element, then changes the player's state, kind or texts and reads back
 * visibility and text. The last test removes the player and checks that the element no longer
 * listens to it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "../entity/EntityUITestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/panels/gated/StateGatedMenuElement.h"

namespace state_gated_test {

using namespace entityuitest;
using G = StateGatedMenuElement;

constexpr InstanceID kPlayerId = 0x02000000000000F1ull;
constexpr UIElementID kPartnerId = 0xE02, kAnchorId = 0xE03, kTextId = 0xE04;

class StateGated : public EntityUIWorld {
protected:
    void SetUp() override
    {
        // The base sets up the world first. The definitions come before any description or entity
        // that holds these properties.
        EntityUIWorld::SetUp();
        for (PropertyID id : {G::kPartner, G::kMenuAnchor, G::kTextChild, G::kPlayerState})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(G::kPlayerKind, PropertyType::Bitfield32);
        DefineProperty(G::kMarkedKindText, PropertyType::StringInfo);
        DefineProperty(G::kOtherKindText, PropertyType::StringInfo);
    }
    G* Make()
    {
        // Each child appears twice: as a child description, and as an enum property holding its
        // id. The element finds its partner, anchor and text through those properties, so the two
        // must agree.
        ElementDesc desc = Desc(0xE01, G::kClassId, 100, 40);
        desc.AddChild(Desc(kPartnerId, 14, 10, 10));
        desc.AddChild(Desc(kAnchorId, 14, 10, 10));
        desc.AddChild(Desc(kTextId, 16, 80, 20));
        DescEnum(desc, G::kPartner, kPartnerId);
        DescEnum(desc, G::kMenuAnchor, kAnchorId);
        DescEnum(desc, G::kTextChild, kTextId);
        return Build<G>(desc, ui->World().Root());
    }
    static void SetState(WorldEntity* player, std::uint32_t state)
    {
        // A failed ASSERT in a helper marks the test as failed but leaves only the helper; the
        // calling test runs on.
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, G::kPlayerState, state));
    }
    static void SetKind(WorldEntity* player, std::uint32_t bits)
    {
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBits(player, G::kPlayerKind, bits));
    }
};

// State 5 shows the element only for players not of the marked kind; any other state hides it,
// and its partner goes with it. The kind is read when the state changes.
TEST_F(StateGated, stateFiveShowsItForTheOtherKindOnlyAndOtherStatesHideIt)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    G* gated = Make();
    ASSERT_NE(gated, nullptr);
    ASSERT_NE(gated->GetPartner(), nullptr);
    ASSERT_NE(gated->GetText(), nullptr);
    struct Case {
        std::uint32_t kind, state;
        bool shown;
    };
    // The states run 5, 4, 5, 4, 5, so each case after the first really changes the state and has
    // its new kind read. Bit 0x08 marks the player and keeps state 5 hidden; 0x40 does not mark
    // it, so state 5 shows the element.
    for (const Case& c : {Case{0, 5, true}, Case{0, 4, false}, Case{0x08, 5, false}, Case{0x40, 4, false}, Case{0x40, 5, true}}) {
        // The kind goes first, because setting it after the state would leave the previous case's
        // kind in effect.
        SetKind(player, c.kind);
        SetState(player, c.state);
        EXPECT_EQ(gated->IsVisible(), c.shown) << c.kind << " " << c.state;
        EXPECT_EQ(gated->GetPartner()->IsVisible(), c.shown) << c.kind << " " << c.state;
    }
}

TEST_F(StateGated, theTextShowsTheKindsOwnPropertyAndTheMenuMessageWatchesIt)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    G* gated = Make();
    ASSERT_NE(gated, nullptr);
    // Bit 0x10 also makes a marked player. The other kind's text is written first and must leave
    // the field empty; only the marked kind's own property may fill it.
    SetKind(player, 0x10);
    ASSERT_TRUE(SetEntityText(player, G::kOtherKindText, EntityText(u"other")));
    EXPECT_EQ(Shown(gated->GetText()), u"") << "the other kind's text is not for a marked player";
    ASSERT_TRUE(SetEntityText(player, G::kMarkedKindText, EntityText(u"marked")));
    EXPECT_EQ(Shown(gated->GetText()), u"marked");
    UIMessage menu;
    // The menu message is aimed at the element itself, yet the menu must end up watching the text
    // child.
    menu.type = G::kMenuMessage;
    menu.target = gated;
    gated->HandleMessage(menu);
    EXPECT_EQ(gated->GetMenu().GetWatchedElement(), gated->GetText());
}

TEST_F(StateGated, thePlayerLeavingDropsItsListeners)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    G* gated = Make();
    ASSERT_NE(gated, nullptr);
    PlayerGoes(player);
    // Asked while the entity still exists; it is destroyed only afterwards.
    EXPECT_FALSE(EntityProperties::IsListening(player, gated, G::kPlayerState));
    entities->Destroy(player);
}

} // namespace state_gated_test
