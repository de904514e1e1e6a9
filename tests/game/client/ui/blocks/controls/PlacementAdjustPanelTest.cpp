// The placement adjust panel: the offset sliders' arithmetic over the anchor's half size (tiny
// and huge anchors included), one item request at a time, what Begin shows without a placed
// object, what Commit sends, and the confirmation's answer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/base/ElementWatchHelpers.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace placement_test {

// All ids here are distinct 64-bit values that share the high word 0x02000000 and differ in the
// low one. A test that splits an id into two 32-bit halves relies on both halves being non-zero.
constexpr InstanceID kPlacement = 0x0200000000000101ull, kAnchor = 0x0200000000000102ull;
constexpr InstanceID kPlaced = 0x0200000000000103ull, kItem = 0x0200000000000104ull;
// The kind must not be 0, because the panel treats slot kind 0 as no placement: a commit with it
// neither sends an offset nor closes anything.
constexpr std::uint32_t kSlotKind = 7;

// Adds nothing to its base. The fixture holds one as its first member, so it is built before the
// worlds and the panel and destroyed after them.
class PlacementGlobalSource final : public GlobalNoticeSource {};

// Stands in for everything the panel asks of the game. It installs itself on construction and puts
// null back on destruction, so one instance at a time may live. Calls are recorded in the public
// vectors and counters, and the answers come from public fields that a test may change between two
// calls.
class FakePlacementServices final : public PlacementAdjustServices {
public:
    FakePlacementServices() { SetPlacementAdjustServices(this); }
    ~FakePlacementServices() override { SetPlacementAdjustServices(nullptr); }
    void OpenPlacement(InstanceID, std::uint32_t) override { ++opened; }
    bool ClosePlacement(InstanceID, std::uint32_t) override
    {
        ++closed;
        return true;
    }
    // Records each request in two vectors of equal length: index i of one holds the item, index i
    // of the other whether the panel called the slot empty. The item's end is not reported here,
    // so the panel stays busy until a test calls OnRequestDone.
    bool RequestItem(bool slotEmpty, std::uint32_t, InstanceID item) override
    {
        requests.push_back(item);
        requestsIntoEmptySlot.push_back(slotEmpty);
        return true;
    }
    std::vector<bool> requestsIntoEmptySlot;
    bool ClearItem(std::uint32_t slotKind) override
    {
        clears.push_back(slotKind);
        return true;
    }
    std::vector<std::uint32_t> clears;
    // Keeps the property id of the item and not its value, which is enough to prove that the panel
    // passed on the item it was given. The answer is the invalid id until a test sets
    // placedAnswer.
    InstanceID GetPlacedObject(const PropertyValue& item, std::uint32_t slotKind) override
    {
        placedAsks.emplace_back(item.GetPropertyID(), slotKind);
        return placedAnswer;
    }
    std::vector<std::pair<PropertyID, std::uint32_t>> placedAsks;
    InstanceID placedAnswer = kInvalidEntityInstanceID;
    bool AllowsOffsets(InstanceID, std::uint32_t) override { return true; }
    std::uint32_t GetRotationMode(std::uint64_t) override { return rotationMode; }
    float GetRotationRange(std::uint32_t) override { return 180.0f; }
    // The image id is built from the low byte of the selector, so 0x1000004C answers 0x0600004C
    // and a test can tell which map an image came from. The key does not enter the answer and is
    // checked through imageLookups.
    DID MappedImage(std::uint32_t selector, std::uint32_t key) override
    {
        imageLookups.emplace_back(selector, key);
        return 0x06000000 | (selector & 0xFF);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> imageLookups;
    bool SendRotation(std::uint32_t, InstanceID, float angle) override
    {
        rotations.push_back(angle);
        return true;
    }
    // Offsets sent on commit are kept apart from the moves recorded by MoveInFrame, so a test can
    // tell an adjustment that was only displayed from one that was sent.
    bool SendOffset(std::uint32_t, InstanceID, const Vec3& offset) override
    {
        offsets.push_back(offset);
        return true;
    }
    void Confirm(std::uint32_t kind) override { confirmed.push_back(kind); }
    // Only kPlaced can exist, and only while placedExists is true. Clearing that flag before Begin
    // gives the case of an object the client does not hold yet.
    bool Exists(InstanceID entity) override { return entity == kPlaced && placedExists; }
    // Answers for one property of one entity, the anchor's half size. On any other question, or
    // once anchorExists is cleared, it returns false and leaves out untouched, so the caller must
    // look at the result before it uses the value.
    bool GetFloat(InstanceID entity, PropertyID id, float& out) override
    {
        if (entity == kAnchor && id == PlacementAdjustPanel::kHalfSize && anchorExists) {
            out = halfSize;
            return true;
        }
        return false;
    }
    // Gives the offset the placed object already has, from which Begin derives the slider
    // positions. It does not depend on placedExists.
    bool GetVector(InstanceID entity, PropertyID id, Vec3& out) override
    {
        if (entity != kPlaced || id != PlacementAdjustPanel::kStoredOffset) return false;
        out = stored;
        return true;
    }
    bool GetBits(InstanceID, PropertyID, std::uint64_t&) override { return false; }
    void SetMarked(InstanceID, bool) override {}
    void MoveInFrame(InstanceID, InstanceID, const Vec3& offset) override { moves.push_back(offset); }
    void Turn(InstanceID, std::uint32_t, float) override {}

    // A half size of 1 gives 40 steps of 0.05 from -1 to 1, with the centre at position 20. The
    // slider numbers in the tests below rest on this default.
    float halfSize = 1.0f;
    bool anchorExists = true;
    bool placedExists = true;
    std::uint32_t rotationMode = 0;
    Vec3 stored;
    int opened = 0, closed = 0;
    std::vector<InstanceID> requests;
    std::vector<float> rotations;
    std::vector<Vec3> offsets, moves;
    std::vector<std::uint32_t> confirmed;
};

// Builds a panel with three offset sliders, their reset buttons, and the rotation slider with its
// reset. The item slot, the text children and the action button are left out; a test that needs
// one builds it under the panel and calls UpdateChildren again before Begin.
struct PlacementFixture : ::testing::Test {
    PlacementFixture()
    {
        // The factories must be registered before the first Build, since the panel is created from
        // its class id alone.
        RegisterGameUIFactories(&ui.World().Manager());
        using P = PlacementAdjustPanel;
        // The sliders and the drag source carry their values as properties, and each id needs a
        // definition with its type before a value can be stored under it.
        const std::pair<PropertyID, PropertyType> defs[] = {{P::kSliderSteps, PropertyType::Int},
                                                            {P::kSliderPosition, PropertyType::Int},
                                                            {P::kSliderFraction, PropertyType::Float},
                                                            {ElementWatchIds::kDragKind, PropertyType::Enum},
                                                            {ElementWatchIds::kDraggedEntity, PropertyType::InstanceID}};
        // The master property table is reached through a global accessor, so an id may be defined
        // already when this fixture is built. The check adds only the ids that are missing and
        // leaves existing definitions as they are.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // EXPECT and not ASSERT, because gtest's fatal assertions return from the function, which
        // a constructor does not allow.
        panel = dynamic_cast<P*>(ui.World().Build(uitest::MakeDesc(0x7400, P::kClassId, 0, 0, 300, 200)));
        EXPECT_NE(panel, nullptr);
        // The index is the axis: 0 is x, 1 is y and 2 is z, the same order ResetAxis takes and the
        // moved vectors show.
        for (std::size_t k = 0; k < 3; ++k) {
            sliders[k] = Child(P::kOffsetSliders[k], UIElement_ScrollBar::kClassNumber);
            resets[k] = Child(P::kAxisResets[k], UIElement_Button::kClassNumber);
        }
        rotation = Child(P::kRotationSlider, UIElement_ScrollBar::kClassNumber);
        rotationReset = Child(P::kRotationReset, UIElement_Button::kClassNumber);
        // Called once the children exist, so that the panel can find them by their ids. A child
        // added after this point is not known to it until the next call.
        panel->UpdateChildren();
    }
    // Gives every child both the usable and the unusable state, because the tests read greying
    // from GetState and an element needs the state in its description to enter it.
    UIElement* Child(UIElementID id, std::uint32_t classNumber)
    {
        ElementDesc desc = uitest::MakeDesc(id, classNumber, 0, 0, 20, 10);
        uitest::AddStates(desc, {PlacementAdjustPanel::kUsable, PlacementAdjustPanel::kUnusable});
        return ui.World().Build(desc, panel);
    }
    // Starts a placement with the fixture's usual ids and leaves the name and info ids at their
    // defaults. Passing the invalid id as placed gives a placement without an object. The record
    // holds a pointer to dialogHost, which outlives the panel as it is declared before the element
    // world.
    void Begin(InstanceID placed)
    {
        PlacementBeginRecord record;
        record.dialogOwner = &dialogHost;
        record.placementId = kPlacement;
        record.anchorId = kAnchor;
        record.placedId = placed;
        record.slotKind = kSlotKind;
        panel->Begin(record);
    }
    // Starts from -1, which no position in these tests uses, so a slider that has no position
    // property shows up as a failed comparison and is not mistaken for position 0.
    std::int32_t Position(UIElement* slider)
    {
        std::int32_t p = -1;
        slider->GetIntProperty(PlacementAdjustPanel::kSliderPosition, p);
        return p;
    }

