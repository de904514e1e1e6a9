// The pet portrait and the pet command bar: only the player's own pet is shown, the menu names
// the pet, one text request at a time, and the bar's commands, mode mark and visibility.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/pets/PetCommandBarElement.h"
#include "game/client/ui/blocks/controls/pets/PetPortraitElement.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace pet_elements_test {

// OwnPetPortrait accepts the first id; the second plays the pet of somebody else.
constexpr InstanceID kOwnPet = 0x0300000000000001ull, kOtherPet = 0x0300000000000002ull;
constexpr UIElementID kPortraitId = 0x7101, kMenuId = 0x7102, kNameId = 0x7103;

class PetGlobalSource final : public GlobalNoticeSource {};

// The player's script names its own pet.
class OwnPetPortrait final : public PetPortraitElement {
public:
    using PetPortraitElement::PetPortraitElement;
    // Both conditions count: a null entity owns no pet, even when the id is the right one.
    bool IsOwnPet(WorldEntity* entity, InstanceID pet) override { return entity != nullptr && pet == kOwnPet; }
    // Takes the place of sending the name on, and keeps it with the pet's id for the test to
    // compare. The text is resolved on a copy because the argument is const, and a name that does
    // not resolve is not recorded.
    void SubmitName(WorldEntity*, InstanceID pet, const StringInfo& name) override
    {
        StringInfo shown = name;
        if (shown.Resolve(true, false)) names.emplace_back(pet, std::u16string(shown.GetText().GetView()));
    }
    std::vector<std::pair<InstanceID, std::u16string>> names;
};

struct PetElementsFixture : ::testing::Test {
    PetElementsFixture()
    {
        // Registered before anything is built, so that the game's own class ids, such as the
        // command bar's, can be turned into elements.
        RegisterGameUIFactories(&ui.World().Manager());
        const std::pair<PropertyID, PropertyType> defs[] = {
            {PetPortraitElement::kPortraitChild, PropertyType::Enum}, {PetPortraitElement::kMenuChild, PropertyType::Enum},
            {PetPortraitElement::kNameChild, PropertyType::Enum},     {PetPortraitElement::kShownPet, PropertyType::InstanceID},
            {PetCommandBarElement::kIndicatedButton, PropertyType::Enum}, {PetCommandBarElement::kToggleOn, PropertyType::Bool}};
        // The property table is reached through a global accessor and may already hold these
        // definitions from an earlier test, so each is added only when missing.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // One enum property for each row of the bar; its value is the id of the child that plays
        // that row.
        for (std::size_t i = 0; i < PetCommandBarElement::kChildCount; ++i)
            if (MasterProperty::Get()->FindDefinition(PetCommandBarElement::kChildProperties[i]) == nullptr)
                MasterProperty::Get()->AddDefinition(
                    proptest::MakeDefinition(PetCommandBarElement::kChildProperties[i], PropertyType::Enum));
        // The local player has to be known before a bar is built, since the bar binds to that
        // player's id.
        player = entities.Make(0x0200000000000061ull);
        entities.SetLocalPlayer(player);
    }
    // Builds a portrait with its picture and menu children, and on request a name child inside the
    // picture. Calling it again in the same test destroys the earlier portrait, so a pointer from
    // the first call must not be used after the second.
    OwnPetPortrait* MakePortrait(bool withName)
    {
        // Made with new instead of through the factories, because those do not know this test
        // class.
        auto* portrait = new OwnPetPortrait(ui.World().Layout(), uitest::MakeDesc(0x7100, UIElement_Type14::kClassNumber, 0, 0, 60, 60));
        portrait->SetParent(ui.World().Root());
        m_owned.reset(portrait);
        UIElement* picture = ui.World().Build(uitest::MakeDesc(kPortraitId, UIElement_Type14::kClassNumber, 0, 0, 40, 40), portrait);
        ui.World().Build(uitest::MakeDesc(kMenuId, UIElement_Type14::kClassNumber, 0, 0, 8, 8), portrait);
        if (withName) {
            ui.Text(kNameId, u"Rex", picture);
            // The name's id is stored on the picture and not on the portrait, matching the place
            // where the name child hangs.
            picture->SetEnumProperty(PetPortraitElement::kNameChild, kNameId);
        }
        // The portrait finds its parts through these ids. They are set after the children exist,
        // so each id already leads to an element.
        portrait->SetEnumProperty(PetPortraitElement::kPortraitChild, kPortraitId);
        portrait->SetEnumProperty(PetPortraitElement::kMenuChild, kMenuId);
        return portrait;
    }

