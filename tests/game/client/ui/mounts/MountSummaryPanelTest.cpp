// The mount summary panel: renaming in place (Enter renames, Escape only ends the edit), drops on
// the preview, which dragged elements the bag view accepts, the mode indicator, the element shown
// while the player's flags hold none of 0x38, and the pose reset after a set notice of kind 2.
#include "../entities/EntityWindowFixture.h"

#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "game/client/ui/mounts/MountSummaryPanel.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"

namespace entity_window_test {

// Takes the place of the real scripts and records what the panel asks of them, so a test can read
// the effect of a message from plain lists and counters. None of the overrides calls its base, so
// a rename or a drop changes nothing on the mount itself.
class FakeSummaryScripts final : public MountScripts {
public:
    std::vector<std::u16string> renamed;
    std::vector<std::uint64_t> dropped;
    // Returned as the holder of whatever item is asked about, since ContainerOf ignores its
    // argument. It has to equal the player's id before an item can count as lying in the player's
    // bags.
    std::uint64_t container = 0;
    int dressed = 0, poses = 0, binds = 0;
    void RenameMount(WorldEntity*, const StringInfo& name) override { renamed.emplace_back(name.GetText(false).GetView()); }
    void DropOnMount(WorldEntity*, std::uint64_t item) override { dropped.push_back(item); }
    std::uint64_t ContainerOf(std::uint64_t) override { return container; }
    void BindBagView(UIElement*, WorldEntity*, std::uint32_t) override { ++binds; }
    void DressPreview(UIElement*) override { ++dressed; }
    void ResetPreviewPose(UIElement*) override { ++poses; }
};

// Builds a panel layout around a local player and keeps the fake scripts installed for the length
// of one test. The helpers hand messages straight to the panel, set texts by element id and make
// elements that carry the drag properties.
class MountSummaryPanelTest : public EntityWindowFixture {
protected:
    using T = MountSummaryPanel;
    static constexpr InstanceID kPlayer = 0x02000000000000A1ull, kItem = 0x03000000000000A2ull;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        // An id the master table already knows keeps its definition; just the missing ones are
        // added. The types have to be known before a test sets such values on elements and
        // entities.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {T::kMode, PropertyType::Enum},
                 {T::kFlagsChanged, PropertyType::Enum},
                 {T::kFlags, PropertyType::Bitfield32},
                 {T::kDragInstance, PropertyType::InstanceID},
                 {T::kDragKind, PropertyType::Enum},
                 {T::kDragLocked, PropertyType::Int},
                 {T::kDragRecord, PropertyType::UInt32},
                 {T::kItemBits, PropertyType::Bitfield32}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        // Installed before a test can call Make, so the panel finds the fake from its construction
        // on.
        SetMountScripts(&scripts);
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
    }
    // The fake is a member of the fixture and dies with it, so the shared pointer is cleared
    // before that happens.
    void TearDown() override { SetMountScripts(nullptr); }
    // Null when the built element is not a MountSummaryPanel, which is why the tests assert the
    // result before they use it.
    T* Make()
    {
        ElementDesc desc = MakeDesc(0x7F50, T::kClassId, 0, 0, 300, 200);
        desc.AddChild(MakeDesc(T::kPreview, 14, 0, 0, 100, 100));
        desc.AddChild(MakeDesc(T::kBagView, 14, 100, 0, 100, 100));
        ElementDesc name = MakeDesc(T::kNameText, 16, 0, 100, 100, 16);
        // A child under the name text gives the rename test a message target that is not the name
        // text itself.
        name.AddChild(MakeDesc(0x7F51, 14, 0, 0, 10, 10));
        desc.AddChild(name);
        desc.AddChild(MakeDesc(T::kNameFrame, 14, 0, 100, 100, 16));
        desc.AddChild(MakeDesc(T::kRenameButton, 14, 100, 100, 16, 16));
        ElementDesc edit = MakeDesc(T::kEditGroup, 14, 0, 120, 200, 20);
        edit.AddChild(MakeDesc(T::kNameEdit, 16, 0, 0, 100, 16));
        edit.AddChild(MakeDesc(T::kConfirm, 14, 100, 0, 16, 16));
        edit.AddChild(MakeDesc(T::kCancel, 14, 120, 0, 16, 16));
        desc.AddChild(edit);
        ElementDesc mode = MakeDesc(T::kModeIndicator, 14, 0, 150, 16, 16);
        // The three states are declared on the element so that the mode test can read back which
        // one the panel chose.
        AddStates(mode, {T::kModeOne, T::kModeTwo, T::kModeOther});
        desc.AddChild(mode);
        desc.AddChild(MakeDesc(T::kUnflagged, 14, 20, 150, 16, 16));
        return dynamic_cast<T*>(world.Build(desc));
    }
    // Calls the panel's handler directly, past any routing, and passes on its result; the tests
    // expect 1 for the Enter and Escape keys.
    static int Send(T* panel, std::uint32_t type, UIElement* target, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0)
    {
        UIMessage message;
        message.type = type;
        message.target = target;
        message.param1 = p1;
        message.param2 = p2;
        return panel->HandleMessage(message);
    }
    // The id must belong to a text element inside the panel, because the result of the lookup is
    // used at once.
    static void Name(T* panel, UIElementID id, const char16_t* text)
    {
        StringInfo literal;
        literal.SetLiteral(RefWString(text), false);
        static_cast<UIElement_Text*>(panel->FindDescendant(id)->IsA(16))->SetTextContent(literal);
    }
    // The record and lock properties are left unset unless a case asks for them, so "no record"
    // means an absent property. The instance id is written in every case, even when it is the
    // invalid one.
    UIElement* Dragged(std::uint32_t kind, InstanceID item, DID record = InvalidDID, bool locked = false)
    {
        UIElement* element = world.Build(MakeDesc(0x7F60, 14, 0, 0, 10, 10));
        element->SetEnumProperty(T::kDragKind, kind);
        PropertyValue instance(T::kDragInstance);
        instance.SetInstanceID(item);
        element->SetProperty(instance);
        if (record != InvalidDID) element->SetDataIDProperty(T::kDragRecord, DataID(record));
        if (locked) element->SetIntProperty(T::kDragLocked, 1);
        return element;
    }

    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
    FakeSummaryScripts scripts;
};