    // Members are built in this order and destroyed in reverse. The entity and element worlds come
    // before the services, so the fake is uninstalled while both worlds still stand.
    PlacementGlobalSource global;
    UIMessageHandler dialogHost{nullptr};
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakePlacementServices services;
    PlacementAdjustPanel* panel = nullptr;
    UIElement* sliders[3] = {};
    UIElement* resets[3] = {};
    UIElement* rotation = nullptr;
    UIElement* rotationReset = nullptr;
};

} // namespace placement_test

using namespace placement_test;

TEST(PlacementSliderMath, stepsStayFloatSoTinyAndHugeAnchorsGiveFiniteOffsets)
{
    // One row checks both directions: position to offset, and the same offset back to the
    // position. The range depends on halfSize alone and is repeated in each row of that size.
    struct Case {
        float halfSize;
        float position;
        float offset;
        std::int32_t range;
    };
    // The step count is N = 40 * halfSize and the offset is position * 0.05 - halfSize. For size
    // 1, position 20 gives 20 * 0.05 - 1 = 0, position 0 gives -1 and position 40 gives 1.
    const Case cases[] = {
        {1.0f, 20.0f, 0.0f, 40}, {1.0f, 0.0f, -1.0f, 40}, {1.0f, 40.0f, 1.0f, 40},
        // Smaller than one step: N = 0.4 and the slider's range truncates to 0, the offsets do not.
        {0.01f, 0.2f, 0.0f, 0}, {0.01f, 0.0f, -0.01f, 0}, {0.01f, 0.4f, 0.01f, 0},
        // Beyond the slider's integer: the range holds the largest it can.
        {1e12f, 2e13f, 0.0f, 0x7FFFFF80}, {1e12f, 0.0f, -1e12f, 0x7FFFFF80},
    };
    for (const Case& c : cases) {
        const float offset = placement::OffsetFor(c.position, c.halfSize);
        EXPECT_TRUE(std::isfinite(offset)) << c.halfSize;
        // The tolerance grows with the half size, because a float near 1e12 cannot hold a fixed
        // small error. The added 1e-6 keeps a usable margin for the tiny anchor, where the
        // relative part is only 1e-6 as well.
        EXPECT_NEAR(offset, c.offset, std::fabs(c.halfSize) * 1e-4f + 1e-6f) << c.halfSize << " at " << c.position;
        // For size 1e12 the step count is 4e13, far beyond a 32-bit integer. The expected
        // 0x7FFFFF80 is 2147483520, the largest float below 2^31, so the conversion to an integer
        // stays in range.
        EXPECT_EQ(placement::SliderRange(c.halfSize), c.range) << c.halfSize;
        // Starts from the expected offset and not from the computed one, so an error in OffsetFor
        // cannot cancel out a matching error in PositionFor. The tolerance here is scaled by the
        // step count: 40 steps allow about 0.004 of a step.
        const float back = placement::PositionFor(c.offset, c.halfSize);
        EXPECT_NEAR(back, c.position, placement::StepCount(c.halfSize) * 1e-4f + 1e-6f) << c.halfSize;
    }
    // A half size of zero or below has no steps. The offset must then be exactly 0 for any
    // position, here 3, which also shows that nothing is divided by the empty step count.
    for (float bad : {0.0f, -1.0f}) {
        EXPECT_EQ(placement::StepCount(bad), 0.0f);
        EXPECT_EQ(placement::OffsetFor(3.0f, bad), 0.0f);
        EXPECT_EQ(placement::SliderRange(bad), 0);
    }
}

