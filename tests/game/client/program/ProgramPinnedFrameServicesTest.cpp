/*
 * Runs a PinnedFrameList against a fake gameplay root and an in-memory layout, with the program's
 * own services between them. PinHost builds the root element, whose properties name the list box
 * and hold a table that maps a kind of pin to a frame element and its layout. The fixture first
 * defines those properties, then registers the element factories and fills the layout the table
 * points to. The test adds, matches and removes items through the services, and counts how often
 * the root is handed back. The host has to outlive the lists made on it, since they return their
 * root to it.
 */
#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/program/gameplay/ProgramPinnedFrameServices.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/character/sheet/slots/EntitySlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace program_pinned_test {

// The list id and the two item ids belong to different trees: the list box is a child of the root
// PinHost builds, while the frame and the plain element live in the layout kFrameLayout.
constexpr UIElementID kListElement = 0x7A10, kFrameElement = 0x7A20, kPlainElement = 0x7A21;
constexpr DID kFrameLayout = 0x21000777;
constexpr PropertyID kTableEntry = 0x10006330;

// Does nothing when there is no master table or the id is already defined, so running the fixture
// again in one process adds no duplicate.
void DefinePinProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// The gameplay root as the list's host: it makes the list's root element from its layout and
// is handed it back when the list ends.
class PinHost final : public UIMessageHandler {
public:
    explicit PinHost(uitest::UIWorld& world) : UIMessageHandler(nullptr), m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other layout key or id is refused, so a list that asked for the wrong root would end
        // up without one.
        if (layoutKey != PinnedFrameServices::kRootLayoutKey || id != PinnedFrameServices::kRoot) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 200, 200);
        PropertyValue listId(PinnedFrameServices::kListId);
        // 0x7A11 is an id that no child of this root carries. The list box is still built below,
        // but the lookup through kListId cannot reach it.
        listId.SetEnum(withList ? kListElement : 0x7A11);
        root.properties.Set(listId);
        PropertyValue table(PinnedFrameServices::kLayoutTable);
        PropertyValue entry(kTableEntry);
        // The entry's kind is 4, the same kind Pin writes, which is how a pin description and this
        // table row can meet.
        entry.GetWritableSubCollection()->SetEnum(PinnedFrameList::kKind, 4);
        entry.GetWritableSubCollection()->SetEnum(0x1000299C, kFrameElement);
        entry.GetWritableSubCollection()->SetUInt(0x100029A1, kFrameLayout);
        table.Append(entry);
        root.properties.Set(table);
        root.AddChild(uitest::MakeDesc(kListElement, UIElement_ListBox::kClassNumber, 0, 0, 200, 200));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Counted before the null check, so the tally is of calls, not of elements destroyed.
        ++returned;
        // Destruction is deferred, and the caller's slot is cleared at once so that it keeps no
        // pointer to an element on its way out.
        if (slot != nullptr) slot->DestroyLater();
        slot = nullptr;
        return 1;
    }
    bool withList = true;
    int returned = 0;

private:
    uitest::UIWorld& m_world;
};

struct ProgramPinnedFrames : ::testing::Test {
    ProgramPinnedFrames()
    {
        DefinePinProperty(PinnedFrameServices::kListId, PropertyType::Enum);
        DefinePinProperty(PinnedFrameServices::kLayoutTable, PropertyType::Array);
        DefinePinProperty(kTableEntry, PropertyType::Struct);
        for (PropertyID id : {PinnedFrameList::kKind, PropertyID{0x1000299C}}) DefinePinProperty(id, PropertyType::Enum);
        DefinePinProperty(0x100029A1, PropertyType::UInt32);
        DefinePinProperty(EntitySlotElement::kSlotIndex, PropertyType::Int);
        RegisterGameUIFactories(&ui.World().Manager());
        LayoutDesc* layout = layouts.Add(kFrameLayout);
        layout->AddElement(uitest::MakeDesc(kFrameElement, 0x10000157, 0, 0, 40, 40));
        layout->AddElement(uitest::MakeDesc(kPlainElement, 14, 0, 0, 40, 40));
    }
    // Two pins made here differ in the slot index alone, so Pin(2) and Pin(3) test the index part
    // of Matches.
    static PropertyCollection Pin(std::int32_t slot)
    {
        PropertyCollection description;
        description.SetEnum(PinnedFrameList::kKind, 4);
        description.SetInt(EntitySlotElement::kSlotIndex, slot);
        return description;
    }

    // Members are built in this order and destroyed in reverse, so the services are constructed
    // last and go first, while the element world, layouts and notice sources still exist.
    NoticeTestSources sources;
    uitest::LayoutTable layouts;
    gameuitest::GameUIElementWorld ui;
    ProgramPinnedFrameServices services;
};

// The list is the root layout's element its host makes; its items are the slot frames the layout
// table names, which take and recognise a pin themselves; the root goes back to the host.
TEST_F(ProgramPinnedFrames, theListComesFromTheHostAndItsItemsAreTheLayoutsSlotFrames)
{
    // Declared outside the inner block because the list's end calls DestroyElement on it, and the
    // count is read after that.
    PinHost host(ui.World());
    {
        PinnedFrameList list(&host);
        ASSERT_TRUE(list.HasList()) << "the program's services are installed";
        EXPECT_EQ(list.LayoutCount(), 1u);
        ASSERT_NE(services.GetList(), nullptr);

        ASSERT_TRUE(services.AddItem(kFrameElement, kFrameLayout));
        ASSERT_EQ(services.ItemCount(), 1u);
        PinnedFrame* frame = services.ItemAt(0);
        ASSERT_NE(frame, nullptr);
        // Accept reports the failed bind, yet the frame matches slot 2 afterwards: recognising a
        // pin does not depend on a player.
        EXPECT_FALSE(frame->Accept(Pin(2))) << "no player: the slot cannot bind";
        EXPECT_TRUE(frame->Matches(Pin(2)));
        EXPECT_FALSE(frame->Matches(Pin(3)));

        ASSERT_TRUE(services.AddItem(kPlainElement, kFrameLayout));
        // The item does exist in the list and takes index 1; it is the conversion to a pinned
        // frame that gives null.
        EXPECT_EQ(services.ItemAt(1), nullptr) << "a plain element is no pinned frame";
        EXPECT_FALSE(services.AddItem(0x7A2F, kFrameLayout)) << "an element the layout lacks";
        // Removed from the back, so index 0 still means the slot frame for the next call.
        services.RemoveItemAt(1);
        services.RemoveItemAt(0);
        EXPECT_EQ(services.ItemCount(), 0u);

        // A pin the frame refuses leaves no item behind.
        list.TogglePin(Pin(5));
        EXPECT_EQ(services.ItemCount(), 0u);
        EXPECT_FALSE(services.HasPlayer());
    }
    EXPECT_EQ(host.returned, 1) << "the root went back to the host";
    EXPECT_EQ(services.GetList(), nullptr);

    host.withList = false;
    PinnedFrameList bare(&host);
    EXPECT_FALSE(bare.HasList()) << "a root whose list id names no list";
    // The second list is still alive here, so its root was handed back when no list was found in
    // it and not at its destruction.
    EXPECT_EQ(host.returned, 2);
}

} // namespace program_pinned_test