TEST_F(MountSummaryPanelTest, enterRenamesTheMountAndEscapeOnlyEndsTheEdit)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsEditing());
    Name(panel, T::kNameText, u"Old");
    // The message goes to the child of the name text and still opens the edit, so a hit anywhere
    // within the name counts.
    Send(panel, 50, panel->FindDescendant(0x7F51), 51);
    ASSERT_TRUE(panel->IsEditing());
    // The edit field starts from the name on display, here "Old", and the name text gives way to
    // the edit group.
    EXPECT_EQ(static_cast<UIElement_Text*>(panel->FindDescendant(T::kNameEdit)->IsA(16))->GetText().GetView(),
              std::u16string_view(u"Old"));
    EXPECT_FALSE(panel->FindDescendant(T::kNameText)->IsVisible());
    EXPECT_TRUE(panel->FindDescendant(T::kEditGroup)->IsVisible());
    // Escape is consumed (result 1) and closes the edit, but no rename reaches the scripts.
    EXPECT_EQ(Send(panel, 63, panel->FindDescendant(T::kNameEdit), T::kEscapeKey), 1);
    EXPECT_FALSE(panel->IsEditing());
    EXPECT_TRUE(scripts.renamed.empty());
    // The rename button is the second way into the edit. The text is replaced after the edit has
    // opened, since opening fills the field with the shown name.
    Send(panel, 53, panel->FindDescendant(T::kRenameButton));
    Name(panel, T::kNameEdit, u"Swift");
    EXPECT_EQ(Send(panel, 63, panel->FindDescendant(T::kNameEdit), T::kEnterKey), 1);
    EXPECT_FALSE(panel->IsEditing());
    EXPECT_EQ(scripts.renamed, (std::vector<std::u16string>{u"Swift"}));
    Send(panel, 53, panel->FindDescendant(T::kRenameButton));
    Name(panel, T::kNameEdit, u"Other");
    Send(panel, 53, panel->FindDescendant(T::kCancel));
    // Still the one entry from "Swift": the cancel button threw "Other" away.
    EXPECT_EQ(scripts.renamed.size(), 1u);
}

TEST_F(MountSummaryPanelTest, aDropOnThePreviewGoesToTheMountOnlyWithAValidItem)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    UIElement* preview = panel->FindDescendant(T::kPreview);
    // Drops come as the input router's drop record, to the preview as their target.
    uitest::DeliverDrop(*panel, Dragged(2, kInvalidEntityInstanceID), preview);
    // The dragged element has the right kind, 2, so the invalid item id alone keeps the drop from
    // the scripts.
    EXPECT_TRUE(scripts.dropped.empty());
    uitest::DeliverDrop(*panel, Dragged(2, kItem), preview);
    EXPECT_EQ(scripts.dropped, (std::vector<std::uint64_t>{kItem}));
    // A drag from the preview that ends elsewhere reaches it only as the drag's source.
    uitest::DeliverDrop(*panel, Dragged(2, kItem), nullptr, preview);
    // The count stays at 1 from the drop before, since being the source of a drag is not being its
    // target.
    EXPECT_EQ(scripts.dropped.size(), 1u);
}