TEST_F(PlacementFixture, beginWithoutAPlacedObjectHidesTheSlidersAndGreysTheirResets)
{
    Begin(kInvalidEntityInstanceID);
    // The placement is opened even though there is no object to adjust; only the controls that
    // need one are withdrawn.
    EXPECT_EQ(services.opened, 1);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FALSE(sliders[k]->IsVisible());
        EXPECT_EQ(resets[k]->GetState(), PlacementAdjustPanel::kUnusable);
    }
    EXPECT_FALSE(rotation->IsVisible());
    EXPECT_EQ(rotationReset->GetState(), PlacementAdjustPanel::kUnusable);
}

TEST_F(PlacementFixture, aBoundObjectShowsItsOffsetAndTheResetCentresTheAxis)
{
    // With half size 1 the position is (offset + 1) / 0.05, so 0.5 gives 30, -1 gives 0 and 0
    // gives 20. Three different values make a mix-up of axes visible.
    services.stored = {0.5f, -1.0f, 0.0f};
    Begin(kPlaced);
    EXPECT_EQ(panel->GetPlacedEntity(), kPlaced);
    EXPECT_TRUE(sliders[0]->IsVisible());
    EXPECT_EQ(Position(sliders[0]), 30);
    EXPECT_EQ(Position(sliders[1]), 0);
    EXPECT_EQ(Position(sliders[2]), 20);
    // Writing the property moves only the slider. The object follows when ApplyOffset reads the
    // positions, and 40 * 0.05 - 1 is the 1.0 expected for y.
    sliders[1]->SetIntProperty(PlacementAdjustPanel::kSliderPosition, 40);
    panel->ApplyOffset();
    // Exactly one move at this point means that neither Begin nor setting the slider's position
    // moved the object by itself. ASSERT guards the index used on the next line.
    ASSERT_EQ(services.moves.size(), 1u);
    EXPECT_FLOAT_EQ(services.moves[0].y, 1.0f);
    // A reset does two things: it puts the slider back to the middle position 20, and it moves the
    // object again, so the last recorded move has x at 0.
    panel->ResetAxis(0);
    EXPECT_EQ(Position(sliders[0]), 20);
    EXPECT_FLOAT_EQ(services.moves.back().x, 0.0f);
    // Without the anchor a reset changes nothing.
    services.anchorExists = false;
    // Position 3 is away from the centre, so a reset that wrongly went ahead without the half size
    // would be seen as a change to some other value.
    sliders[2]->SetIntProperty(PlacementAdjustPanel::kSliderPosition, 3);
    panel->ResetAxis(2);
    EXPECT_EQ(Position(sliders[2]), 3);
    // The two moves are those of ApplyOffset and of the first ResetAxis; the reset without an
    // anchor added none.
    EXPECT_EQ(services.moves.size(), 2u);
}

