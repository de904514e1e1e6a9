// The item drop action: a single item goes straight to the question, a stack asks how many first,
// a second drop withdraws the open quantity request, blocked drops are refused with the deny
// sound, a yes runs the drop script (and the item's link only after a drop that worked), and the
// refusals the player caused sound while missing data stays silent.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/bags/ItemDropAction.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace itemdrop_test {

using Drop = ::ItemDropAction;

// Answers the action's script calls with values a test can set, and records what was asked. It is
// registered for its whole lifetime and leaves null behind, so the action must be gone before it
// is.
struct DropScripts final : ItemDropScripts {
    DropScripts() { ItemDropScripts::Set(this); }
    ~DropScripts() override { ItemDropScripts::Set(nullptr); }
    // The same number for every item. It does not decide whether a quantity is asked for: kStack
    // gets the question although this answers 1, because that choice follows PromptStackSplit.
    std::uint32_t OwnQuantity(WorldEntity*) override { return ownQuantity; }
    StringInfo QuantityName(WorldEntity*, std::uint32_t quantity) override
    {
        named.push_back(quantity);
        return StringInfo(0x0C000001);
    }
    // Accepts one of the two link values, so a test can compare an item whose link changes the
    // dialog with one whose link does not.
    bool IsLinkKind(std::uint32_t linked) override { return linked == kGoodLink; }
    bool LinkedText(std::uint32_t, StringInfo& out) override
    {
        out = StringInfo(0x0C000002);
        return true;
    }
    void ReportRefusal(std::uint32_t reason) override { refusals.push_back(reason); }
    // The call is recorded before dropWorks is returned, so a failed drop also shows up in drops.
    bool Drop(WorldEntity* player, InstanceID item, std::uint32_t quantity) override
    {
        drops.push_back({player, item, quantity});
        return dropWorks;
    }
    void FollowLink(std::uint32_t linked) override { links.push_back(linked); }
    void PlaySound(DID sound) override { sounds.push_back(sound); }
    struct Dropped {
        WorldEntity* player;
        InstanceID item;
        std::uint32_t quantity;
    };
    static constexpr std::uint32_t kGoodLink = 0x7A000001, kOtherLink = 0x7A000002;
    std::uint32_t ownQuantity = 1;
    bool dropWorks = true;
    std::vector<std::uint32_t> named, refusals, links;
    std::vector<DID> sounds;
    std::vector<Dropped> drops;
};

// Stacks ask for a quantity; the request ids count up.
struct StackDialogs final : QuantityDialogs {
    // Unlike the scripts above, this keeps the object it replaces and puts it back on destruction.
    StackDialogs() { previous = SetQuantityDialogs(this); }
    ~StackDialogs() override { SetQuantityDialogs(previous); }
    bool PromptStackSplit(InstanceID item, std::uint32_t& requestId) override
    {
        // False means no quantity is needed. The request id stays unwritten then, so the caller
        // may not rely on it.
        if (stacks.count(item) == 0) return false;
        // Counting up before handing out makes the first id 41 and the second 42. No id is 0, the
        // value that means no request is open.
        requestId = ++last;
        return true;
    }
    std::set<InstanceID> stacks;
    std::uint32_t last = 40;
    QuantityDialogs* previous = nullptr;
};

// Hears the withdrawn quantity requests.
struct Withdrawals final : ECM_Game15 {
    Withdrawals() { ECM_Game15::Subscribe(ECM_Game15::kId_100000B3, this); }
    void RecvNotice_100000B3(NoticeObject* request) override
    {
        // The notice passes a pointer to the request number, so the number is copied out during
        // the call. A null pointer is recorded as 0, which cannot be mistaken for a real request.
        heard.push_back(request != nullptr ? *reinterpret_cast<const std::uint32_t*>(request) : 0u);
    }
    std::vector<std::uint32_t> heard;
};

