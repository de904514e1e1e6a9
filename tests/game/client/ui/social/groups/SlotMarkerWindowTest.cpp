// The slot marker window: the message instead of the tab strip while the content is unavailable,
// one marker per open slot at its layout place, old markers handed to DestroyLater before a new
// set, a report past the known slots bounded, and removing a marker when there is none.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/social/groups/gmSlotMarkerWindow.h"
#include "support/gameui/GameUITestKit.h"

namespace slotmarker_test {

using M = gmSlotMarkerWindow;
constexpr DID kMarkerLayout = 0x21000801;
// Entries of the slot table are structs under this id, each holding a slot index and the element
// that marks its place.
constexpr PropertyID kSlotEntry = 0x7E41;
// Position i is the place of slot i. The same ids serve as enum values in the slot table and as
// element ids in the tab strip, so the two must stay in step.
constexpr UIElementID kPlaces[] = {0x7E50, 0x7E51, 0x7E52};

// Stands in for the main framework and builds the window's layout in memory. The slot table
// travels as a property of the window's description, so the window can read it from the element it
// gets back.
class MarkerHost final : public UIMainFramework {
public:
    explicit MarkerHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != M::kLayoutKey || id != M::kWindow) return nullptr;
        ElementDesc window = uitest::MakeDesc(id, M::kWindowClass, 0, 0, 300, 200);
        PropertyValue table(M::kSlotTable);
        for (std::int32_t i = 0; i < 3; ++i) {
            PropertyValue entry(kSlotEntry);
            // The payload pointer leads into entry, so both members are written through it before
            // entry joins the table.
            PropertyPayload* pair = entry.MakePayloadUnique();
            PropertyValue index(M::kSlotIndex), element(M::kSlotElement);
            index.SetInt(i);
            element.SetEnum(kPlaces[i]);
            pair->SetMember(M::kSlotIndex, index);
            pair->SetMember(M::kSlotElement, element);
            table.Append(entry);
        }
        window.properties.Set(table);
        ElementDesc strip = uitest::MakeDesc(M::kTabStrip, 8, 0, 0, 300, 30);
        // Places lie 50 apart, at left edges 10, 60 and 110. The marker positions expected further
        // down are worked out from these numbers.
        for (std::int32_t i = 0; i < 3; ++i) strip.AddChild(uitest::MakeDesc(kPlaces[i], 9, 10 + 50 * i, 5, 40, 20));
        window.AddChild(strip);
        window.AddChild(uitest::MakeDesc(M::kMessage, 16, 0, 40, 300, 20));
        window.AddChild(uitest::MakeDesc(M::kClose, 9, 280, 0, 20, 20));
        return m_world.Build(window);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only the caller's pointer is cleared; no element is deleted here.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Registers itself as the script source on construction and clears that on destruction, so one
// must exist for as long as a window may ask for slots.
struct FakeScripts final : SlotMarkerScripts {
    FakeScripts() { SlotMarkerScripts::Set(this); }
    ~FakeScripts() override { SlotMarkerScripts::Set(nullptr); }
    bool OpenSlots(WorldEntity*, std::int32_t& f, std::int32_t& c) override
    {
        f = first;
        c = count;
        return true;
    }
    // Stays false in every test, so mayView alone switches between the tab strip and the message.
    bool ContentAvailable(std::uint32_t) override { return false; }
    bool PlayerMayView(WorldEntity*) override { return mayView; }
    std::int32_t first = 0, count = 3;
    bool mayView = true;
};

class SlotMarkers : public ::testing::Test {
protected:
    SlotMarkers()
    {
        // The property registry is shared by the whole process, so a definition left by an earlier
        // test is kept and only missing ones are added.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {M::kSlotTable, PropertyType::Array}, {kSlotEntry, PropertyType::Struct},
                 {M::kSlotIndex, PropertyType::Int}, {M::kSlotElement, PropertyType::Enum}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        layouts.Add(kMarkerLayout)->AddElement(uitest::MakeDesc(M::kMarker, 14, 0, 0, 8, 8));
        entities.MapLayoutKeys({{M::kLayoutKey, kMarkerLayout}});
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
        // Comes last because the factories, marker layout, key mapping and local player must be in
        // place by now.
        window = std::make_unique<M>(&host);
    }
    UIElement* Part(UIElementID id) { return window->GetWindow()->FindDescendant(id); }
    class Source final : public GlobalNoticeSource {};
    // Members are destroyed in reverse order: the window goes first, while the host, scripts and
    // notice source it was built on still exist.
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    uitest::LayoutTable layouts;
    FakeScripts scripts;
    MarkerHost host{ui.World()};
    std::unique_ptr<M> window;
};

TEST_F(SlotMarkers, readsItsSlotPlacesAndOpensOnTheNamedTab)
{
    ASSERT_NE(window->GetWindow(), nullptr);
    EXPECT_EQ(window->GetSlots().size(), 3u);
    EXPECT_FALSE(window->GetWindow()->IsVisible());
    ECM_Game52::SendNotice_100002DE(0, 1);
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(Part(M::kTabStrip)->IsVisible());
    EXPECT_FALSE(Part(M::kMessage)->IsVisible());
    // The notice carries the window's own id, which is how the window knows that it is the one to
    // close.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(M::kWindow), 0);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(SlotMarkers, withTheContentUnavailableTheMessageShowsInsteadOfTheTabStrip)
{
    scripts.mayView = false;
    ECM_Game52::SendNotice_100002DE(0, 0);
    EXPECT_FALSE(Part(M::kTabStrip)->IsVisible());
    EXPECT_TRUE(Part(M::kMessage)->IsVisible());
}

TEST_F(SlotMarkers, eachOpenSlotGetsAMarkerAtItsPlaceAndTheOldSetGoesToDestroyLater)
{
    // The count is an end, not a length: first 1 with count 3 gives slots 1 and 2, so two markers.
    scripts.first = 1;
    ECM_Game52::SendNotice_10000286();
    ASSERT_EQ(window->GetMarkers().size(), 2u);
    // Stored from the end of the array towards its start: slot 1 last, slot 2 first.
    EXPECT_EQ(window->GetMarkers()[1]->GetLayoutRect().left, 10 + 50 - 1);
    // A marker sits one unit left of its place: slot 2 lies at 110, its marker at 109.
    EXPECT_EQ(window->GetMarkers()[0]->GetLayoutRect().left, 10 + 100 - 1);
    // Copied before the second report, because GetMarkers then returns the new set.
    const std::vector<UIElement*> old = window->GetMarkers();
    ECM_Game52::SendNotice_10000286();
    for (UIElement* marker : old) EXPECT_TRUE(GetUIElementManager()->IsDestroyPending(marker));
    EXPECT_EQ(window->GetMarkers().size(), 2u);
}

TEST_F(SlotMarkers, aReportPastTheKnownSlotsIsBoundedAndFirstAboveCountMakesNone)
{
    scripts.count = 1000000;
    ECM_Game52::SendNotice_10000286();
    EXPECT_EQ(window->GetMarkers().size(), 3u) << "bounded by the highest known slot + 1";
    scripts.first = 9;
    scripts.count = 2;
    // The later comparison is by element pointer, so a rebuilt set of equal size would not pass
    // for the old one.
    const std::vector<UIElement*> kept = window->GetMarkers();
    ECM_Game52::SendNotice_10000286();
    EXPECT_EQ(window->GetMarkers(), kept) << "first above count changes nothing";
}

TEST_F(SlotMarkers, removingAMarkerWhenThereIsNoneDoesNothing)
{
    ECM_Game52::SendNotice_100003DC(0);
    EXPECT_TRUE(window->GetMarkers().empty());
    ECM_Game52::SendNotice_10000286();
    // Slots are stored highest first, so the back of the array is the marker of slot 0, and that
    // is the one taken away.
    UIElement* last = window->GetMarkers().back();
    ECM_Game52::SendNotice_100003DC(0);
    EXPECT_EQ(window->GetMarkers().size(), 2u);
    EXPECT_TRUE(GetUIElementManager()->IsDestroyPending(last));
}

} // namespace slotmarker_test