TEST_F(PlacementFixture, aTinyAnchorStillPlacesTheObjectWithoutDividingByZero)
{
    // At 0.01 there are 0.4 steps, so the slider's integer range is 0. The panel has to compute
    // with the float step count, since dividing by the range would give an infinite or undefined
    // offset.
    services.halfSize = 0.01f;
    Begin(kPlaced);
    panel->ResetAxis(0);
    // Without this check the loop below could pass by having nothing to look at.
    ASSERT_FALSE(services.moves.empty());
    for (const Vec3& v : services.moves) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        // The object must stay within the anchor's half size; the small addition allows for float
        // rounding.
        EXPECT_LE(std::fabs(v.x), 0.01f + 1e-6f);
    }
}

TEST_F(PlacementFixture, aSecondDropWaitsForTheFirstRequestToFinish)
{
    Begin(kInvalidEntityInstanceID);
    panel->RequestItem(kItem);
    // The first request is still open, so this one never reaches the services. Another item id is
    // used to show that the block applies to the slot and not to a repeated item.
    panel->RequestItem(kItem + 1);
    EXPECT_EQ(services.requests.size(), 1u);
    // The finished request is matched by slot kind. An answer for kind 8 must leave the panel of
    // kind 7 busy, or two requests for its slot could be under way together.
    panel->OnRequestDone(kSlotKind + 1);
    EXPECT_TRUE(panel->IsBusy()) << "another slot's request says nothing of this one";
    panel->OnRequestDone(kSlotKind);
    panel->RequestItem(kItem + 2);
    EXPECT_EQ(services.requests.size(), 2u);
}

// An empty slot asks for the item to be put in; a slot that holds one, by its id or its data
// id, asks for a swap.
TEST_F(PlacementFixture, aRequestAsksToFillAnEmptySlotAndToSwapAFilledOne)
{
    // The fixture has no item slot, so the test builds one and lets the panel find it through
    // UpdateChildren before Begin.
    ElementDesc desc = uitest::MakeDesc(PlacementAdjustPanel::kItemSlot, ItemSlotElement::kClassId, 0, 0, 32, 32);
    auto* slot = dynamic_cast<ItemSlotElement*>(ui.World().Build(desc, panel));
    ASSERT_NE(slot, nullptr);
    panel->UpdateChildren();
    Begin(kInvalidEntityInstanceID);
    entities.Make(kItem);
    panel->RequestItem(kItem + 1);
    // Ends the first request; without it the second would be refused as busy and the swap case
    // would never be recorded.
    panel->OnRequestDone(kSlotKind);
    slot->SetItemId(kItem);
    panel->RequestItem(kItem + 2);
    // The slot was empty at the first request and held kItem at the second, so the recorded flags
    // are true and then false.
    EXPECT_EQ(services.requestsIntoEmptySlot, (std::vector<bool>{true, false}));
}

TEST_F(PlacementFixture, aDropOnThePanelRequestsTheDraggedEntityOnceAndADragAwayNothing)
{
    Begin(kInvalidEntityInstanceID);
    // A plain element is enough as the drag source: the drop is recognised by the drag kind set on
    // it, and the item requested is the dragged entity's id.
    UIElement* dragged = ui.Plain(0x7480, 0, 0, 10, 10);
    dragged->SetEnumProperty(ElementWatchIds::kDragKind, ElementWatchIds::kEntityDragKind);
    dragged->SetInstanceIDProperty(ElementWatchIds::kDraggedEntity, kItem);
    // As the input router delivers drops: dragged from the panel to elsewhere, it reaches the
    // panel only as the drag's source; dropped on it, it completes there.
    uitest::DeliverDrop(*panel, dragged, nullptr, panel);
    EXPECT_TRUE(services.requests.empty());
    // The panel is now both the target and the source of the drag, so it could hear of the drop in
    // both roles. Exactly one request must come of it.
    uitest::DeliverDrop(*panel, dragged, panel, panel);
    EXPECT_EQ(services.requests, std::vector<InstanceID>{kItem});
}

