// The alternate root's own two panels: the toggled window opens and closes by its notices and its
// close button and starts closed; the entity list window shows the state its table gives the data
// id the player's notices name.
#include <gtest/gtest.h>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/roots/pvp/screen/EntityListPanel.h"
#include "game/client/ui/roots/pvp/screen/NoticeMessagePanel.h"
#include "game/client/ui/roots/pvp/screen/ToggleWindowHandler.h"
#include "support/gameui/GameUITestKit.h"

namespace pvppanels_test {

using T = ToggleWindowHandler;
using E = EntityListPanel;
using N = NoticeMessagePanel;
// The table's entries are objects; this test names their property.
constexpr PropertyID kTableEntry = 0x10004FFC;

// Answers the exact pairs of layout key and window id that the three panels ask for, building each
// layout by hand from element descriptions. Another pair gives null, so a panel that asks with a
// wrong key or id gets no window and the tests' first null check stops there. It holds the UI
// world by reference, so the world must outlive it.
class PanelHost final : public UIMainFramework {
public:
    explicit PanelHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey == T::kLayoutKey && id == T::kWindow) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 200, 100);
            root.AddChild(uitest::MakeDesc(T::kClose, 9, 0, 0, 20, 20));
            return m_world.Build(root);
        }
        if (layoutKey == E::kLayoutKey && id == E::kWindow) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 200, 100);
            root.AddChild(uitest::MakeDesc(E::kClose, 9, 0, 0, 20, 20));
            // The element's layout has the two states the table names.
            ElementDesc shown = uitest::MakeDesc(E::kStateElement, 14, 0, 30, 20, 20);
            // The element carries states 3 and 5, the same numbers the test's table maps its data
            // ids to; an entry naming another state would have no state here to switch to.
            for (StateID state : {3u, 5u}) {
                StateDesc named;
                named.stateId = state;
                shown.AddState(named);
            }
            root.AddChild(shown);
            // The table reaches the panel as a property of its root element, read out of the host
            // at the moment the layout is built. A test must therefore fill the table before it
            // constructs the panel.
            root.properties.Set(table);
            return m_world.Build(root);
        }
        if (layoutKey == N::kLayoutKey && id == N::kWindow) {
            ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 200, 100);
            ElementDesc holder = uitest::MakeDesc(N::kTextHolder, 14, 0, 0, 200, 60);
            // The text sits one level below the holder under an id of its own, and the message
            // test looks it up by that same number.
            holder.AddChild(uitest::MakeDesc(0x10003A61, N::kTextClass, 0, 0, 200, 60));
            root.AddChild(holder);
            for (UIElementID button : {N::kFirstButton, N::kSecondButton})
                root.AddChild(uitest::MakeDesc(button, 9, 0, 70, 40, 20));
            return m_world.Build(root);
        }
        return nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared; nothing is deleted here.
        slot = nullptr;
        return 0;
    }
    // A member initialiser runs before the fixture's constructor body, so this value is made
    // before that body has defined the table's property. The entity list test assigns a new one
    // for that reason.
    PropertyValue table{E::kStateTable};

private:
    uitest::UIWorld& m_world;
};

// Members are built in the order they are declared and go in reverse: the notice sources come
// before everything, and the UI world comes before the host that refers to it.
class PvpPanels : public ::testing::Test {
protected:
    PvpPanels()
    {
        // The fixture is built anew for each test while the definitions may still be there from an
        // earlier one, so each id is looked up before it is added.
        for (auto [id, type] : {std::pair{E::kStateTable, PropertyType::Array}, std::pair{E::kEntryId, PropertyType::UInt32},
                                std::pair{E::kEntryState, PropertyType::Int}, std::pair{kTableEntry, PropertyType::Struct}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
    }
    // Hands the panel a type 53 message straight away, without going through the button element,
    // so neither the button's position nor its visibility matters.
    static void Click(UIMessageHandler& panel, UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        panel.HandleMessage(message);
    }
    static constexpr InstanceID kPlayer = 0x02000000000000A1ull;
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    PanelHost host{ui.World()};
    WorldEntity* player = nullptr;
};

} // namespace pvppanels_test

using namespace pvppanels_test;

// Opening needs the window's own id, while closing takes either that id or 0. The steps run on one
// panel, and each relies on the state the one before it left.
TEST_F(PvpPanels, theToggledWindowFollowsItsNoticesAndItsCloseButton)
{
    T panel(&host);
    ASSERT_NE(panel.GetWindow(), nullptr);
    EXPECT_FALSE(panel.IsActive()) << "it starts closed";
    EXPECT_FALSE(panel.GetWindow()->IsVisible());
    const auto id = static_cast<std::int32_t>(T::kWindow);

    ECM_Game06::SendNotice_10000065(0x10001234, 0);
    EXPECT_FALSE(panel.IsActive()) << "another window's id";
    ECM_Game06::SendNotice_10000065(id, 0);
    EXPECT_TRUE(panel.IsActive());
    EXPECT_TRUE(panel.GetWindow()->IsVisible());
    ECM_Game06::SendNotice_10000065(id, 0);
    EXPECT_TRUE(panel.IsActive()) << "opening it again changes nothing";

    ECM_Game06::SendNotice_1000004D(0x10001234, 0);
    EXPECT_TRUE(panel.IsActive()) << "another panel's id leaves it open";
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel.IsActive()) << "0 closes every open panel";