class DropGameComponent final : public EntityComponentBase {
public:
    const GUID* GetClassID() override
    {
        static constexpr GUID none{};
        return &none;
    }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentGame; }
};

// Creates no elements, so the action works without a window of its own and the tests hand it a
// drop element directly.
class DropHost final : public UIMessageHandlerBase {
public:
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID) override { return nullptr; }
    UIElement* CreateElementFromLayout(DID, UIElementID) override { return nullptr; }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
};

class ItemDropActions : public ::testing::Test {
protected:
    ItemDropActions()
    {
        // Each type has to fit the setter or getter used on that id below: Enum for the slot kind,
        // InstanceID for owner and item, Bitfield32 for the flags, and so on.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {Drop::kSlotKind, PropertyType::Enum},      {Drop::kSlotOwner, PropertyType::InstanceID},
            {Drop::kSlotItem, PropertyType::InstanceID}, {Drop::kItemFlags, PropertyType::Bitfield32},
            {Drop::kItemKept, PropertyType::Bool},       {Drop::kItemLinked, PropertyType::Bool},
            {Drop::kItemLink, PropertyType::UInt32},     {Drop::kItemAltText, PropertyType::Bool},
            {Drop::kDialogKind, PropertyType::Enum},     {Drop::kDialogText, PropertyType::StringInfo},
            {Drop::kDialogFlag, PropertyType::Bool},     {Drop::kDialogLinkKind, PropertyType::Enum}};
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The factories are registered before a slot or the drop element is built.
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
        for (InstanceID id : {kItem, kStack, kOtherItem}) {
            WorldEntity* entity = entities.Make(id);
            auto* component = new DropGameComponent();
            entity->AttachComponent(component);
            components.push_back({entity, component});
            // The flags start as a present but empty bit field, so an item can be dropped until a
            // test sets kUndroppableBit.
            gameuitest::GameUIEntityWorld::SetBits(entity, Drop::kItemFlags, 0);
        }
        // kStack alone asks for a quantity; the other two items go straight to the question.
        stacks.stacks = {kStack};
        action = std::make_unique<Drop>(&host);
        // Refusals are checked as this exact sound id in scripts.sounds, so it has to be set
        // before the first drop.
        action->SetDenySound(kDeny);
    }
    ~ItemDropActions() override
    {
        // The action goes first because its destructor may still withdraw an open quantity
        // request, and the notice sources and the listener must be there to carry that.
        action.reset();
        while (UIDialog* open = GetOpenUIDialog()) CloseUIDialog(open->GetRequest());
        for (auto& [entity, component] : components) {
            entity->DetachComponent(kComponentGame);
            component->Release();
        }
    }
    // An item slot of the given owner holding the item.
    UIElement* Slot(InstanceID item, InstanceID owner = kPlayer)
    {
        UIElement* slot = ui.World().Build(uitest::MakeDesc(0x7001, 14, 0, 0, 10, 10));
        // Kind and owner are what make a plain element count as an item slot; AcceptsItemDrop
        // turns down an element without them.
        slot->SetEnumProperty(Drop::kSlotKind, Drop::kItemSlotKind);
        slot->SetInstanceIDProperty(Drop::kSlotOwner, owner);
        // For the invalid id the property is left out altogether, which makes an empty slot and
        // not a slot that names an invalid item.
        if (item != kInvalidEntityInstanceID) slot->SetInstanceIDProperty(Drop::kSlotItem, item);
        return slot;
    }
    void DropOnTarget(UIElement* slot)
    {
        // As the input router delivers it: the drop record, to the drop element as its target.
        if (dropElement == nullptr) dropElement = ui.Plain(Drop::kDropElement, 0, 0, 10, 10);
        // The record lives on this stack frame and the message carries only its address as an
        // integer. That holds because HandleMessage is called directly and finishes before the
        // record goes.
        UIDropRecord record{slot, nullptr, dropElement, false};
        UIMessage message;
        message.type = uimsg::kDrop;
        message.targetId = Drop::kDropElement;
        message.target = dropElement;
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        action->HandleMessage(message);
    }
    void Answer(bool yes)
    {
        // The request is copied first, because closing the dialog or delivering the answer may
        // make the action forget it.
        const std::uint32_t request = action->GetRequest();
        if (IsCurrentUIDialog(request)) CloseUIDialog(request);
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(yes ? 1 : 0).Properties());
    }
    // Looks the entity up anew and yields null for an id that is not live, so callers pass only
    // ids made in the constructor.
    WorldEntity* Entity(InstanceID id) { return GetLiveEntityByInstanceID(id); }
    // kStranger never gets an entity; it serves only as the owner of a slot that is not the
    // player's.
    static constexpr InstanceID kPlayer = 0x0200000000000081ull, kItem = 0x0400000000000091ull,
                                kStack = 0x0400000000000092ull, kOtherItem = 0x0400000000000093ull,
                                kStranger = 0x0200000000000082ull;
    static constexpr DID kDeny = 0x0A000055;
    // The order matters: the sources come before the objects that subscribe or send, and the
    // action comes last because it uses the host, scripts and dialogs above it.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    // Null until the first DropOnTarget builds it; later drops in the same test reuse it.
    UIElement* dropElement = nullptr;
    DropScripts scripts;
    StackDialogs stacks;
    Withdrawals withdrawals;
    DropHost host;
    WorldEntity* player = nullptr;
    std::vector<std::pair<WorldEntity*, DropGameComponent*>> components;
    std::unique_ptr<Drop> action;
};

} // namespace itemdrop_test

