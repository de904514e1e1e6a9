// The mask panels: the button map a list property gives, the chosen and checked masks, the
// filter's defaults and its per-button reasons; the record slot display's texts.
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "game/client/ui/requests/mask/MaskFilterPanel.h"
#include "game/client/ui/requests/mask/RecordSlotDisplay.h"

#include <gtest/gtest.h>

#include <map>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/script/ScriptStubProbe.h"

namespace mask_panels_test {


// Call ids used as keys into answers, to set what a script call gives back.
constexpr std::uint32_t kCurrentSelection = 0x0C3D000F, kOption = 0x0A52000D, kRank = 0x019D0010;

// Tests steer the panels through answers: script calls go to the recorder, and the value stored
// under the call's id comes back as the result. An answer has to be set before the panel call that
// reads it, and a call without one gets 0.
class MaskPanels : public ::testing::Test {
protected:
    MaskPanels()
    {
        MasterProperty* table = MasterProperty::Get();
        // A range-for over a braced list needs one element type, so the ids from elsewhere are
        // wrapped in PropertyID to give the same pair type as the panels' own constants.
        for (auto [id, type] : {std::pair{MaskFilterPanel::kButtonList, PropertyType::Array},
                                std::pair{MaskFilterPanel::kButtonId, PropertyType::Enum},
                                std::pair{MaskFilterPanel::kButtonMask, PropertyType::Bitfield32},
                                std::pair{MaskChoicePanel::kButtonList, PropertyType::Array},
                                std::pair{MaskChoicePanel::kButtonId, PropertyType::Enum},
                                std::pair{MaskChoicePanel::kButtonMask, PropertyType::Bitfield32},
                                std::pair{PropertyID{0x70000010}, PropertyType::Struct},
                                std::pair{PropertyID{gameuiprop::kToggle}, PropertyType::Bool},
                                std::pair{RecordSlotDisplay::kSlotRecord, PropertyType::UInt32},
                                std::pair{RecordSlotDisplay::kSlotNumber, PropertyType::Int},
                                std::pair{RecordSlotDisplay::kSlotInstance, PropertyType::InstanceID},
                                std::pair{PropertyID{gameuiprop::kDisabled}, PropertyType::Bool}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&kit.World().Manager());
        recorder.duringCall = [this] {
            // Runs while a call is being served, so calledId names the present call and the
            // results set here are the ones its caller reads.
            const auto it = answers.find(recorder.calledId);
            recorder.results = {InterpValue::Make(it != answers.end() ? it->second : 0u, InterpTag::Int)};
        };
    }
    // A panel of the class whose list pairs each button id with its mask (buttons as children).
    UIElement* Panel(std::uint32_t classId, PropertyID list, PropertyID key, PropertyID value,
                     std::initializer_list<std::pair<UIElementID, std::uint32_t>> buttons, UIElementID id = 0x600)
    {
        // Each pair gives both a list entry and a child with the same id, so the panel can find
        // the button its list names. The result is null when the build fails or the class does not
        // match.
        ElementDesc desc = uitest::MakeDesc(id, classId, 0, 0, 200, 50);
        PropertyValue array(list);
        for (auto [button, mask] : buttons) {
            array.Append(Bag(key, button, value, mask, true));
            desc.AddChild(uitest::MakeDesc(button, 9, 0, 0, 10, 10));
        }
        desc.properties.Set(array);
        UIElement* made = kit.World().Build(desc);
        return made != nullptr ? made->IsA(classId) : nullptr;
    }
    // Makes one list entry: a struct value with the button id and, when asked, its mask. Without
    // the mask it is the incomplete entry that the reader has to skip.
    static PropertyValue Bag(PropertyID key, std::uint32_t id, PropertyID value, std::uint32_t mask, bool withMask)
    {
        PropertyValue entry(PropertyID{0x70000010});
        PropertyValue k(key), v(value);
        k.SetEnum(id);
        v.SetBitfield32(mask);
        entry.MakePayloadUnique()->SetMember(key, k);
        if (withMask) entry.MakePayloadUnique()->SetMember(value, v);
        return entry;
    }
    MaskFilterPanel* Filter(std::initializer_list<std::pair<UIElementID, std::uint32_t>> buttons)
    {
        return static_cast<MaskFilterPanel*>(Panel(MaskFilterPanel::kClassId, MaskFilterPanel::kButtonList,
                                                   MaskFilterPanel::kButtonId, MaskFilterPanel::kButtonMask, buttons));
    }
    void SetPlayer()
    {
        WorldEntity* player = entities.Make(0x0200000000000001ull);
        // The player's script host answers the recorder too (the per-player calls).
        auto* host = new FakeScriptHost;
        host->runtime = recorder.Runtime();
        // Takes off a component of this type that the player may already have, so that the fake
        // can stand in its place.
        player->DetachComponent(kGameComponentType);
        EXPECT_TRUE(player->AttachComponent(host));
        // Gives up the reference that came from new; the player's own reference keeps the host
        // alive.
        host->Release();
        entities.SetLocalPlayer(player);
    }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    std::map<std::uint32_t, std::uint32_t> answers;
    ScriptCallRecorder recorder;
};

TEST_F(MaskPanels, aListOfBagsBecomesTheButtonMapAndBadEntriesAreSkipped)
{
    PropertyValue array(MaskFilterPanel::kButtonList);
    array.Append(Bag(MaskFilterPanel::kButtonId, 0x601, MaskFilterPanel::kButtonMask, 0x10, true));
    array.Append(Bag(MaskFilterPanel::kButtonId, 0x602, MaskFilterPanel::kButtonMask, 0x20, false));
    array.Append(Bag(MaskFilterPanel::kButtonId, 0x601, MaskFilterPanel::kButtonMask, 0x40, true));
    requestui::MaskPairs pairs;
    // The later entry for 0x601 replaces the earlier mask: the result is 0x40, not 0x10 and not
    // the two joined to 0x50.
    ASSERT_TRUE(requestui::ReadMaskPairs(array, MaskFilterPanel::kButtonId, MaskFilterPanel::kButtonMask, pairs));
    EXPECT_EQ(pairs, (requestui::MaskPairs{{0x601u, 0x40u}})) << "no mask: skipped; listed twice: the last";
    // The map still holds 0x601 from the read above, so the empty check at the end also shows that
    // a failed read clears its output.
    PropertyValue notAList(MaskFilterPanel::kButtonId);
    notAList.SetEnum(3);
    EXPECT_FALSE(requestui::ReadMaskPairs(notAList, MaskFilterPanel::kButtonId, MaskFilterPanel::kButtonMask, pairs));
    EXPECT_TRUE(pairs.empty());
}

TEST_F(MaskPanels, resetToCurrentWithoutACurrentSelectionChecksTheDefaultMask)
{
    MaskFilterPanel* filter = Filter({{0x601, 0x1}, {0x602, 0x4}, {0x603, 0x20}, {0x604, 0x100}, {0x605, 0x800}});
    ASSERT_NE(filter, nullptr);
    // 0x1 | 0x4 | 0x20 | 0x100 | 0x800 = 0x925.
    EXPECT_EQ(filter->GetAllMasks(), 0x925u);
    answers[kCurrentSelection] = 0;
    // The default mask is cut down to the bits that have a button. With option 1, 0x9E5 & 0x925 =
    // 0x925, so the five buttons are checked. With option 0, 0x9C4 & 0x925 = 0x904, which leaves
    // the buttons for 0x1 and 0x20 unchecked.
    for (auto [option, expected] : {std::pair{1u, 0x9E5u & 0x925u}, std::pair{0u, 0x9C4u & 0x925u}}) {
        answers[kOption] = option;
        filter->ResetToCurrent();
        EXPECT_EQ(filter->GetCheckedMask(), expected) << "option " << option;
    }
    // The option is still 0 from the last pass, and that default lacks 0x20, so this result has to
    // come from the current selection.
    answers[kCurrentSelection] = 0x20;
    filter->ResetToCurrent();
    EXPECT_EQ(filter->GetCheckedMask(), 0x20u);
}

TEST_F(MaskPanels, rankReasonsStartAtTheRankEachBitNames)
{
    // Without a local player ButtonReason answers 0, and the cases that expect a reason would
    // fail.
    SetPlayer();
    MaskFilterPanel* filter = Filter({{0x601, 0x1}});
    ASSERT_NE(filter, nullptr);
    // The checked button and the option stay fixed, so between the cases just the mask and the
    // rank change.
    SetElementToggleState(filter->FindDescendant(0x601), true);
    answers[kOption] = 1;
    // The pairs sit on both sides of a limit: 0x20 passes at rank 2 and is refused at 3, 0x80
    // passes at 6 and is refused at 7. 0x30 is refused at rank 2 although 0x20 alone passes there,
    // so with two bits set the one with the lower limit, 0x10, decides.
    const struct {
        std::uint32_t mask, rank, reason;
    } cases[] = {
        {0x20, 2, 0}, {0x20, 3, MaskFilterPanel::kRankReason}, {0x30, 2, MaskFilterPanel::kRankReason},
        {0x10, 1, 0}, {0x80, 6, 0},                            {0x80, 7, MaskFilterPanel::kRankReason},
    };
    for (const auto& c : cases) {
        answers[kRank] = c.rank;
        EXPECT_EQ(filter->ButtonReason(c.mask, true), c.reason) << std::hex << c.mask << " rank " << c.rank;
    }
}

TEST_F(MaskPanels, buttonReasonsFollowTheFlagTheRequirementsTheOptionAndTheAllowedMask)
{
    SetPlayer();
    MaskFilterPanel* filter = Filter({{0x601, 0x1}, {0x602, 0x2}, {0x603, 0x100}});
    ASSERT_NE(filter, nullptr);
    // The checks below share one filter and build on each other. What one of them sets stays set
    // for the next, so their order matters.
    answers[kOption] = 1;
    // The option is on and no notice has narrowed the allowed bits yet, so the false flag is what
    // gives the reason.
    EXPECT_EQ(filter->ButtonReason(0x2, false), MaskFilterPanel::kNoFlagReason);
    EXPECT_EQ(filter->ButtonReason(0x100, true), MaskFilterPanel::kGroup3Reason) << "0x1 and 0x2 unchecked";
    SetElementToggleState(filter->FindDescendant(0x602), true);
    EXPECT_EQ(filter->ButtonReason(0x100, true), 0u) << "row 2 passes through 0x2";
    // 0x400 has no button in this filter: the reason is worked out from the mask passed in and
    // from which of the required buttons are checked. 0x2 was enough for 0x100 but is not enough
    // here.
    EXPECT_EQ(filter->ButtonReason(0x400, true), MaskFilterPanel::kGroup3Reason) << "row 1 needs 0x1";
    answers[kOption] = 0;
    EXPECT_EQ(filter->ButtonReason(0x1, true), MaskFilterPanel::kOptionReason);
    // Put back so that the next reason for 0x1 is due to the allowed mask and not to the option.
    answers[kOption] = 1;
    // The notice narrows the allowed bits to 0x2, which refuses 0x1 and leaves 0x2 without a
    // reason.
    filter->RecvNotice_10000448(nullptr, 0x2);
    EXPECT_EQ(filter->ButtonReason(0x1, true), MaskFilterPanel::kNotAllowedReason);
    EXPECT_EQ(filter->ButtonReason(0x2, true), 0u);
    // 0x1 was refused just above, so the 0 that follows is due to the missing player.
    entities.SetLocalPlayer(nullptr);
    EXPECT_EQ(filter->ButtonReason(0x1, true), 0u) << "no player, no reason";
}

TEST_F(MaskPanels, theChoicePanelChecksTheChosenAvailableMasksAndAnswersThem)
{
    auto* choice = static_cast<MaskChoicePanel*>(Panel(MaskChoicePanel::kClassId, MaskChoicePanel::kButtonList,
                                                       MaskChoicePanel::kButtonId, MaskChoicePanel::kButtonMask,
                                                       {{0x611, 0x1}, {0x612, 0x10}, {0x613, 0x100}}, 0x610));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetChosenMask(), 0u);
    // Of the available bits 0x11, only 0x10 is also chosen, so the chosen mask is 0x11 & 0x10 =
    // 0x10. Button 0x611 stands for 0x1, which is available but not chosen: it stays enabled and
    // unchecked.
    answers[0x0C3D0008] = 0x11;  // available
    answers[0x0C3D0009] = 0x10;  // chosen
    choice->Refresh();
    EXPECT_EQ(choice->GetChosenMask(), 0x10u);
    EXPECT_FALSE(IsElementDisabled(choice->FindDescendant(0x611)));
    EXPECT_FALSE(GetElementToggleState(choice->FindDescendant(0x611)));
}

TEST_F(MaskPanels, theSlotDisplayShowsTheNoRecordTextOrTheNameBareOrWrapped)
{
    // The name text depends on the record, on whether the script says it has a name, and on the
    // second argument: a named record gives the wrapped text at 0 and the bare name at 2, while no
    // record or no name gives the no-record text.
    EXPECT_EQ(RecordSlotDisplay::NameText(InvalidDID, 0).GetToken(), RecordSlotDisplay::kNoRecordText);
    answers[0x010B0012] = 1;  // the record has a name
    EXPECT_EQ(RecordSlotDisplay::NameText(0x70000020, 0).GetToken(), RecordSlotDisplay::kWrappedNameText);
    EXPECT_NE(RecordSlotDisplay::NameText(0x70000020, 2).GetToken(), RecordSlotDisplay::kWrappedNameText)
        << "a need shows the bare name";
    answers[0x010B0012] = 0;
    EXPECT_EQ(RecordSlotDisplay::NameText(0x70000020, 0).GetToken(), RecordSlotDisplay::kNoRecordText)
        << "a record without a name";

    ElementDesc desc = uitest::MakeDesc(0x620, RecordSlotDisplay::kClassId, 0, 0, 100, 40);
    desc.AddChild(uitest::MakeDesc(RecordSlotDisplay::kSlot, 14, 0, 0, 10, 10));
    auto* display = static_cast<RecordSlotDisplay*>(kit.World().Build(desc)->IsA(RecordSlotDisplay::kClassId));
    ASSERT_NE(display, nullptr);
    display->Show(InvalidDID, 2, 3);
    // Preset to another value, so the InvalidDID checked below must have been read from the slot's
    // property.
    DataID shown(0x1234);
    EXPECT_TRUE(display->FindDescendant(RecordSlotDisplay::kSlot)->GetDataIDProperty(RecordSlotDisplay::kSlotRecord, shown))
        << "the slot is still updated";
    EXPECT_EQ(shown.did, InvalidDID);
}

} // namespace mask_panels_test