    // Member order matters. Members are destroyed last to first: the owned portrait goes while
    // both worlds still exist, and the notice source outlives them all.
    PetGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    WorldEntity* player = nullptr;

private:
    // The portrait is taken off the root before it is deleted, so the root is not left with a
    // child that no longer exists.
    struct Detach {
        void operator()(UIElement* element) const
        {
            element->SetParent(nullptr);
            delete element;
        }
    };
    std::unique_ptr<UIElement, Detach> m_owned;
};

std::u16string NameInLabel(const ContextMenuItem& item)
{
    const StringInfoVariable* name = item.label.FindVariable(PetPortraitElement::kNameVariable);
    // "(none)" keeps a label without the name variable apart from one whose name is empty, which
    // makes a failed comparison readable.
    return name != nullptr ? std::u16string(name->Format(0, 0).GetView()) : u"(none)";
}

} // namespace pet_elements_test

using namespace pet_elements_test;

TEST_F(PetElementsFixture, onlyThePlayersOwnPetIsShownAndOnlyItsGoingHidesIt)
{
    OwnPetPortrait* portrait = MakePortrait(false);
    ASSERT_NE(portrait->GetPortrait(), nullptr);
    EXPECT_FALSE(portrait->IsVisible());
    portrait->ShowPet(player, kOtherPet);
    EXPECT_FALSE(portrait->IsVisible()) << "another player's pet";
    portrait->ShowPet(player, kOwnPet);
    EXPECT_TRUE(portrait->IsVisible());
    // The shown pet's id is kept on the picture child, not on the portrait itself, so it is read
    // from there.
    std::uint64_t shown = 0;
    ASSERT_TRUE(portrait->GetPortrait()->GetInstanceIDProperty(PetPortraitElement::kShownPet, shown));
    EXPECT_EQ(shown, kOwnPet);
    portrait->HidePet(kOtherPet);
    EXPECT_TRUE(portrait->IsVisible()) << "another id going changes nothing";
    portrait->HidePet(kOwnPet);
    EXPECT_FALSE(portrait->IsVisible());
    ASSERT_TRUE(portrait->GetPortrait()->GetInstanceIDProperty(PetPortraitElement::kShownPet, shown));
    // Hiding also resets the stored id to the invalid one, so the picture does not go on naming a
    // pet that has gone.
    EXPECT_EQ(shown, kInvalidEntityInstanceID);
}

TEST_F(PetElementsFixture, theMenuNamesThePetOrSaysPetWithoutANameChild)
{
    ScriptCallRecorder scripts;
    // The second pass gets a new portrait without the name child, so "Pet" cannot be a leftover of
    // "Rex".
    for (const bool withName : {true, false}) {
        OwnPetPortrait* portrait = MakePortrait(withName);
        ContextMenu none;
        // A menu needs a shown pet. Without one BuildMenu returns false, which is why ShowPet
        // comes before the second call.
        EXPECT_FALSE(portrait->BuildMenu(none)) << "no pet: no menu";
        portrait->ShowPet(player, kOwnPet);
        ContextMenu menu;
        ASSERT_TRUE(portrait->BuildMenu(menu));
        ASSERT_EQ(menu.items.size(), 2u);
        EXPECT_EQ(menu.items[0].commandId, PetPortraitElement::kDismissCommand);
        EXPECT_EQ(menu.items[1].commandId, PetPortraitElement::kRenameCommand);
        for (const ContextMenuItem& item : menu.items)
            EXPECT_EQ(NameInLabel(item), withName ? u"Rex" : u"Pet");
    }
}

