// The item confirmation prompt: the two notices open one yes/no dialog at a time, a yes runs the
// kind's script with exactly its arguments, the item going away closes the dialog, and a prompt
// that goes closes the dialog nobody would answer any more.
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/items/bags/ItemConfirmationPrompt.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace itemprompt_test {

using Prompt = ::ItemConfirmationPrompt;

// One script call as the prompt made it. Kind 2 has no other item, so its records hold
// kInvalidEntityInstanceID there and both kinds fit the same fields.
struct Call {
    std::uint32_t kind;
    WorldEntity* player;
    InstanceID item, other;
    std::int32_t value1, value2;
};

// Registers itself as the prompt's scripts for as long as it lives. The destructor sets null
// instead of restoring an earlier object, so two of these must not overlap, and the prompt has to
// go first.
struct RecordingPromptScripts final : ItemPromptScripts {
    RecordingPromptScripts() { ItemPromptScripts::Set(this); }
    ~RecordingPromptScripts() override { ItemPromptScripts::Set(nullptr); }
    void AcceptKind1(WorldEntity* player, InstanceID item, InstanceID other, std::int32_t a, std::int32_t b) override
    {
        calls.push_back({1, player, item, other, a, b});
    }
    void AcceptKind2(WorldEntity* player, InstanceID item, std::int32_t a, std::int32_t b) override
    {
        calls.push_back({2, player, item, kInvalidEntityInstanceID, a, b});
    }
    std::vector<Call> calls;
};

// Collects the request ids of closed dialogs in closing order, which lets a test tell which dialog
// was closed and how often.
class ClosingServices final : public UIDialogServices {
public:
    ClosingServices() { SetUIDialogServices(this); }
    ~ClosingServices() override { SetUIDialogServices(nullptr); }
    void DialogClosed(std::uint32_t request, const PropertyCollection&) override { closed.push_back(request); }
    std::vector<std::uint32_t> closed;
};

// A game component makes an entity live.
class GameComponentStandIn final : public EntityComponentBase {
public:
    // The id is static because the caller receives a pointer that must stay valid after the
    // return.
    const GUID* GetClassID() override
    {
        static constexpr GUID none{};
        return &none;
    }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentGame; }
};

// Builds no elements: both create calls answer null. The tests therefore read the prompt's own
// state and the open dialog, not a window. DestroyElement clears the caller's pointer through the
// reference.
class NoHost final : public UIMessageHandlerBase {
public:
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID) override { return nullptr; }
    UIElement* CreateElementFromLayout(DID, UIElementID) override { return nullptr; }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
};