TEST_F(PlacementFixture, commitSendsOnlyOffsetsThatMovedAndAlwaysResets)
{
    struct Case {
        std::uint32_t slotKind;
        std::int32_t position; // of the first slider; stored offset is 0
        std::size_t sent;
        int closed;
    };
    // With S = 1 a step is 0.05: one step is sent, none is not; slot kind 0 sends nothing.
    const Case cases[] = {{kSlotKind, 21, 1, 1}, {kSlotKind, 20, 0, 1}, {0, 25, 0, 0}};
    // The same panel runs all the rows, so every row also depends on the Commit before it having
    // cleared the previous placement. The recorded offsets and the close count are emptied first,
    // as they would otherwise add up.
    for (const Case& c : cases) {
        services.offsets.clear();
        services.closed = 0;
        PlacementBeginRecord record;
        record.placementId = kPlacement;
        record.anchorId = kAnchor;
        record.placedId = kPlaced;
        record.slotKind = c.slotKind;
        panel->Begin(record);
        // Set after Begin, which puts the slider at 20 for the stored offset 0. Position 21 then
        // means an offset of 0.05, which differs from the stored one and is sent, while 20 means
        // no change.
        sliders[0]->SetIntProperty(PlacementAdjustPanel::kSliderPosition, c.position);
        panel->Commit();
        EXPECT_EQ(services.offsets.size(), c.sent) << c.position;
        // The row with kind 0 moved the slider to 25, an offset of 0.25, and still nothing is sent
        // or closed, so the kind is what decides and not the movement.
        EXPECT_EQ(services.closed, c.closed) << c.slotKind;
        // The reset is expected for all rows, including those that had nothing to send.
        EXPECT_EQ(panel->GetSlotKind(), 0u);
        EXPECT_EQ(panel->GetPlacedEntity(), kInvalidEntityInstanceID);
    }
}

// Made while the player already exists (the gameplay root may come after the login), the panel
// watches that player at once; made before, it watches the player the login brings.
TEST_F(PlacementFixture, thePanelWatchesThePlayerWhetherItIsMadeBeforeOrAfterTheLogin)
{
    constexpr InstanceID kPlayer = 0x0200000000000105ull;
    EXPECT_EQ(panel->GetWatchedPlayer(), kInvalidEntityInstanceID);
    // Sets the local player without the login notice. The panel made earlier is therefore still
    // without a player below, while one made from here on finds it.
    entities.SetLocalPlayer(entities.Make(kPlayer));
    auto* later = dynamic_cast<PlacementAdjustPanel*>(
        ui.World().Build(uitest::MakeDesc(0x7402, PlacementAdjustPanel::kClassId, 0, 0, 300, 200)));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetWatchedPlayer(), kPlayer) << "made after the login, the panel heard no login";
    EXPECT_EQ(panel->GetWatchedPlayer(), kInvalidEntityInstanceID);
    // This notice is what makes the earlier panel look up the local player, which has to be set by
    // then.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(panel->GetWatchedPlayer(), kPlayer);
    // Removing the watched entity must drop the id, so the panel does not go on watching a player
    // that is gone.
    later->OnEntityRemoved(kPlayer);
    EXPECT_EQ(later->GetWatchedPlayer(), kInvalidEntityInstanceID);
}

// The placed object is asked for with the slot's item and the placement's kind, and only while
// the slot holds an item; its answer is the object the panel binds.
TEST_F(PlacementFixture, thePlacedObjectIsAskedForWithTheItemAndTheKind)
{
    // The services would name an object from the start, so an unbound panel after Begin shows that
    // the question was not asked, and not that the answer was empty.
    services.placedAnswer = kPlaced;
    Begin(kInvalidEntityInstanceID);
    EXPECT_TRUE(services.placedAsks.empty()) << "an empty slot has no placed object to ask for";
    EXPECT_EQ(panel->GetPlacedEntity(), kInvalidEntityInstanceID);
    if (MasterProperty::Get()->FindDefinition(PlacementAdjustPanel::kItemProperty) == nullptr)
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(PlacementAdjustPanel::kItemProperty, PropertyType::Struct));
    // Carries no members. The panel only has to see that there is an item and hand it on, and the
    // fake notes its property id.
    PropertyValue item(PlacementAdjustPanel::kItemProperty);
    panel->OnItemChanged(item);
    using Ask = std::pair<PropertyID, std::uint32_t>;
    // Comparing the whole list checks the item, the kind and that the question was asked exactly
    // once.
    EXPECT_EQ(services.placedAsks, (std::vector<Ask>{{PlacementAdjustPanel::kItemProperty, kSlotKind}}));
    EXPECT_EQ(panel->GetPlacedEntity(), kPlaced);
}

// The item notice's map names each placement kind's item: the panel takes its own kind's entry
// and leaves the others', and a map without its kind empties its slot.
TEST_F(PlacementFixture, theItemNoticeTakesTheEntryOfThePanelsOwnKind)
{
    services.placedAnswer = kPlaced;
    Begin(kInvalidEntityInstanceID);
    if (MasterProperty::Get()->FindDefinition(PlacementAdjustPanel::kItemProperty) == nullptr)
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(PlacementAdjustPanel::kItemProperty, PropertyType::Struct));
    PlacementAdjustPanel::ItemsByKind others;
    // The entry is filed under kind 8 while the panel's placement has kind 7.
    others.Insert(kSlotKind + 1, PropertyValue(PlacementAdjustPanel::kItemProperty));
    // The handler takes a general record pointer, so the address of the map is passed through a
    // cast. The object behind it must be an ItemsByKind, because nothing in the pointer tells the
    // handler its type.
    panel->RecvNotice_10000268(reinterpret_cast<NoticeRecord*>(&others));
    EXPECT_TRUE(services.placedAsks.empty()) << "another kind's item is not this slot's";
    // Keeps the other kind's entry beside the new one, so the panel has to choose by key and
    // cannot simply take the first entry.
    PlacementAdjustPanel::ItemsByKind own = others;
    own.Insert(kSlotKind, PropertyValue(PlacementAdjustPanel::kItemProperty));
    panel->RecvNotice_10000268(reinterpret_cast<NoticeRecord*>(&own));
    EXPECT_EQ(services.placedAsks.size(), 1u);
    EXPECT_EQ(panel->GetPlacedEntity(), kPlaced);
    // The map lacks kind 7, which means that the slot is empty. The panel must then let go of the
    // object it bound through the previous notice.
    panel->RecvNotice_10000268(reinterpret_cast<NoticeRecord*>(&others));
    EXPECT_EQ(panel->GetPlacedEntity(), kInvalidEntityInstanceID) << "the slot did not empty";
}

