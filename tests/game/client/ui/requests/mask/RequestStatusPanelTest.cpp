// The request status panel: leaving without a question in the states that do not ask, the
// question only with a dialog host, the rows of a proposal (the source's mask, answers), and the
// told record that ends a sent answer.
#include "game/client/ui/requests/mask/RequestStatusPanel.h"

#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/requests/finder/RecordListGrouping.h"
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "support/script/ScriptStubProbe.h"

namespace request_status_test {

// The row maker installed by the fixture captures nothing, so it finds the current element world
// through this pointer. It is null outside a fixture's lifetime, and the maker then returns no
// row.
uitest::UIWorld* g_statusTestWorld = nullptr;

// Collects the element id of each leave notice sent while the object lives. It subscribes in its
// constructor and unsubscribes in its destructor, so it must be created before the call under test
// and must not outlive the fixture's notice sources.
class LeaveNotices final : public ECM_Game06 {
public:
    LeaveNotices() { ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this); }
    ~LeaveNotices() override { ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this); }
    void RecvNotice_1000004D(std::int32_t element, std::int32_t) override { elements.push_back(element); }
    std::vector<std::int32_t> elements;
};

// Builds a status panel with the two children the tests read, a member list and a mask choice, for
// a local player. A failed build leaves panel null, so the tests assert on it before use.
class RequestStatus : public ::testing::Test {
protected:
    RequestStatus()
    {
        MasterProperty* table = MasterProperty::Get();
        // The property table is reached through a global getter and may already hold these ids
        // from an earlier test, so a definition is added only when the lookup finds none.
        for (auto [id, type] : {std::pair{RequestStatusPanel::kRequestState, PropertyType::Enum},
                                std::pair{RequestStatusPanel::kChosenMask, PropertyType::Bitfield32}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        // The factories must be registered before Build, since the panel and its choice child are
        // made from their class ids.
        RegisterGameUIFactories(&kit.World().Manager());
        g_statusTestWorld = &kit.World();
        RecordGroupingTexts texts = DefaultRecordGroupingTexts();
        texts.makeRow = [](std::uint32_t id) -> UIElement* {
            if (g_statusTestWorld == nullptr) return nullptr;
            ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 50, 10);
            // The row needs both member states, because the tests tell a waiting member from an
            // answered one by GetState alone.
            uitest::AddStates(row, {RequestStatusPanel::kMemberWaiting, RequestStatusPanel::kMemberAnswered});
            return g_statusTestWorld->Build(row);
        };
        // The grouping texts are shared by the whole process. The earlier set is kept here and put
        // back by the destructor, so a later test does not get rows from this fixture's world.
        previous = SetRecordGroupingTexts(texts);
        player = entities.Make(0x0200000000000001ull);
        // The local player is set before the panel is built, so the panel never exists without
        // one.
        entities.SetLocalPlayer(player);
        ElementDesc desc = uitest::MakeDesc(0x7B00, RequestStatusPanel::kClassId, 0, 0, 300, 300);
        // Class 7 is the list box, which is why the tests cast the result of IsA(7) to
        // UIElement_ListBox.
        ElementDesc members = uitest::MakeDesc(RequestStatusPanel::kMemberList, 7, 0, 0, 100, 200);
        desc.AddChild(members);
        ElementDesc choice = uitest::MakeDesc(RequestStatusPanel::kChoicePanel, MaskChoicePanel::kClassId, 100, 0, 100, 20);
        uitest::AddStates(choice, {RequestStatusPanel::kChoiceOpen, RequestStatusPanel::kChoiceClosed,
                                   RequestStatusPanel::kChoiceProposal});
        desc.AddChild(choice);
        UIElement* made = kit.World().Build(desc);
        panel = made != nullptr ? dynamic_cast<RequestStatusPanel*>(made) : nullptr;
    }
    ~RequestStatus() override
    {
        // The destructor body runs before the members are destroyed, so the row maker is already
        // withdrawn when the element world goes down.
        SetRecordGroupingTexts(previous);
        g_statusTestWorld = nullptr;
    }

    // Members are destroyed in reverse order of declaration. The notice sources come first and
    // therefore outlive the element world and the panel in it.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    RecordGroupingTexts previous{};
    WorldEntity* player = nullptr;
    RequestStatusPanel* panel = nullptr;
};

TEST_F(RequestStatus, leavingAsksOnlyInStatesOneTwoThreeAndSevenAndElseLeavesAtOnce)
{
    ASSERT_NE(panel, nullptr);
    LeaveNotices notices;
    // In these states the panel wants to ask first, but the fixture provides no dialog host.
    // Neither a dialog nor a leave notice may result: the id of the open dialog stays 0 and the
    // list stays empty over all four passes.
    for (std::uint32_t state : {1u, 2u, 3u, 7u}) {
        gameuitest::GameUIEntityWorld::SetEnum(player, RequestStatusPanel::kRequestState, state);
        panel->ConfirmLeave();
        EXPECT_TRUE(notices.elements.empty()) << "state " << state << " asks (no host: nothing)";
        EXPECT_EQ(panel->OpenDialog(), 0u);
    }
    for (std::uint32_t state : {5u, 6u, 0u}) {
        // Cleared on each pass so that the comparison below covers one state. Comparing the whole
        // vector also catches a second notice, not just a missing one.
        notices.elements.clear();
        gameuitest::GameUIEntityWorld::SetEnum(player, RequestStatusPanel::kRequestState, state);
        panel->ConfirmLeave();
        EXPECT_EQ(notices.elements, std::vector<std::int32_t>{static_cast<std::int32_t>(RequestStatusPanel::kLeaveElement)})
            << "state " << state;
    }
}

TEST_F(RequestStatus, aProposalWithoutTheSourcesMaskChoosesNothingAndAnswersMarkTheRows)
{
    ASSERT_NE(panel, nullptr);
    WorldEntity* source = entities.Make(0x0200000000000002ull);
    // The mask map names member 9 and not the source, so there is no mask to choose for the
    // source. The two words at the end are the masks of the open places.
    panel->ShowProposal(source, {{0x0200000000000009ull, 0x10}}, {0x20, 0x40});
    // Starts at 1 so that the 0 expected below must have been written by the property read.
    std::uint32_t chosen = 1;
    UIElement* choice = panel->FindDescendant(RequestStatusPanel::kChoicePanel);
    ASSERT_TRUE(requestui::GetFlagsProperty(choice, RequestStatusPanel::kChosenMask, chosen));
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(choice->GetState(), RequestStatusPanel::kChoiceProposal);
    auto* members = static_cast<UIElement_ListBox*>(panel->FindDescendant(RequestStatusPanel::kMemberList)->IsA(7));
    // One source row plus the open places 0x20 and 0x40 make 3. Member 9 has a mask in the map but
    // gets no row of its own.
    EXPECT_EQ(members->GetItemCount(), 3) << "the source and two open places";
    UIElement* sourceRow = panel->MemberRow(source->instanceID);
    ASSERT_NE(sourceRow, nullptr);
    // An answer that carries an entity id marks that entity's row.
    panel->RecvNotice_10000433(nullptr, source->instanceID);
    EXPECT_EQ(sourceRow->GetState(), RequestStatusPanel::kMemberAnswered);
    // A place filled by mask: the first waiting open row of that mask.
    panel->RecvNotice_1000043B(nullptr, kInvalidEntityInstanceID, 0x40);
    // Row 0 is the source, row 1 the place with 0x20 and row 2 the place with 0x40. Mask 0x40
    // therefore passes over row 1, which must still be waiting.
    EXPECT_EQ(members->GetItem(1)->GetState(), RequestStatusPanel::kMemberWaiting);
    EXPECT_EQ(members->GetItem(2)->GetState(), RequestStatusPanel::kMemberAnswered);
}

// The game's proposal notice on the player reaches the panel as the game raises it: the masks by
// member and the open places' masks become the same rows; a notice without them shows the
// proposer's row alone.
TEST_F(RequestStatus, theProposalNoticeOfThePlayerShowsItsMembersAndOpenPlaces)
{
    ASSERT_NE(panel, nullptr);
    auto* members = static_cast<UIElement_ListBox*>(panel->FindDescendant(RequestStatusPanel::kMemberList)->IsA(7));
    UIElement* choice = panel->FindDescendant(RequestStatusPanel::kChoicePanel);
    IdKeyWordMap masks;
    masks.InsertNode(new IdKeyWordMap::NodeType(player->instanceID, 0x10));
    Buffer<std::uint32_t> open;
    ASSERT_TRUE(open.Add(0x20));
    ASSERT_TRUE(open.Add(0x40));
    // The notice declares its arguments as opaque record types, so the containers are passed
    // through casts. The compiler cannot check them: the panel must read them back as exactly
    // these two types.
    ECM_Game45::SendNoticeToSource_1000043A(AsNoticeEntity(player), reinterpret_cast<NoticeRecord*>(&masks),
                                            reinterpret_cast<NoticeObjectList*>(&open));
    EXPECT_EQ(members->GetItemCount(), 3) << "the proposer and two open places";
    EXPECT_NE(panel->MemberRow(player->instanceID), nullptr);
    std::uint32_t chosen = 0;
    ASSERT_TRUE(requestui::GetFlagsProperty(choice, RequestStatusPanel::kChosenMask, chosen));
    EXPECT_EQ(chosen, 0x10u) << "the proposer's own mask is chosen";
    EXPECT_EQ(choice->GetState(), RequestStatusPanel::kChoiceProposal);
    std::uint32_t place = 0;
    // Each open row carries its mask as a property, in the order of the buffer: index 1 holds 0x20
    // and index 2 holds 0x40.
    ASSERT_TRUE(requestui::GetFlagsProperty(members->GetItem(2), RequestStatusPanel::kChosenMask, place));
    EXPECT_EQ(place, 0x40u);

    // Null for both containers is valid input. The new proposal replaces the old rows, taking the
    // count from 3 to 1, and resets the chosen mask from 0x10 to 0.
    ECM_Game45::SendNoticeToSource_1000043A(AsNoticeEntity(player), nullptr, nullptr);
    EXPECT_EQ(members->GetItemCount(), 1) << "the proposer alone";
    ASSERT_TRUE(requestui::GetFlagsProperty(choice, RequestStatusPanel::kChosenMask, chosen));
    EXPECT_EQ(chosen, 0u);
}

// An answer sent (the answer button pressed, the scripts taking the mask) stays sent until the
// scripts take a record they tell (0x10000102): a record they refuse leaves it.
TEST_F(RequestStatus, aSentAnswerEndsOnlyWithARecordTheRequestScriptsTake)
{
    ASSERT_NE(panel, nullptr);
    // The script function whose result decides whether a told record ends the sent answer.
    constexpr std::uint32_t kRecordAccepted = 0x0C3D0017;
    ScriptCallRecorder recorder;
    std::uint32_t accepted = 1;
    // The result is picked during the call, when calledId is already known. Other functions get 1,
    // so the button press succeeds, while the record check returns accepted, captured by reference
    // so the test can change it between notices.
    recorder.duringCall = [&] {
        recorder.results = {InterpValue::Make(recorder.calledId == kRecordAccepted ? accepted : 1u, InterpTag::Int)};
    };
    UIMessage press;
    press.type = RequestStatusPanel::kClickedMessage;
    press.targetId = RequestStatusPanel::kAnswerButton;
    panel->HandleMessage(press);
    ASSERT_TRUE(panel->IsSent());
    PlayerPropertyRecord record;
    accepted = 0;
    ECM_Game43::SendNotice_10000102(&record);
    // Shows that the record did reach the scripts. Without this check, the answer staying sent
    // could also mean that the notice never arrived.
    EXPECT_EQ(recorder.calledId, kRecordAccepted);
    EXPECT_TRUE(panel->IsSent()) << "a record the scripts refuse";
    accepted = 1;
    ECM_Game43::SendNotice_10000102(&record);
    EXPECT_FALSE(panel->IsSent()) << "a record the scripts take";
}

} // namespace request_status_test