    // The notice with 0 has just closed the window, so it is opened again directly; otherwise the
    // close button would have nothing to change.
    panel.SetState(true);
    Click(panel, T::kClose);
    EXPECT_FALSE(panel.IsActive());
    EXPECT_FALSE(panel.GetWindow()->IsVisible());
    ECM_Session::SendNotice_LoginFinished(); // no stat panel inside: nothing to refresh
}

// The table maps 0x7A000010 to state 3 and 0x7A000011 to state 5. The player's notice with
// 0x7A000010 must put the element in state 3, and the notice without an id must bring it back to
// 0, the same value an unlisted id gives.
TEST_F(PvpPanels, theEntityListShowsTheStateItsTableGivesThePlayersDataId)
{
    // Made after the fixture defined the table's property.
    host.table = PropertyValue(E::kStateTable);
    for (auto [id, state] : {std::pair{0x7A000010u, 3}, std::pair{0x7A000011u, 5}}) {
        PropertyValue entry(kTableEntry);
        PropertyCollection* members = entry.GetWritableSubCollection();
        ASSERT_NE(members, nullptr);
        members->SetUInt(E::kEntryId, id);
        members->SetInt(E::kEntryState, state);
        host.table.Append(entry);
    }
    E panel(&host);
    ASSERT_NE(panel.GetElement(), nullptr);
    EXPECT_EQ(panel.GetStateCount(), 2u);
    EXPECT_EQ(panel.StateFor(0x7A000011), 5u);
    EXPECT_EQ(panel.StateFor(0x7A000099), 0u) << "an id the table lacks";
    UIElement* shown = panel.GetElement()->FindDescendant(E::kStateElement);
    ASSERT_NE(shown, nullptr);

    // Both notices are sent with the local player's entity as their source, so the panel is tested
    // on what it hears from that player.
    Entity* source = AsNoticeEntity(player);
    ECM_Game10::SendNoticeToSource_10000210(source, 0x7A000010);
    EXPECT_EQ(shown->GetState(), 3u);
    ECM_Game10::SendNoticeToSource_10000125(source);
    EXPECT_EQ(shown->GetState(), 0u);

    panel.SetState(true);
    Click(panel, E::kClose);
    EXPECT_FALSE(panel.GetShownByte());
}

TEST_F(PvpPanels, theNoticeMessageShowsTheNoticesTextAndClosesWithEitherButton)
{
    N panel(&host);
    ASSERT_NE(panel.GetElement(), nullptr);
    auto* text = dynamic_cast<UIElement_Text*>(panel.GetElement()->FindDescendant(0x10003A61));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(panel.GetShownByte());
    StringInfo message;
    message.SetLiteral(RefWString(u"The gates close at dusk."), true);
    // The notice carries an untyped object pointer and the panel reads it back as a text, so what
    // is passed must really be a StringInfo that lives through the send.
    ECM_Game77::SendNotice_100004CB(reinterpret_cast<NoticeObject*>(&message));
    EXPECT_TRUE(panel.GetShownByte());
    EXPECT_EQ(std::u16string(text->GetText().GetView()), u"The gates close at dusk.");
    for (UIElementID button : {N::kFirstButton, N::kSecondButton}) {
        // Shown again before every click, so that the second button is tested on an open window
        // and not on one the first has already closed.
        panel.SetState(true);
        Click(panel, button);
        EXPECT_FALSE(panel.GetShownByte()) << std::hex << button;
    }
    // A notice without a text opens the window with the stock text.
    ECM_Game77::SendNotice_100004CB(nullptr);
    EXPECT_TRUE(panel.GetShownByte());
}