// An action press on the slot, or on a part of it such as its icon, asks the scripts to empty it
// for the panel's kind; the same press on another child does not.
TEST_F(PlacementFixture, anActionOnTheItemSlotAsksToEmptyItOnlyThere)
{
    ElementDesc desc = uitest::MakeDesc(PlacementAdjustPanel::kItemSlot, ItemSlotElement::kClassId, 0, 0, 32, 32);
    UIElement* slot = ui.World().Build(desc, panel);
    ASSERT_NE(slot, nullptr);
    // A child of the slot with an id of its own, standing for a part such as the icon.
    UIElement* part = ui.Plain(0x7481, 0, 0, 16, 16, slot);
    panel->UpdateChildren();
    services.placedAnswer = kPlaced;
    Begin(kPlaced);
    UIMessage press;
    press.type = PlacementAdjustPanel::kCleared;
    // The code of the action is one the slot does react to, so in the first press only the target
    // can be the reason that nothing is cleared.
    press.param1 = 76;
    press.targetId = PlacementAdjustPanel::kRotationReset;
    press.target = rotationReset;
    panel->HandleMessage(press);
    EXPECT_TRUE(services.clears.empty());
    // Both action codes must empty the slot. The target pointer is null here, so the panel has to
    // recognise the slot by targetId alone.
    for (std::uintptr_t action : {std::uintptr_t{51}, std::uintptr_t{76}}) {
        press.param1 = action;
        press.targetId = PlacementAdjustPanel::kItemSlot;
        press.target = nullptr;
        panel->HandleMessage(press);
    }
    press.param1 = 76;
    // The id is now that of the part and not of the slot, so the press counts only if the panel
    // finds the slot among the target's parents.
    press.targetId = part->GetElementID();
    press.target = part;
    panel->HandleMessage(press);
    // Three clears: one for each of the two action codes on the slot, and one for the press on its
    // part.
    EXPECT_EQ(services.clears, (std::vector<std::uint32_t>{kSlotKind, kSlotKind, kSlotKind}));
    EXPECT_EQ(panel->GetPlacedEntity(), kInvalidEntityInstanceID);
}

TEST_F(PlacementFixture, anObjectTheClientDoesNotHoldYetIsBoundWhenItAppears)
{
    // The object is named in the record but not known to the client, so Begin keeps its id as
    // pending and binds nothing.
    services.placedExists = false;
    Begin(kPlaced);
    EXPECT_EQ(panel->GetPlacedEntity(), kInvalidEntityInstanceID);
    EXPECT_EQ(panel->GetPendingEntity(), kPlaced);
    services.placedExists = true;
    // kPlaced could be found by now, but the entity that appeared is another one, and it must not
    // lead to a binding.
    panel->OnEntityAppeared(kItem);
    EXPECT_EQ(panel->GetPlacedEntity(), kInvalidEntityInstanceID);
    // The notice carries the id as two 32-bit words, the low one first: 0x00000103 and 0x02000000.
    // The panel must join them again to match its pending id, which is then cleared as the object
    // is bound.
    panel->RecvNotice_0000001C(static_cast<std::uint32_t>(kPlaced), static_cast<std::uint32_t>(kPlaced >> 32));
    EXPECT_EQ(panel->GetPlacedEntity(), kPlaced);
    EXPECT_EQ(panel->GetPendingEntity(), kInvalidEntityInstanceID);
}

TEST_F(PlacementFixture, theConfirmationRunsOnlyOnYesForItsOwnRequest)
{
    Begin(kInvalidEntityInstanceID);
    panel->OpenConfirmation();
    // Each confirmation has a request number, and 0 stands for none open. The panel compares it
    // with the number in the reply.
    const std::uint32_t request = panel->GetDialogRequest();
    ASSERT_NE(request, 0u);
    // A yes for another number must not confirm anything, and it must leave the open request
    // waiting for its own reply.
    panel->OnConfirmationReply(request + 1, true);
    EXPECT_TRUE(services.confirmed.empty());
    // A no closes the request without confirming, which the number going back to 0 shows.
    panel->OnConfirmationReply(request, false);
    EXPECT_TRUE(services.confirmed.empty());
    EXPECT_EQ(panel->GetDialogRequest(), 0u);
    // A fresh request is opened for the yes, and its number is read only now, as the earlier one
    // is used up. What gets confirmed is the placement's slot kind.
    panel->OpenConfirmation();
    panel->OnConfirmationReply(panel->GetDialogRequest(), true);
    EXPECT_EQ(services.confirmed, std::vector<std::uint32_t>{kSlotKind});
}