TEST_F(PetElementsFixture, oneTextRequestAtATimeAndANewOneAfterTheReply)
{
    OwnPetPortrait* portrait = MakePortrait(true);
    portrait->ShowPet(player, kOwnPet);
    portrait->AskForText();
    const std::uint32_t request = portrait->GetDialogRequest();
    // Request 0 means that no dialog is open, so a real request must differ from it for the checks
    // below to mean anything.
    ASSERT_NE(request, 0u);
    portrait->AskForText();
    EXPECT_EQ(portrait->GetDialogRequest(), request) << "a second request while one is open is ignored";
    // Replies are matched by request number: request + 1 belongs to some other dialog and must
    // leave this one pending.
    portrait->OnDialogReply(request + 1, PropertyCollection());
    EXPECT_EQ(portrait->GetDialogRequest(), request) << "another dialog's reply";
    portrait->OnDialogReply(request, PropertyCollection());
    EXPECT_EQ(portrait->GetDialogRequest(), 0u) << "an empty reply ends the request and sends nothing";
    portrait->AskForText();
    EXPECT_NE(portrait->GetDialogRequest(), 0u);
    // The same ending, but arriving as the dialog's closing notice instead of a direct call to
    // OnDialogReply.
    portrait->RecvNotice_00000015(portrait->GetDialogRequest(), uitest::ClosedDialog(0).Properties());
    EXPECT_EQ(portrait->GetDialogRequest(), 0u);
}

TEST_F(PetElementsFixture, theNameTypedIntoTheClosedDialogReachesThePetsScript)
{
    using P = PetPortraitElement;
    const std::pair<PropertyID, PropertyType> defs[] = {
        {P::kReplyText, PropertyType::StringInfo}, {P::kPromptText, PropertyType::StringInfo},
        {P::kDialogKind, PropertyType::Enum}, {P::kPromptFlag, PropertyType::Bool}, {P::kPromptMaxLength, PropertyType::Int}};
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    // Open dialogs are kept outside the fixture, so they are cleared before the test and again at
    // its end to keep tests independent.
    ResetUIDialogs();
    OwnPetPortrait* portrait = MakePortrait(true);
    portrait->ShowPet(player, kOwnPet);
    // The empty text goes first. Its request must end as well, or the second AskForText would be
    // ignored and "Fido" would never be asked for.
    for (const char16_t* typed : {u"", u"Fido"}) {
        portrait->AskForText();
        UIDialog* dialog = GetOpenUIDialog();
        ASSERT_NE(dialog, nullptr);
        const std::uint32_t request = dialog->GetRequest();
        ASSERT_EQ(request, portrait->GetDialogRequest());
        StringInfo text;
        text.SetLiteral(RefWString(typed), false);
        // The typed text is put into the dialog's own properties before it closes. The notice
        // below is built without that text, so the name has to come from the dialog.
        dialog->Properties().SetStringInfo(PetPortraitElement::kReplyText, text);
        CloseUIDialog(request);
        // Sent to the listeners at large; the portrait recognises its own dialog by the request
        // number.
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(1).Properties());
        EXPECT_EQ(portrait->GetDialogRequest(), 0u);
    }
    ASSERT_EQ(portrait->names.size(), 1u) << "an empty name is not sent";
    EXPECT_EQ(portrait->names[0].first, kOwnPet);
    EXPECT_EQ(portrait->names[0].second, u"Fido");
    ResetUIDialogs();
}