using namespace itemdrop_test;

TEST_F(ItemDropActions, aSingleItemAsksAtOnceAndAStackAsksHowManyBeforeTheQuestion)
{
    scripts.ownQuantity = 1;
    DropOnTarget(Slot(kItem));
    ASSERT_NE(action->GetRequest(), 0u) << "a single item goes straight to the question";
    EXPECT_EQ(action->GetQuantity(), 1u);
    UIDialog* open = GetOpenUIDialog();
    ASSERT_NE(open, nullptr);
    StringInfo text;
    ASSERT_TRUE(open->Properties().GetStringInfo(Drop::kDialogText, text));
    // The item has no link set, so the text is the plain one.
    EXPECT_EQ(text.GetToken(), Drop::kPlainToken);
    bool flag = false;
    // The property must be present and true. The && reads flag only after GetBool has filled it.
    EXPECT_TRUE(open->Properties().GetBool(Drop::kDialogFlag, flag) && flag);
    Answer(true);
    ASSERT_EQ(scripts.drops.size(), 1u);
    EXPECT_EQ(scripts.drops[0].player, player);
    EXPECT_EQ(scripts.drops[0].item, kItem);
    EXPECT_EQ(scripts.drops[0].quantity, 1u);
    // A yes clears the remembered item, which leaves the action ready for the next drop.
    EXPECT_EQ(action->GetItem(), kInvalidEntityInstanceID);

    DropOnTarget(Slot(kStack));
    // The single item took no id, so this request is 41. The notice for 48 below belongs to nobody
    // and must not open the question.
    const std::uint32_t request = action->GetQuantityRequest();
    ASSERT_NE(request, 0u);
    EXPECT_EQ(action->GetRequest(), 0u) << "the question waits for the quantity";
    ECM_Game15::SendNotice_100001F2(request + 7, kStack, 5);
    EXPECT_EQ(action->GetRequest(), 0u) << "another request's quantity is not this one's";
    ECM_Game15::SendNotice_100001F2(request, kStack, 5);
    EXPECT_NE(action->GetRequest(), 0u);
    // The quantity comes from the notice, not from OwnQuantity, which still answers 1.
    EXPECT_EQ(action->GetQuantity(), 5u);
    EXPECT_EQ(action->GetQuantityRequest(), 0u);
    // A drop while the question is open is refused.
    DropOnTarget(Slot(kItem));
    // The whole list is compared, so this also proves that the accepted drops before it made no
    // sound.
    EXPECT_EQ(scripts.sounds, (std::vector<DID>{kDeny}));
    Answer(false);
    EXPECT_EQ(scripts.drops.size(), 1u) << "a no drops nothing";
    EXPECT_EQ(action->GetItem(), kInvalidEntityInstanceID);
    EXPECT_EQ(action->GetQuantity(), 0u);
}