class ItemConfirmationPrompts : public ::testing::Test {
protected:
    ItemConfirmationPrompts()
    {
        // A definition that already exists is left alone, so this constructor can run once per
        // test without adding the same id twice.
        for (const auto& [id, type] : {std::pair{Prompt::kDialogKind, PropertyType::Enum},
                                       std::pair{Prompt::kDialogText, PropertyType::StringInfo}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        player = entities.Make(kPlayer);
        // The local player is set before the prompt is built. The first test relies on that order:
        // it expects the prompt to watch the player without any login notice.
        entities.SetLocalPlayer(player);
        item = entities.Make(kItem);
        second = entities.Make(kSecond);
        // Only these two items exist as live entities. kOther and kMissing are bare ids, so kOther
        // can only be passed through to the script, while kMissing stands for an item that cannot
        // be found.
        for (WorldEntity* entity : {item, second}) {
            auto* component = new GameComponentStandIn();
            entity->AttachComponent(component);
            components.push_back(component);
        }
        prompt = std::make_unique<Prompt>(&host);
    }
    ~ItemConfirmationPrompts() override
    {
        // The prompt goes while scripts, dialog services, host and entities are still there,
        // because its destructor closes its open dialog. The loop after it closes whatever else a
        // test left open, so no dialog leaks into the next test.
        prompt.reset();
        while (UIDialog* open = GetOpenUIDialog()) CloseUIDialog(open->GetRequest());
        // Each component is detached before its reference is released, so no entity is left
        // pointing at a released component.
        for (WorldEntity* entity : {item, second}) entity->DetachComponent(kComponentGame);
        for (GameComponentStandIn* component : components) component->Release();
    }
    // The notice is sent with the player as its source, so the prompt hears it only while it
    // watches that player. The name is a local passed by pointer and is gone on return; a prompt
    // that kept the pointer for its dialog text would be left with a dangling one.
    void AskKind1(InstanceID id, std::int32_t a = 7, std::int32_t b = 8)
    {
        StringInfo name(0x0B000001);
        ECM_Game61::SendNoticeToSource_1000017E(AsNoticeEntity(player), id, &name, kOther, a, b);
    }
    // The defaults 3 and 4 differ from kind 1's 7 and 8, so arguments mixed up between the kinds
    // would show.
    void AskKind2(InstanceID id, std::int32_t a = 3, std::int32_t b = 4)
    {
        StringInfo name(0x0B000002);
        ECM_Game61::SendNoticeToSource_100001EB(AsNoticeEntity(player), id, &name, a, b);
    }
    // The queue closes an answered dialog before it tells the requester.
    void Answer(std::uint32_t request, bool yes)
    {
        // A stale request is not the current dialog, so nothing is closed for it, yet the answer
        // notice below is still sent. That is how a late answer is played.
        if (IsCurrentUIDialog(request)) CloseUIDialog(request);
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(yes ? 1 : 0).Properties());
    }
    static constexpr InstanceID kPlayer = 0x0200000000000061ull, kItem = 0x0400000000000071ull,
                                kSecond = 0x0400000000000072ull, kOther = 0x0400000000000073ull,
                                kMissing = 0x0400000000000074ull;
    // Members are built from top to bottom and destroyed in reverse. The prompt stands last
    // because it takes the host's address and uses the scripts, services and entities above it.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    RecordingPromptScripts scripts;
    ClosingServices dialogs;
    NoHost host;
    WorldEntity* player = nullptr;
    WorldEntity* item = nullptr;
    WorldEntity* second = nullptr;
    std::vector<GameComponentStandIn*> components;
    std::unique_ptr<Prompt> prompt;
};

} // namespace itemprompt_test

using namespace itemprompt_test;

TEST_F(ItemConfirmationPrompts, eachKindOpensATextDialogAndAYesRunsItsScriptWithExactlyItsArguments)
{
    EXPECT_TRUE(prompt->IsWatchingPlayer()) << "a player already there counts as a finished login";
    AskKind1(kItem);
    ASSERT_NE(prompt->GetRequest(), 0u);
    EXPECT_EQ(prompt->GetKind(), 1u);
    UIDialog* open = GetOpenUIDialog();
    // An assertion that stops the test is needed here, since the next lines dereference the
    // dialog.
    ASSERT_NE(open, nullptr);
    std::uint32_t kind = 0;
    StringInfo text;
    EXPECT_TRUE(open->Properties().GetEnum(Prompt::kDialogKind, kind));
    EXPECT_EQ(kind, Prompt::kYesNoDialog);
    ASSERT_TRUE(open->Properties().GetStringInfo(Prompt::kDialogText, text));
    EXPECT_EQ(text.GetToken(), Prompt::kKind1Token);
    EXPECT_NE(text.FindVariable(Prompt::kNameVariable), nullptr);
    Answer(prompt->GetRequest(), true);
    ASSERT_EQ(scripts.calls.size(), 1u);
    // Copied, because a later script call appends to the same vector and may move its elements.
    const Call first = scripts.calls[0];
    EXPECT_EQ(first.kind, 1u);
    EXPECT_EQ(first.player, player);
    EXPECT_EQ(first.item, kItem);
    EXPECT_EQ(first.other, kOther);
    EXPECT_EQ(first.value1, 7);
    EXPECT_EQ(first.value2, 8);
    EXPECT_EQ(prompt->GetKind(), 0u);
    EXPECT_EQ(prompt->GetItem(), kInvalidEntityInstanceID);

    AskKind2(kSecond, 30, 40);
    // The prompt before this one carried kOther; none of it may show in a kind 2 prompt.
    EXPECT_EQ(prompt->GetOther(), kInvalidEntityInstanceID);
    Answer(prompt->GetRequest(), true);
    ASSERT_EQ(scripts.calls.size(), 2u);
    EXPECT_EQ(scripts.calls[1].kind, 2u);
    EXPECT_EQ(scripts.calls[1].item, kSecond);
    EXPECT_EQ(scripts.calls[1].value1, 30);
    EXPECT_EQ(scripts.calls[1].value2, 40);

    // A no only resets.
    AskKind2(kItem);
    Answer(prompt->GetRequest(), false);
    EXPECT_EQ(scripts.calls.size(), 2u);
    EXPECT_EQ(prompt->GetKind(), 0u);
}