TEST_F(MountSummaryPanelTest, theBagViewAcceptsMountItemsInThePlayersBagsAndRecordOnlyElements)
{
    WorldEntity* item = entities.Make(kItem);
    scripts.container = kPlayer;
    // With the player already set as the holder and all bits clear, the last case below can fail
    // for nothing but the missing mount bit.
    gameuitest::GameUIEntityWorld::SetBits(item, T::kItemBits, 0);
    struct Case {
        const char* name;
        UIElement* element;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"no element", nullptr, false},
        {"another kind", Dragged(3, kItem), false},
        {"a locked element", Dragged(2, kItem, InvalidDID, true), false},
        {"no instance and no record", Dragged(2, kInvalidEntityInstanceID), false},
        {"a record only", Dragged(2, kInvalidEntityInstanceID, 0x70000123), true},
        {"an item without the mount bit", Dragged(2, kItem), false},
    };
    // The record-only element passes although it names no item, so the bit and the holder matter
    // just for elements with a valid instance.
    for (const Case& c : cases) EXPECT_EQ(T::AcceptDroppedItem(c.element), c.accepted) << c.name;
    // The same drag that was refused a moment ago is accepted once the bit is set, and refused
    // again when the holder is no longer the player.
    gameuitest::GameUIEntityWorld::SetBits(item, T::kItemBits, T::kMountItemBit);
    EXPECT_TRUE(T::AcceptDroppedItem(Dragged(2, kItem)));
    scripts.container = 0x0300000000000099ull;
    EXPECT_FALSE(T::AcceptDroppedItem(Dragged(2, kItem))) << "an item another object holds";
}

TEST_F(MountSummaryPanelTest, theModeIndicatorAndTheUnflaggedElementFollowThePlayer)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    UIElement* mode = panel->FindDescendant(T::kModeIndicator);
    // The values 2 and 1 have states of their own, and 7 shows that another value falls to
    // kModeOther. The indicator must follow each change on the existing panel.
    for (const auto& [value, state] :
         std::vector<std::pair<std::uint32_t, StateID>>{{2, T::kModeTwo}, {1, T::kModeOne}, {7, T::kModeOther}}) {
        gameuitest::GameUIEntityWorld::SetEnum(player, T::kMode, value);
        EXPECT_EQ(mode->GetState(), state) << value;
    }
    UIElement* unflagged = panel->FindDescendant(T::kUnflagged);
    // 0x10 & 0x38 is 0x10, so the element stays hidden; 0x41 & 0x38 is 0, so it shows, although
    // the flags are not zero.
    gameuitest::GameUIEntityWorld::SetBits(player, T::kFlags, 0x10);
    // The flags are written first and kFlagsChanged second, so the new flags are in place when
    // that change is heard. It gets 1 and then 2, so that each write is a real change.
    gameuitest::GameUIEntityWorld::SetEnum(player, T::kFlagsChanged, 1);
    EXPECT_FALSE(unflagged->IsVisible());
    gameuitest::GameUIEntityWorld::SetBits(player, T::kFlags, 0x41);
    gameuitest::GameUIEntityWorld::SetEnum(player, T::kFlagsChanged, 2);
    EXPECT_TRUE(unflagged->IsVisible());
}

TEST_F(MountSummaryPanelTest, aSetNoticeOfKindTwoResetsThePoseOnceThePreviewIsBuilt)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsPreviewBuilt());
    EXPECT_EQ(scripts.dressed, 1);
    EXPECT_GE(scripts.binds, 1);
    Entity* source = AsNoticeEntity(player);
    // A notice of kind 1 leaves the pose alone; the two different notices of kind 2 that follow
    // reset it once each, which makes 2.
    ECM_Game98::SendNoticeToSource_10000469(source, 1);
    EXPECT_EQ(scripts.poses, 0);
    ECM_Game98::SendNoticeToSource_10000469(source, 2);
    ECM_Game98::SendNoticeToSource_1000046D(source, 2);
    EXPECT_EQ(scripts.poses, 2);
}

} // namespace entity_window_test

namespace entity_window_test {

// The scripts' own bag binding: the bag view (a preview panel) takes the mount items' bit as its
// kind mask, only for a player; anything else is left alone.
TEST_F(MountSummaryPanelTest, theBagViewIsBoundToTheMountItemsBitForAPlayerOnly)
{
    // The real scripts are used here, because the fake's BindBagView just counts its calls.
    MountScripts own;
    auto* view = dynamic_cast<ModelPreviewPanel*>(world.Build(MakeDesc(0x7F70, ModelPreviewPanel::kClassId, 0, 0, 50, 50)));
    ASSERT_NE(view, nullptr);
    // Without a player the view must not take the mask, even though the view itself is of the
    // right class.
    own.BindBagView(view, nullptr, T::kMountItemBit);
    EXPECT_FALSE(view->MatchesKindMask(T::kMountItemBit));
    own.BindBagView(view, player, T::kMountItemBit);
    EXPECT_TRUE(view->MatchesKindMask(T::kMountItemBit));
    // Sharing the mount bit is not enough for a match: one extra bit in the mask asked for makes
    // it fail.
    EXPECT_FALSE(view->MatchesKindMask(T::kMountItemBit | 1));
    // A plain element and a null view have nothing to compare afterwards; the two calls just have
    // to return without harm.
    own.BindBagView(world.Build(MakeDesc(0x7F71, 14, 0, 0, 10, 10)), player, T::kMountItemBit);
    own.BindBagView(nullptr, player, T::kMountItemBit);
}

} // namespace entity_window_test