// The slot kind's name and the info ids' texts are the two text children's content (given as
// their tooltips they showed empty lines): the name from its table, the info text the first id's
// text with the second's appended by the joining token, or the one the table has.
TEST_F(PlacementFixture, theNameAndInfoTextsAreTheTextChildrensContentAndTheInfoJoinsBothIds)
{
    constexpr DID kNames = 0x230000D1, kInfos = 0x230000D2;
    // This content takes the place of the map stored under the same id, so the type and group name
    // entries have to be listed again beside the two tables the panel looks up.
    dbtest::DIDMapContent mappers;
    mappers.dids1 = {{MasterProperty::kTypeNameMapperKey, proptest::kTypeNamesDID},
                     {MasterProperty::kGroupNameMapperKey, proptest::kGroupNamesDID},
                     {PlacementAdjustPanel::kNameTable, kNames},
                     {PlacementAdjustPanel::kInfoTable, kInfos}};
    entities.PutStored(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, mappers));
    entities.PutStored(kNames, dbtest::WriteEnumMapper(kNames, {InvalidDID, {{kSlotKind, "hearth"}}, {{kSlotKind, u"Hearth"}}}));
    entities.PutStored(kInfos, dbtest::WriteEnumMapper(kInfos, {InvalidDID, {{2, "a"}, {3, "b"}}, {{2, u"Warm"}, {3, u"Bright"}}}));
    // Done after the new data is stored, so that an idle map object loaded earlier is not used in
    // its place.
    FlushIdleObjects(DIDMap::kDataType);
    auto* name = dynamic_cast<UIElement_Text*>(ui.World().Build(uitest::MakeDesc(PlacementAdjustPanel::kNameText, 16, 0, 0, 80, 10), panel));
    auto* info = dynamic_cast<UIElement_Text*>(ui.World().Build(uitest::MakeDesc(PlacementAdjustPanel::kInfoText, 16, 0, 10, 80, 10), panel));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(info, nullptr);
    panel->UpdateChildren();
    PlacementBeginRecord record;
    // Only the kind and the two text ids are set. The texts have to appear without an anchor or a
    // placed object.
    record.slotKind = kSlotKind;
    // Despite its name this is the first id of the info text: 2 gives "Warm" from the info table.
    // The name shown, "Hearth", is looked up by the slot kind.
    record.nameId = 2;
    record.infoId = 9; // not in the table: the first text alone
    panel->Begin(record);
    EXPECT_EQ(std::u16string(name->GetText().GetView()), u"Hearth");
    EXPECT_EQ(std::u16string(info->GetText().GetView()), u"Warm");

    // With both ids in the table the result is not a finished string but a token with two
    // variables, one for the text so far and one for the text to append.
    const StringInfo joined = PlacementAdjustPanel::InfoText(2, 3);
    EXPECT_EQ(joined.GetToken(), PlacementAdjustPanel::kJoinToken);
    EXPECT_NE(joined.FindVariable(PlacementAdjustPanel::kJoinedSoFar), nullptr);
    EXPECT_NE(joined.FindVariable(PlacementAdjustPanel::kJoinedNext), nullptr);
    EXPECT_EQ(PlacementAdjustPanel::InfoText(8, 9).GetToken(), 0u) << "neither id in the table: no text";

    panel->Commit();
    EXPECT_TRUE(name->GetText().GetView().empty()) << "the commit clears the name";
    EXPECT_TRUE(info->GetText().GetView().empty());
}

// The rotation reset button takes its mode's pictures for its usable state, state 8 and state 3
// (key 15 of maps M, M + 3 and G); the same mode again adds nothing.
TEST_F(PlacementFixture, theRotationResetTakesTheImagesOfItsRotationMode)
{
    using Lookups = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Set before Begin, since the rotation mode is read there and the pictures are chosen by it.
    services.rotationMode = 1;
    Begin(kPlaced);
    EXPECT_EQ(services.imageLookups, (Lookups{{0x1000004C, 15}, {0x1000004F, 15}, {0x1000004E, 15}}));
    // GetCurrentStateDesc describes the state the button is in, so this has to be the usable one
    // for the checks below to look at the right actions.
    ASSERT_EQ(rotationReset->GetState(), PlacementAdjustPanel::kUsable);
    const StateDesc* usable = rotationReset->GetCurrentStateDesc();
    ASSERT_NE(usable, nullptr);
    ASSERT_FALSE(usable->actions.empty());
    // The picture is expected as the last action of the state. Its id 0x0600004C comes from the
    // first lookup, selector 0x1000004C, through the fake's low byte rule.
    const auto* shown = dynamic_cast<const SetImageAction*>(usable->actions.back());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->image, DID{0x0600004C});
    EXPECT_EQ(shown->drawMode, 4);
    // The panel remembers the mode whose pictures it applied, so a refresh without a change must
    // not look them up or add the actions a second time.
    panel->RefreshRotation();
    EXPECT_EQ(services.imageLookups.size(), 3u) << "the same mode's images again";
    services.imageLookups.clear();
    services.rotationMode = 3;
    panel->RefreshRotation();
    // Mode 3 uses another set of maps: M is 0x1000004A, so M + 3 is 0x1000004D, and G is
    // 0x1000004B.
    EXPECT_EQ(services.imageLookups, (Lookups{{0x1000004A, 15}, {0x1000004D, 15}, {0x1000004B, 15}}));
}