TEST_F(ItemDropActions, aSecondDropWithdrawsTheOpenQuantityRequest)
{
    DropOnTarget(Slot(kStack));
    // The first drop gets request 41 and the second 42. The notice must name 41, and a late answer
    // for 41 must not be taken as one for 42.
    const std::uint32_t first = action->GetQuantityRequest();
    ASSERT_NE(first, 0u);
    DropOnTarget(Slot(kStack));
    ASSERT_FALSE(withdrawals.heard.empty());
    EXPECT_EQ(withdrawals.heard.front(), first);
    EXPECT_NE(action->GetQuantityRequest(), first);
    ECM_Game15::SendNotice_100001F2(first, kStack, 2);
    EXPECT_EQ(action->GetRequest(), 0u) << "the withdrawn request's answer opens nothing";
    // Going, the action withdraws the request it still waits for.
    const std::uint32_t second = action->GetQuantityRequest();
    // The id is read before the reset, as the action is destroyed here and its destructor sends
    // the withdrawal.
    action.reset();
    EXPECT_EQ(withdrawals.heard.back(), second);
}

TEST_F(ItemDropActions, whileEitherBlockIsOnEveryDropIsRefusedUntilItsEndOrAClosingNotice)
{
    // The lambdas capture nothing, so they convert to plain function pointers and the cases fit in
    // a table.
    struct Case {
        void (*on)();
        void (*off)();
    };
    // Two blocks, each ended once by its own notice and once by the closing notice with 0 as its
    // first argument.
    const Case cases[] = {{[] { ECM_Game102::SendNotice_1000000E(0); }, [] { ECM_Game102::SendNotice_100000C1(); }},
                          {[] { ECM_Game97::SendNotice_1000006B(); }, [] { ECM_Game97::SendNotice_100000BE(); }},
                          {[] { ECM_Game102::SendNotice_1000000E(0); }, [] { ECM_Game06::SendNotice_1000004D(0, 0); }},
                          {[] { ECM_Game97::SendNotice_1000006B(); }, [] { ECM_Game06::SendNotice_1000004D(0, 0); }}};
    for (const Case& c : cases) {
        // All cases share one fixture, so earlier refusals must be cleared for the exact
        // comparisons below.
        scripts.refusals.clear();
        scripts.sounds.clear();
        c.on();
        EXPECT_TRUE(action->IsBlocked());
        DropOnTarget(Slot(kItem));
        // A blocked drop reports its reason and also sounds, each exactly once.
        EXPECT_EQ(scripts.refusals, (std::vector<std::uint32_t>{Drop::kBlockedReason}));
        EXPECT_EQ(scripts.sounds, (std::vector<DID>{kDeny}));
        EXPECT_EQ(action->GetRequest(), 0u);
        // Only the first argument differs from the closing notice that ends a block, so the action
        // has to check it.
        ECM_Game06::SendNotice_1000004D(0x1234, 0);
        EXPECT_TRUE(action->IsBlocked()) << "closing another window keeps the block";
        c.off();
        EXPECT_FALSE(action->IsBlocked());
    }
    // The same item that was refused four times now opens the question, so a refusal leaves
    // nothing behind that stops a later drop.
    DropOnTarget(Slot(kItem));
    EXPECT_NE(action->GetRequest(), 0u);
}