TEST_F(ItemConfirmationPrompts, aNewerPromptClosesTheOlderDialogWhoseStaleAnswerDoesNothing)
{
    AskKind1(kItem);
    const std::uint32_t older = prompt->GetRequest();
    AskKind2(kSecond);
    const std::uint32_t newer = prompt->GetRequest();
    EXPECT_NE(newer, older);
    // Exactly one closing, the older request. The newer dialog must not appear in the list.
    EXPECT_EQ(dialogs.closed, (std::vector<std::uint32_t>{older}));
    EXPECT_TRUE(IsCurrentUIDialog(newer));
    // The older id no longer matches the request the prompt waits for, so even a yes runs no
    // script.
    Answer(older, true);
    EXPECT_TRUE(scripts.calls.empty());
    EXPECT_EQ(prompt->GetKind(), 2u) << "the newer prompt stays open";
    // The first item going away no longer concerns the prompt.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(item), 0);
    EXPECT_EQ(prompt->GetKind(), 2u);
}

TEST_F(ItemConfirmationPrompts, anItemThatIsNotThereOrGoesAwayLeavesNoDialogAndRunsNoScript)
{
    // An invalid id and a well-formed id without an entity must end alike: no request, kind 0 and
    // no dialog.
    for (InstanceID id : {kInvalidEntityInstanceID, kMissing}) {
        AskKind2(id);
        EXPECT_EQ(prompt->GetRequest(), 0u) << std::hex << id;
        EXPECT_EQ(prompt->GetKind(), 0u);
        EXPECT_FALSE(IsUIDialogOpen());
    }
    AskKind1(kItem);
    const std::uint32_t request = prompt->GetRequest();
    ASSERT_NE(request, 0u);
    // Only the notice is sent; the entity stays in the test world. The prompt must therefore act
    // on the notice itself and not look the item up again.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(item), 0);
    EXPECT_EQ(prompt->GetKind(), 0u);
    EXPECT_EQ(prompt->GetRequest(), 0u);
    EXPECT_FALSE(IsUIDialogOpen());
    Answer(request, true);
    EXPECT_TRUE(scripts.calls.empty());
}

TEST_F(ItemConfirmationPrompts, aYesWithoutAPlayerKeepsThePromptAndAPromptThatGoesClosesItsDialog)
{
    AskKind2(kItem);
    const std::uint32_t request = prompt->GetRequest();
    // The player entity still exists, but there is no local player to run the script for. The
    // answer uses up the request, while kind and item stay.
    entities.SetLocalPlayer(nullptr);
    Answer(request, true);
    EXPECT_TRUE(scripts.calls.empty());
    EXPECT_EQ(prompt->GetRequest(), 0u);
    EXPECT_EQ(prompt->GetKind(), 2u) << "kept until the next prompt";
    EXPECT_EQ(prompt->GetItem(), kItem);

    entities.SetLocalPlayer(player);
    AskKind1(kSecond);
    // Read before the reset, since the prompt cannot be asked afterwards.
    const std::uint32_t open = prompt->GetRequest();
    ASSERT_TRUE(IsCurrentUIDialog(open));
    prompt.reset();
    EXPECT_FALSE(IsUIDialogOpen()) << "no dialog outlives the prompt that waits for its answer";
    // The last entry is compared because answering the kind 2 dialog already put one closing in
    // the list.
    EXPECT_EQ(dialogs.closed.back(), open);
}

// IsShown combines the stored shown flag with the suspension, while GetShownByte reads the flag
// alone. Resuming can therefore bring the prompt back without another show call.
TEST_F(ItemConfirmationPrompts, aSuspendedInterfaceHidesThePromptUntilItIsResumed)
{
    ASSERT_TRUE(prompt->IsShown());
    prompt->SetSuspended(true);
    EXPECT_FALSE(prompt->IsShown());
    EXPECT_TRUE(prompt->GetShownByte()) << "suspension hides the prompt without forgetting it was shown";
    prompt->SetSuspended(false);
    EXPECT_TRUE(prompt->IsShown());
}