// The action button follows the slot's owner (the id it is bound to): none, the player's own, or
// another's, which alone offers the action.
TEST_F(PlacementFixture, theActionButtonShowsOnlyForASlotAnotherOwns)
{
    using P = PlacementAdjustPanel;
    auto* slot = dynamic_cast<ItemSlotElement*>(
        ui.World().Build(uitest::MakeDesc(P::kItemSlot, ItemSlotElement::kClassId, 0, 0, 32, 32), panel));
    ASSERT_NE(slot, nullptr);
    UIElement* button = Child(P::kActionButton, UIElement_Button::kClassNumber);
    ASSERT_NE(button, nullptr);
    panel->UpdateChildren();
    // The player is made and set as local before Begin runs, because the second row compares the
    // slot's owner with the local player's id.
    WorldEntity* player = entities.Make(0x0200000000000105ull);
    entities.SetLocalPlayer(player);
    const struct {
        InstanceID owner;
        bool shown;
    } cases[] = {{kInvalidEntityInstanceID, false}, {player->instanceID, false}, {kAnchor, true}};
    for (const auto& c : cases) {
        // The owner is set before Begin, which is the step that decides whether the button is
        // shown.
        slot->SetBoundToId(c.owner);
        Begin(kInvalidEntityInstanceID);
        EXPECT_EQ(button->IsVisible(), c.shown) << std::hex << c.owner;
    }
    // Takes back the local player this test set, before the fixture's worlds are destroyed.
    entities.SetLocalPlayer(nullptr);
}

// The panel's slot is a placement slot: whatever item it then holds, its icon carries the
// placement state and the placement's kind, which a container's drop of that icon reads, and can
// be dragged out. A slot outside the panel keeps the plain item state.
TEST_F(PlacementFixture, theSlotsIconCarriesThePlacementStateAndKindOnceItHoldsAnItem)
{
    using P = PlacementAdjustPanel;
    constexpr PropertyID kIconState = P::kDroppedKind; // the icon's drag kind
    constexpr UIElementID kIconId = 0x100000E4;
    constexpr std::uint32_t kIconClass = 0x100000A7, kPlainState = 2;
    for (const auto& [id, type] : {std::pair{kIconState, PropertyType::Enum}, std::pair{P::kPlacementValue, PropertyType::Enum},
                                   std::pair{PropertyID{uiprop::kDraggable}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    // Builds both slots from the same description, with the icon as a child. They differ only in
    // id and parent, so any difference in their icons comes from the panel.
    const auto slotWithIcon = [&](UIElementID id, UIElement* parent) {
        ElementDesc desc = uitest::MakeDesc(id, ItemSlotElement::kClassId, 0, 0, 32, 32);
        desc.AddChild(uitest::MakeDesc(kIconId, kIconClass, 0, 0, 32, 32));
        return dynamic_cast<ItemSlotElement*>(ui.World().Build(desc, parent));
    };
    ItemSlotElement* placementSlot = slotWithIcon(P::kItemSlot, panel);
    ItemSlotElement* plainSlot = slotWithIcon(0x7401, ui.World().Root());
    ASSERT_NE(placementSlot, nullptr);
    ASSERT_NE(plainSlot, nullptr);
    panel->UpdateChildren();
    // Begin comes before the item is set, so that the placement's kind is known when the icon is
    // filled in.
    Begin(kInvalidEntityInstanceID);
    entities.Make(kItem);
    const struct {
        ItemSlotElement* slot;
        std::uint32_t state;
        bool kind; // the icon carries the placement's kind and can be dragged out
    } cases[] = {{placementSlot, P::kPlacementIconState, true}, {plainSlot, kPlainState, false}};
    for (const auto& c : cases) {
        c.slot->SetItemId(kItem);
        UIElement* icon = c.slot->GetIcon();
        ASSERT_NE(icon, nullptr) << c.state;
        std::uint32_t state = 0, kind = 0;
        EXPECT_TRUE(icon->GetEnumProperty(kIconState, state));
        EXPECT_EQ(state, c.state);
        // For the plain slot both a missing property and one with another value count as not
        // carrying the kind, so the comparison takes the two conditions as one result.
        EXPECT_EQ(icon->GetEnumProperty(P::kPlacementValue, kind) && kind == kSlotKind, c.kind) << kind;
        // The draggable property ends up as a flag on the icon, and it must go together with the
        // kind: set in the panel's slot, not set in the plain one.
        EXPECT_EQ((icon->GetFlags1() & UIElement::kF1Draggable) != 0, c.kind) << c.state;
    }
}