TEST_F(ItemDropActions, refusalsThePlayerCausedSoundAndMissingDataStaysSilent)
{
    // The sounds are counted on without clearing: one each for the flag, the foreign owner and the
    // kept item, so 1, 2, 3.
    gameuitest::GameUIEntityWorld::SetBits(Entity(kOtherItem), Drop::kItemFlags, Drop::kUndroppableBit);
    DropOnTarget(Slot(kOtherItem));
    EXPECT_EQ(scripts.sounds.size(), 1u) << "an undroppable item";
    DropOnTarget(Slot(kItem, kStranger));
    EXPECT_EQ(scripts.sounds.size(), 2u) << "somebody else's item";
    gameuitest::GameUIEntityWorld::SetBool(Entity(kItem), Drop::kItemKept, true);
    DropOnTarget(Slot(kItem));
    EXPECT_EQ(scripts.sounds.size(), 3u) << "a kept item";
    // The first id makes an empty slot, the second names an item without an entity. Neither may
    // raise the count above 3.
    for (InstanceID silent : {kInvalidEntityInstanceID, InstanceID{0x0400000000000099ull}})
        DropOnTarget(Slot(silent));
    EXPECT_EQ(scripts.sounds.size(), 3u);
    EXPECT_EQ(action->GetRequest(), 0u);
    // Only a block reports a reason; these refusals give the sound alone.
    EXPECT_TRUE(scripts.refusals.empty());
    // The drop element's own test takes only item slots of an owner.
    EXPECT_TRUE(Drop::AcceptsItemDrop(Slot(kItem), *Slot(kItem)));
    UIElement* plain = ui.World().Build(uitest::MakeDesc(0x7002, 14, 0, 0, 10, 10));
    EXPECT_FALSE(Drop::AcceptsItemDrop(plain, *plain));
    EXPECT_FALSE(Drop::AcceptsItemDrop(Slot(kItem, kInvalidEntityInstanceID), *plain));
    // A null first argument is a valid call and answers false.
    EXPECT_FALSE(Drop::AcceptsItemDrop(nullptr, *plain));
}

TEST_F(ItemDropActions, aLinkOfTheOneKindNamesItsRecordAndIsFollowedOnlyAfterADropThatWorked)
{
    WorldEntity* item = Entity(kItem);
    gameuitest::GameUIEntityWorld::SetBool(item, Drop::kItemLinked, true);
    // Three cases: an accepted link with a failed drop, the same link with a working drop, and a
    // link of another kind with a working drop.
    for (const auto& [link, works] : {std::pair{DropScripts::kGoodLink, false}, std::pair{DropScripts::kGoodLink, true},
                                      std::pair{DropScripts::kOtherLink, true}}) {
        PropertyValue value(Drop::kItemLink);
        value.SetUInt(link);
        EntityProperties::Set(item, value);
        scripts.dropWorks = works;
        scripts.links.clear();
        DropOnTarget(Slot(kItem));
        UIDialog* open = GetOpenUIDialog();
        ASSERT_NE(open, nullptr);
        StringInfo text;
        // The result is not checked here; a missing text would leave the default token and fail
        // the comparison below.
        open->Properties().GetStringInfo(Drop::kDialogText, text);
        std::uint32_t kind = 0;
        const bool linked = link == DropScripts::kGoodLink;
        EXPECT_EQ(text.GetToken(), linked ? Drop::kLinkedToken : Drop::kPlainToken) << std::hex << link;
        // GetEnum reports whether the property is there, so the dialog carries a link kind only
        // for the accepted link.
        EXPECT_EQ(open->Properties().GetEnum(Drop::kDialogLinkKind, kind), linked);
        Answer(true);
        // The item's link is followed whenever the drop worked.
        EXPECT_EQ(scripts.links, works ? std::vector<std::uint32_t>{link} : std::vector<std::uint32_t>{});
    }
}