TEST_F(PetElementsFixture, theBarMarksTheModeButtonTheToggleAndShowsOnlyWithAPet)
{
    auto* bar = dynamic_cast<PetCommandBarElement*>(
        ui.World().Build(uitest::MakeDesc(0x7200, PetCommandBarElement::kClassId, 0, 0, 100, 20)));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(bar->GetBoundPlayer(), player->instanceID);
    // The ids follow the order of kChildProperties. The checks below use 0x7204 as the toggle,
    // 0x7205 to 0x7207 as the mode buttons and 0x7208 as the element that stores the mark.
    const UIElementID ids[PetCommandBarElement::kChildCount] = {0x7201, 0x7202, 0x7203, 0x7204,
                                                                 0x7205, 0x7206, 0x7207, 0x7208};
    for (int i = 0; i < PetCommandBarElement::kChildCount; ++i) {
        ui.World().Build(uitest::MakeDesc(ids[i], UIElement_Type14::kClassNumber, 0, 0, 8, 8), bar);
        bar->SetEnumProperty(PetCommandBarElement::kChildProperties[i], ids[i]);
    }
    // Setting the pet on the bar is enough to show it, and setting the invalid id at the end hides
    // it again.
    bar->SetInstanceIDProperty(PetCommandBarElement::kPet, kOwnPet);
    EXPECT_TRUE(bar->IsVisible());
    struct Case {
        std::uint32_t mode;
        UIElementID marked;
    };
    // The button order is not the mode order: mode 3 marks 0x7205, mode 1 marks 0x7206 and mode 2
    // marks 0x7207. Modes 0 and 4 come after the others, so their 0 shows that an earlier mark is
    // removed.
    const Case cases[] = {{2, 0x7207}, {1, 0x7206}, {3, 0x7205}, {0, 0}, {4, 0}};
    UIElement* indicator = bar->FindDescendant(0x7208);
    for (const Case& c : cases) {
        ScriptCallRecorder scripts;
        scripts.variableSlots = 2;
        // The by-reference values lie on the stack last first: the toggle, then the mode.
        scripts.editVariables = [&c](InterpValue* vars) {
            vars[1] = InterpValue::MakeInt(static_cast<std::int32_t>(c.mode));
            // The toggle is 1 for mode 2 and 0 otherwise, so it has to switch off again when mode
            // 1 follows.
            vars[0] = InterpValue::MakeInt(c.mode == 2);
        };
        scripts.results = {InterpValue::MakeInt(1)};
        // Asks the script for the mode and the toggle, then writes the results into the two
        // children read below.
        bar->RefreshState();
        // Starts at a value no case expects, so a 0 must really have been read from the property.
        std::uint32_t marked = 0xFFFF;
        ASSERT_TRUE(indicator->GetEnumProperty(PetCommandBarElement::kIndicatedButton, marked));
        EXPECT_EQ(marked, c.marked) << c.mode;
        bool toggle = false;
        ASSERT_TRUE(bar->FindDescendant(0x7204)->GetBoolProperty(PetCommandBarElement::kToggleOn, toggle));
        EXPECT_EQ(toggle, c.mode == 2);
    }
    bar->SetInstanceIDProperty(PetCommandBarElement::kPet, kInvalidEntityInstanceID);
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(PetElementsFixture, aPressRunsTheFirstMatchingCommandAndNoneForAnUnknownElement)
{
    auto* bar = dynamic_cast<PetCommandBarElement*>(
        ui.World().Build(uitest::MakeDesc(0x7300, PetCommandBarElement::kClassId, 0, 0, 100, 20)));
    ASSERT_NE(bar, nullptr);
    // No children are built here, since CommandFor compares the pressed id with the ids stored on
    // the bar. Two rows share 0x7301 on purpose, to show which one is taken.
    bar->SetEnumProperty(PetCommandBarElement::kChildProperties[PetCommandBarElement::kCommandB], 0x7301);
    bar->SetEnumProperty(PetCommandBarElement::kChildProperties[PetCommandBarElement::kMode1], 0x7301);
    bar->SetEnumProperty(PetCommandBarElement::kChildProperties[PetCommandBarElement::kMode2], 0x7302);
    EXPECT_EQ(bar->CommandFor(0x7301), PetCommandBarElement::kCommandB) << "the earlier row wins";
    EXPECT_EQ(bar->CommandFor(0x7302), PetCommandBarElement::kMode2);
    // The result is a row index, so kChildCount, one past the last row, means no match.
    EXPECT_EQ(bar->CommandFor(0x7399), PetCommandBarElement::kChildCount);
    // Most rows have no id in this test, and an id of 0 must not be taken for one of them.
    EXPECT_EQ(bar->CommandFor(0), PetCommandBarElement::kChildCount) << "an unset child matches nothing";
}
