/*
 * Drives a character screen of three sections (selection, race and class, naming) together with
 * its model holder and its rule functions, and checks what they show and send. A page test fills
 * the kit's ports and front end with data, calls kit.Open(), acts through section methods,
 * HandleMessage or a sent notice, and then reads the element states and the calls the kit
 * recorded. A kit value changed after opening is followed by a refresh call, a property report or
 * a notice that makes the page read it. Tests that watch model requests put a model service in
 * place before opening, because the service is reached through one global setting. The property
 * definitions are shared too, through MasterProperty, while the kit and the screen are made anew
 * for a test.
 */
#include <gtest/gtest.h>

#include "engine/shared/notice/GlobalNoticeSource.h"

#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "CharacterScreenTestKit.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "../../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/character/sheet/appearance/AppearanceColourOption.h"
#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"
#include "game/client/ui/character/selection/screen/CharacterNamingRules.h"
#include "game/client/ui/character/selection/screen/CharacterNamingSection.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/ui/character/selection/screen/RaceClassSection.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "../../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace charscreentest {
namespace {

// A false answer covers three cases: a null element, an element without the property, and a
// property set to false. EXPECT_TRUE(Hidden(...)) therefore also proves that the element exists,
// while EXPECT_FALSE says nothing about that. A test that needs the element to be there has to
// assert it separately.
bool Hidden(UIElement* element)
{
    bool hidden = false;
    return element != nullptr && element->GetBoolProperty(CharacterSelectSection::kHidden, hidden) && hidden;
}

} // namespace

// The fixture does not open the screen itself, because the kit's data must be in place first and
// differs from test to test. The section accessors go through the screen pointer, so they may be
// used only after a test has assigned the result of kit.Open(), and not after screen.reset().
class CharacterPages : public ::testing::Test {
protected:
    // The section's index alone decides the type of the cast, and static_cast does no check at run
    // time: 0 is the selection page, 1 race and class, 2 naming. If the screen's order of sections
    // changes, these three accessors must change with it. The same numbers appear in the
    // SelectSection and GetCurrentSection calls below.
    CharacterSelectSection& Selection() { return *static_cast<CharacterSelectSection*>(screen->GetSection(0)); }
    RaceClassSection& RaceClass() { return *static_cast<RaceClassSection*>(screen->GetSection(1)); }
    CharacterNamingSection& Naming() { return *static_cast<CharacterNamingSection*>(screen->GetSection(2)); }
    // The screen opened on the race and class page, with one race of one variant and one class
    // it allows.
    void OpenOnOneRaceAndClass()
    {
        // The ids are linked by hand: race 23 has a variant list with one member, 4096, and an
        // allowed list with one member, class 1, which is also the whole class list. A class
        // missing from the allowed list of 23 could not be chosen, so these lines have to agree
        // for the page to start with a valid choice.
        kit.ports.races = {23};
        kit.ports.variants[23] = {4096};
        kit.ports.classes = {1};
        kit.ports.allowed[23] = {1};
        screen = kit.Open();
        // Without a character in the front end the screen opens on section 1; the tests that list
        // a character assert section 0 instead. A fatal assertion here leaves just this helper, so
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(screen->GetCurrentSection(), 1);
    }

    // Members are destroyed in reverse order, so the screen goes before the kit whose ports and
    // front end it works with. Declared the other way round, the sections would take their
    // listeners off a kit that no longer exists.
    ScreenKit kit;
    std::unique_ptr<CharacterScreen> screen;
};

// ---- Selection --------------------------------------------------------------------------------

TEST_F(CharacterPages, theListShouldPutPlayableCharactersFirstThenSortByName)
{
    // The input order differs from the expected one, and so does a plain sort by name, which would
    // give Ann, Bob, Cy, Zed. Bob and Zed can be played and Ann and Cy cannot, so the two groups
    // are sorted apart and the result is Bob, Zed, Ann, Cy.
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Zed"), Character(0x5000000000000002, u"Bob"),
                               Character(0x5000000000000003, u"Ann"), Character(0x5000000000000004, u"Cy")};
    // Skipped: a deleted entry and one without its variant.
    FrontEndCharacter gone = Character(0x5000000000000005, u"Gone");
    gone.deleted = true;
    FrontEndCharacter half = Character(0x5000000000000006, u"Half");
    half.selectors[1] = 0;
    kit.frontEnd.characters.push_back(gone);
    kit.frontEnd.characters.push_back(half);
    // Index 3 is Cy; the two skipped entries were appended behind, so the index still fits. Cy
    // gets both a position and an entry in the unavailable ids, the same pair that makes a
    // character unplayable in the model test further down. Ann is held back another way, by a lock
    // value stored under her id.
    kit.frontEnd.characters[3].hasPosition = true;
    kit.ports.unavailable = {0x5000000000000004};
    kit.ports.locks[0x5000000000000003] = CharacterSelectSection::kSpecialLock;
    // Filled by BuildRows with the row of the wanted character. It counts in the sorted rows and
    // not in the input: Bob is second in the front end's list, but his row comes first, so the
    // value expected below is 0.
    std::int32_t selected = -1;
    const std::vector<CharacterRow> rows = CharacterSelectSection::BuildRows(
        kit.ports, kit.frontEnd.characters, 0x5000000000000002, selected);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, u"Bob");
    EXPECT_EQ(rows[1].name, u"Zed");
    // The locked and the unplayable rows follow, by name, each with its tooltip.
    EXPECT_EQ(rows[2].name, u"Ann");
    EXPECT_EQ(rows[2].tooltip.GetToken(), CharacterSelectSection::kSpecialLockTooltip);
    EXPECT_EQ(rows[2].location.GetToken(), CharacterSelectSection::kUnavailableLocationToken);
    EXPECT_EQ(rows[3].name, u"Cy");
    EXPECT_FALSE(rows[3].playable);
    EXPECT_EQ(rows[3].tooltip.GetToken(), CharacterSelectSection::kUnavailableTooltipToken);
    EXPECT_EQ(selected, 0);
    // Race "Human" and class "Mage" differ; the race text "Mage" matches the class in any case.
    EXPECT_EQ(rows[0].detail.GetToken(), CharacterSelectSection::kRaceClassToken);
    kit.frontEnd.characters[0].selectors[0] = 2;
    // The second call gets a list of one character and an invalid id to look for. The variable
    // still holds 0 from the first call, so finding -1 afterwards shows that BuildRows writes the
    // result even when there is no match.
    const std::vector<CharacterRow> same =
        CharacterSelectSection::BuildRows(kit.ports, {kit.frontEnd.characters[0]}, kInvalidEntityInstanceID, selected);
    EXPECT_EQ(same[0].detail.GetToken(), CharacterSelectSection::kSameRaceClassToken);
    EXPECT_EQ(selected, -1);
}

TEST_F(CharacterPages, listingTheCharactersShouldSendTheAccountNoticeOnlyWhenTheScriptsWantIt)
{
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 0);
    EXPECT_EQ(kit.ports.noticesSent, 0);
    // Opening the screen has listed the characters once with the flag off and sent nothing.
    // Turning it on now and listing again must give exactly one notice, so the question is put
    // anew when the list is refreshed and not settled at opening.
    kit.ports.noticeDue = true;
    Selection().RefreshList();
    EXPECT_EQ(kit.ports.noticesSent, 1);
}

// The create buttons for the slots: the second type counts always, the first only when the list
// offers it; the alternative shows when the second type is full and the scripts offer it; the
// world's block disables both unless the first type is offered; an open choice disables create.
TEST(CharacterSelectRules, theCreateButtonsShouldFollowTheSlotsTheAlternativeTheBlockAndTheChoice)
{
    // The first six fields are the arguments of DecideCreateButtons in their order, the last four
    // the expected state. A CharacterSlots value is written as capacity, then used: {2, 1} has one
    // place free and {2, 2} has none.
    struct Case {
        bool firstType;
        CharacterSlots first, second;
        bool alternate, block, choosing;
        bool alternateShown, createEnabled, alternateEnabled, blocked;
    };
    // Several rows are pairs that differ in one input. The third and fourth differ in the first
    // type alone, and its three free places enable create only when it is offered. The second and
    // fifth show that a full second type brings up the alternative when the scripts have one. The
    // first and seventh show that an open choice turns create off but leaves the alternative
    // enabled.
    const Case cases[] = {
        {false, {0, 0}, {2, 1}, false, false, false, false, true, true, false},
        {false, {0, 0}, {2, 2}, false, false, false, false, false, true, false},
        {false, {3, 0}, {2, 2}, false, false, false, false, false, true, false}, // the first type is not counted
        {true, {3, 0}, {2, 2}, false, false, false, false, true, true, false},
        {false, {0, 0}, {2, 2}, true, false, false, true, false, true, false},
        {false, {0, 0}, {2, 1}, true, false, false, false, true, true, false}, // a free slot: no alternative
        {false, {0, 0}, {2, 1}, false, false, true, false, false, true, false},
        {false, {0, 0}, {2, 1}, false, true, false, false, false, false, true},
        {true, {3, 0}, {2, 1}, false, true, false, false, true, true, false}, // the block needs no first type
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the row's index, printed with a failure. It
        // works because c is a reference into the array; with a copy the subtraction would have no
        // meaning.
        SCOPED_TRACE(&c - cases);
        const CreateButtonState state =
            CharacterSelectSection::DecideCreateButtons(c.firstType, c.first, c.second, c.alternate, c.block, c.choosing);
        EXPECT_EQ(state.alternateShown, c.alternateShown);
        EXPECT_EQ(state.createEnabled, c.createEnabled);
        EXPECT_EQ(state.alternateEnabled, c.alternateEnabled);
        EXPECT_EQ(state.blocked, c.blocked);
    }
    // CountSlots counts the characters whose choice kind equals its last argument. The kinds are
    // 2, 2 and 1, so asking for kind 2 with a capacity of 4 gives two used, and two below four
    // leaves a place free. The third character must not be counted.
    std::vector<FrontEndCharacter> characters = {Character(1, u"A"), Character(2, u"B"), Character(3, u"C")};
    characters[0].choiceKind = 2;
    characters[1].choiceKind = 2;
    characters[2].choiceKind = 1;
    const CharacterSlots slots = CharacterSelectSection::CountSlots(characters, 4, 2);
    EXPECT_EQ(slots.capacity, 4);
    EXPECT_EQ(slots.used, 2);
    EXPECT_TRUE(slots.Free());
}

TEST_F(CharacterPages, theAccountsBlockShouldStopPlayAndItsProtectedCharacterDelete)
{
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    // One character against an allowance of two leaves a slot free, so the create button starts
    // enabled. Without that the later check that the world's block disables it would prove
    // nothing.
    kit.frontEnd.allowance = 2;
    screen = kit.Open();
    ASSERT_EQ(Selection().GetSelectedRow(), 0);
    UIElement* root = Selection().GetRootElement();
    EXPECT_FALSE(IsChildElementDisabled(root, CharacterSelectSection::kPlayButton));
    EXPECT_FALSE(IsChildElementDisabled(root, CharacterSelectSection::kDeleteButton));
    EXPECT_FALSE(IsChildElementDisabled(root, CharacterSelectSection::kCreateButton));
    // 0x3 sets bits 0 and 1. The value 0x2 used further down drops bit 0 and keeps bit 1, and play
    // comes back although the word is not zero. The page therefore has to test the bit and not the
    // whole word.
    kit.ports.accountWords[CharacterSelectSection::kPlayBlockProperty] = 0x3;
    kit.ports.accountInstances[CharacterSelectSection::kProtectedProperty] = 0x5000000000000001;
    // The ports hold plain values and tell nobody when a test writes to them, so the buttons keep
    // their old state until RefreshButtons reads the account and the world again. Removing this
    // call would leave play and delete enabled.
    Selection().RefreshButtons();
    EXPECT_TRUE(IsChildElementDisabled(root, CharacterSelectSection::kPlayButton));
    EXPECT_TRUE(IsChildElementDisabled(root, CharacterSelectSection::kDeleteButton));
    // Bit 0 alone blocks play; the world's block stops creation for an account without the
    // first slot type.
    kit.ports.accountWords[CharacterSelectSection::kPlayBlockProperty] = 0x2;
    kit.ports.worldBools[CharacterSelectSection::kCreationBlockProperty] = true;
    Selection().RefreshButtons();
    EXPECT_FALSE(IsChildElementDisabled(root, CharacterSelectSection::kPlayButton));
    EXPECT_TRUE(IsChildElementDisabled(root, CharacterSelectSection::kCreateButton));
}

// Only the slot types the data's enumeration names are counted: without the second type its free
// slots make no creation possible; without the first, an offered first type counts for nothing.
TEST_F(CharacterPages, onlyTheSlotTypesOfTheEnumerationShouldCountForCreation)
{
    // The front end's first allowance stays at 1 for all rows, so the first type has a place to
    // give whenever it counts. What varies is the enumeration, whether the first type is offered,
    // and the capacity of the second type, which goes into frontEnd.allowance.
    struct Case {
        std::vector<std::uint32_t> types;
        bool firstOffered;
        std::int32_t secondCapacity;
        bool createEnabled;
    };
    // With {1, 2}, the first type offered and a second capacity of 0, the place of the first type
    // enables create. With {2} and otherwise the same values it does not, because type 1 is not in
    // the enumeration. With {} even a second capacity of 2 gives nothing.
    const Case cases[] = {{{2}, false, 2, true},    {{}, false, 2, false},   {{1, 2}, false, 0, false},
                          {{1, 2}, true, 0, true},  {{2}, true, 0, false},   {{1}, true, 0, true}};
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    kit.frontEnd.firstAllowance = 1;
    screen = kit.Open();
    UIElement* root = Selection().GetRootElement();
    for (const Case& c : cases) {
        // The list of types together with the words for the first type is different in each of the
        // six rows, so this text is enough to tell which one failed.
        SCOPED_TRACE(testing::PrintToString(c.types) + (c.firstOffered ? " first offered" : ""));
        kit.ports.slotTypes = c.types;
        kit.ports.firstSlotType = c.firstOffered;
        kit.frontEnd.allowance = c.secondCapacity;
        Selection().RefreshButtons();
        // One screen serves all rows. The three inputs are written and the buttons refreshed
        // before this check, so no row depends on the state the one before it left behind.
        EXPECT_EQ(!IsChildElementDisabled(root, CharacterSelectSection::kCreateButton), c.createEnabled);
    }
}

// A character named by a member of the account's protected list cannot be deleted either; one
// the list does not name can, and so can any other when the list is not a list.
TEST_F(CharacterPages, aCharacterOfTheAccountsProtectedListShouldNotBeDeleted)
{
    using S = CharacterSelectSection;
    // The id of a struct property made up for this test. An entry of the protected list is a
    // struct, and the protected character's id is a member inside it, which is why three
    // definitions are needed: the array, the struct and the member.
    constexpr PropertyID kEntry = 0x7D20;
    MasterProperty* table = MasterProperty::Get();
    // The values below are built from property ids, so their definitions have to be in the table
    // first. A value made for an id the table does not know would have no type to follow.
    table->AddDefinition(proptest::MakeDefinition(S::kProtectedListProperty, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(S::kProtectedListMember, PropertyType::InstanceID));
    table->AddDefinition(proptest::MakeDefinition(kEntry, PropertyType::Struct));
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester"), Character(0x5000000000000002, u"Other")};
    kit.frontEnd.allowance = 3;
    screen = kit.Open();
    UIElement* root = Selection().GetRootElement();
    PropertyValue list(S::kProtectedListProperty);
    // The first entry names an id that none of the characters has, the second names Tester. The
    // match is found only if the page goes on past an entry that does not fit, so a check of the
    // first entry alone would fail here.
    for (InstanceID listed : {0x5000000000000009ull, 0x5000000000000001ull}) {
        PropertyValue entry;
        entry.InitForProperty(kEntry);
        ASSERT_TRUE(PropertyValueNested::SetObjectInstanceID(entry, S::kProtectedListMember, listed));
        ASSERT_TRUE(list.Append(entry));
    }
    kit.ports.accountValues[S::kProtectedListProperty] = list;
    for (std::int32_t row = 0; row < 2; ++row) {
        Selection().Select(row);
        Selection().RefreshButtons();
        // The expectation follows from the id of the selected character and not from the row
        // number. By name Other sorts before Tester, but the loop does not rely on that; it needs
        // both rows to be visited, one protected and one not.
        const bool listed = Selection().GetSelectedCharacter() == 0x5000000000000001ull;
        EXPECT_EQ(IsChildElementDisabled(root, S::kDeleteButton), listed) << row;
    }
    // A lone instance id now sits under the list's key, where an array is expected. It has no
    // entries to walk through, and the refresh must cope with that and leave the delete button
    // enabled.
    PropertyValue notAList(S::kProtectedListMember);
    ASSERT_TRUE(notAList.SetInstanceID(0x5000000000000001ull));
    kit.ports.accountValues[S::kProtectedListProperty] = notAList;
    Selection().Select(0);
    Selection().RefreshButtons();
    EXPECT_FALSE(IsChildElementDisabled(root, S::kDeleteButton));
}

// The server button: closed without the world's opening or the account's mark; open for an
// account of the servers with a ready transfer or an account kind; with only a ready transfer
// it names the level; a busy page disables it without a text.
TEST_F(CharacterPages, theServerButtonShouldFollowTheWorldTheAccountAndTheTransfer)
{
    // The fields before the expected state are the six arguments of DecideServerButton. The
    // expected state pairs the enabled flag with the token of the text, where token 0 means that
    // no text is given.
    struct Case {
        bool busy, open, marked, accountServer;
        std::uint32_t accountKind;
        bool ready;
        ServerButtonState expected;
    };
    using S = CharacterSelectSection;
    // The rows show which condition comes first. Busy beats the rest: the last row has all other
    // inputs favourable and still gives a disabled button and token 0. Next, without an open world
    // or a marked account the button is unavailable, whatever the account has. For an account that
    // is not of the servers a ready transfer gives the level text, even with an account kind of 1.
    const Case cases[] = {
        {false, false, false, true, 1, true, {false, S::kServerUnavailableToken}},
        {false, true, false, true, 0, true, {true, S::kServerToken}},
        {false, false, true, true, 1, false, {true, S::kServerToken}},
        {false, true, false, true, 0, false, {false, S::kServerClosedToken}},
        {false, true, false, false, 1, true, {false, S::kServerLevelToken}},
        {false, true, false, false, 0, false, {false, S::kServerClosedToken}},
        {true, true, true, true, 1, true, {false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const ServerButtonState state = S::DecideServerButton(c.busy, c.open, c.marked, c.accountServer, c.accountKind, c.ready);
        EXPECT_EQ(state.enabled, c.expected.enabled);
        EXPECT_EQ(state.token, c.expected.token);
    }
    // On the page: the world opens the servers for an account of them with a ready transfer.
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    // At this point the world has not opened the servers. The three conditions set below match the
    // second row of the table: world open, account of the servers, transfer ready.
    EXPECT_TRUE(kit.Disabled(S::kSwitchScreenButton));
    kit.ports.worldBools[S::kServerOpenProperty] = true;
    kit.ports.accountBools[S::kServerAccountProperty] = true;
    kit.ports.transferReady = true;
    // One report is enough for all three changes, because the section works out the button from
    // the current values and not from the property it is told about.
    Selection().OnWorldPropertyChanged(S::kServerOpenProperty);
    EXPECT_FALSE(kit.Disabled(S::kSwitchScreenButton));
}

TEST_F(CharacterPages, theInfoTextsAndMenuButtonsShouldFollowTheirOptionsAndTheWorldsProperties)
{
    using S = CharacterSelectSection;
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    // The page follows five of the world's properties, and stops when it goes.
    EXPECT_EQ(kit.ports.worldListeners.size(), 5u);
    EXPECT_TRUE(Hidden(kit.Find(S::kInfoText)));
    EXPECT_TRUE(kit.Disabled(S::kMenuButton));
    EXPECT_TRUE(kit.Disabled(S::kExtraButton));
    // With the restricted option the info texts show once the limit is known.
    kit.ports.options = {S::kRestrictedOption};
    Selection().OnWorldPropertyChanged(S::kInfoProperty);
    EXPECT_TRUE(Hidden(kit.Find(S::kInfoText))) << "no limit yet";
    kit.ports.restrictedLimit = 2;
    Selection().OnWorldPropertyChanged(S::kInfoProperty);
    EXPECT_FALSE(Hidden(kit.Find(S::kInfoText)));
    EXPECT_FALSE(Hidden(kit.Find(S::kInfoValueText)));
    // The menu buttons need their option and an entry for the selected character.
    kit.ports.options.insert(S::kMenuOption);
    Selection().OnWorldPropertyChanged(S::kMenuProperty);
    EXPECT_TRUE(kit.Disabled(S::kMenuButton));
    // The entry is stored under the character's id, and Tester is the one selected. The check
    // before this line has the option without an entry and finds the menu button still disabled,
    // so the option alone is not enough.
    kit.ports.menuEntries[0x5000000000000001] = 1;
    Selection().OnWorldPropertyChanged(S::kMenuProperty);
    EXPECT_FALSE(kit.Disabled(S::kMenuButton));
    EXPECT_FALSE(kit.Disabled(S::kExtraButton));
    // The kit outlives the screen and its listener list holds observer pointers. A section that
    // did not take itself off would leave a pointer to a destroyed object there.
    screen.reset();
    EXPECT_TRUE(kit.ports.worldListeners.empty());
}

// The page follows five of the account's properties: four of them rebuild the list (the last two
// told their value at once), one refreshes the menu buttons; it stops when it goes.
TEST_F(CharacterPages, theAccountsPropertiesShouldRebuildTheListAndRefreshTheMenuButtons)
{
    using S = CharacterSelectSection;
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    std::vector<PropertyID> heard;
    // The other pages listen to the account as well, so the list is filtered by observer. The cast
    // gives a PropertyObserver pointer, the type the kit stores, so that the same base object is
    // compared. The vector comparison below also fixes the order in which the section registers.
    for (const auto& [id, observer] : kit.ports.accountListeners)
        if (observer == static_cast<PropertyObserver*>(&Selection())) heard.push_back(id);
    EXPECT_EQ(heard, (std::vector<PropertyID>{0x10003866, 0x66B, 0x10003876, 0x10003878, S::kAccountMenuProperty}));
    // The notified list holds three of the five ids, so 0x10003866 and 0x66B are registered
    // without being told a value at once. The menu property comes last here, just as it does among
    // the listeners.
    EXPECT_EQ(kit.ports.notifiedAccountProperties,
              (std::vector<PropertyID>{0x10003876, 0x10003878, S::kAccountMenuProperty}));
    for (PropertyID id : S::kAccountListProperties) {
        SCOPED_TRACE(id);
        // The size is taken before the new character is added, so the first round gives an id
        // ending in 101, the second 102 and so on, with no duplicates. Since each round adds one
        // character, a property that failed to rebuild the list would leave the rows one short of
        // the front end.
        kit.frontEnd.characters.push_back(Character(0x5000000000000100 + kit.frontEnd.characters.size(), u"Later"));
        Selection().OnWorldPropertyChanged(id);
        EXPECT_EQ(Selection().GetRows().size(), kit.frontEnd.characters.size());
    }
    kit.ports.options.insert(S::kMenuOption);
    // The entry is made for whoever is selected now, as the list has been rebuilt several times
    // since opening. Writing it changes nothing on the page yet: the button is checked to be still
    // disabled before the menu property is reported.
    kit.ports.menuEntries[Selection().GetSelectedCharacter()] = 1;
    EXPECT_TRUE(kit.Disabled(S::kMenuButton));
    Selection().OnWorldPropertyChanged(S::kAccountMenuProperty);
    EXPECT_FALSE(kit.Disabled(S::kMenuButton));
    screen.reset();
    EXPECT_TRUE(kit.ports.accountListeners.empty());
}

// The page control shows the list's pages and the selected row's page, and a page it turns to
// is the section's; with no created or last selected character the account's default one is
// selected.
TEST_F(CharacterPages, thePageControlShouldFollowTheListAndTheAccountsDefaultCharacterBeSelected)
{
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Ann"), Character(0x5000000000000002, u"Bob"),
                               Character(0x5000000000000003, u"Cy")};
    // Three characters are listed and the default is the middle one by name. Selecting the first
    // row as a fallback would give Ann, so finding Bob's id shows that the account's property was
    // used.
    kit.ports.accountInstances[CharacterSelectSection::kDefaultCharacterProperty] = 0x5000000000000002;
    screen = kit.Open();
    screen->SelectSection(0);
    PageSelector* pages = Selection().GetPageControl();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(Selection().GetSelectedCharacter(), 0x5000000000000002u);
    EXPECT_EQ(pages->GetLastPage(), Selection().GetPageCount());
    EXPECT_EQ(pages->GetCurrentPage(), Selection().GetCurrentPage());
    // Pages count from 1 and rows from 0, hence the added one. With two rows to a page, for
    // example, row 1 gives 1 / 2 + 1 = 1 and row 2 gives 2 / 2 + 1 = 2.
    EXPECT_EQ(Selection().GetCurrentPage(), Selection().GetSelectedRow() / Selection().GetRowsPerPage() + 1);
    // Called as the page control would call it when the player turns the page. The section must
    // take over the page it is told, and the last one is the highest it can be given from this
    // list.
    Selection().OnPageChanged(Selection().GetPageCount());
    EXPECT_EQ(Selection().GetCurrentPage(), Selection().GetPageCount());
}

TEST_F(CharacterPages, anEmptyListShouldShowOnePageSelectNothingAndDisablePlayAndDelete)
{
    screen = kit.Open();
    // With no characters the screen opens on the race and class page, so the selection page has to
    // be brought up by hand. An empty list still has one page, and its selected row is -1, not 0,
    // because row 0 does not exist.
    screen->SelectSection(0);
    EXPECT_EQ(Selection().GetPageCount(), 1);
    EXPECT_EQ(Selection().GetSelectedRow(), -1);
    UIElement* root = Selection().GetRootElement();
    EXPECT_TRUE(IsChildElementDisabled(root, CharacterSelectSection::kPlayButton));
    EXPECT_TRUE(IsChildElementDisabled(root, CharacterSelectSection::kDeleteButton));
    EXPECT_FALSE(Selection().Play());
}

TEST_F(CharacterPages, playingShouldSetThePendingCharacterAndAskForTheGameScreen)
{
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 0);
    EXPECT_EQ(Selection().GetSelectedRow(), 0);
    EXPECT_FALSE(IsChildElementDisabled(Selection().GetRootElement(), CharacterSelectSection::kPlayButton));
    // The message takes the path of a real click: the screen receives it and passes it on to the
    // section that owns the button. Calling Play() directly would skip that routing.
    UIMessage play;
    play.type = CharacterScreen::kActivated;
    play.targetId = CharacterSelectSection::kPlayButton;
    screen->HandleMessage(play);
    EXPECT_EQ(kit.frontEnd.GetPendingWorldInstance(), 0x5000000000000001u);
    // The comparison covers the whole list, so exactly one screen change must have been asked for.
    // The pending character is checked with it, because the game screen alone would not say whom
    // to play.
    EXPECT_EQ(kit.frontEnd.screens, std::vector<std::uint32_t>{CharacterScreen::kGameScreen});
}

TEST_F(CharacterPages, deletingShouldSendTheRequestOnlyWhenTheTypedNameMatchesInAnyCase)
{
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    // Three near misses come before the match: a name one letter short, one with a letter too
    // many, and an empty one. They rule out a comparison by prefix in either direction. The last
    // differs from Tester in case alone and is the one that may delete, so one id is recorded
    // after four answers.
    const char16_t* typed[] = {u"Teste", u"Tester2", u"", u"tESTER"};
    for (const char16_t* text : typed) {
        // A dialog is opened for every attempt, as an answer belongs to the question that was
        // asked. The request number must not be 0, the value the section's dialog getters use
        // below for no dialog.
        Selection().OpenDeleteDialog();
        EXPECT_NE(Selection().GetDeleteDialog(), 0u);
        PropertyCollection answer;
        StringInfo name;
        name.SetLiteral(RefWString(text), false);
        answer.SetStringInfo(CharacterSelectSection::kTypedText, name);
        Selection().OnDeleteAnswer(answer);
    }
    EXPECT_EQ(kit.ports.deleted, std::vector<InstanceID>{0x5000000000000001});
    // The question names the character.
    ASSERT_FALSE(kit.ports.dialogs.empty());
    StringInfo question;
    ASSERT_TRUE(kit.ports.dialogs.back().GetStringInfo(CharacterSelectSection::kDeleteText, question));
    EXPECT_EQ(question.GetToken(), CharacterSelectSection::kDeleteQuestionToken);
}

// The server's link offer opens the dialog and a second one closes it; an accepted dialog sends
// the locale's language code, a declined one nothing.
TEST_F(CharacterPages, theLinkOfferShouldOpenItsDialogAndAnAcceptanceSendTheLocalesLanguage)
{
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    Selection().RecvNotice_000000CF();
    // The number is kept so that the second notice can be checked against it: the offer must close
    // this very request, and the section must then report 0, instead of opening another dialog on
    // top.
    const std::uint32_t first = Selection().GetLinkDialog();
    ASSERT_NE(first, 0u);
    std::uint32_t kind = 0;
    ASSERT_TRUE(kit.ports.dialogs.back().GetEnum(CharacterScreen::kDialogKind, kind));
    EXPECT_EQ(kind, CharacterSelectSection::kLinkDialogKind);
    StringInfo question;
    ASSERT_TRUE(kit.ports.dialogs.back().GetStringInfo(CharacterScreen::kQuestionText, question));
    EXPECT_EQ(question.GetToken(), CharacterSelectSection::kLinkQuestionToken);
    Selection().RecvNotice_000000CF();
    EXPECT_EQ(Selection().GetLinkDialog(), 0u);
    EXPECT_EQ(kit.ports.closed.back(), first);

    // A null text marks the row in which nothing may be sent. The fourth locale has no code of its
    // own in this table and expects English, the same as the first. The declined row uses the
    // French locale, so its silence comes from the answer and not from the language.
    const struct {
        std::uint32_t locale;
        bool accepted;
        const char16_t* sent;
    } cases[] = {{0x10000001, true, u"en"}, {0x10000003, true, u"fr"}, {0x10000004, true, u"de"},
                 {0x10000007, true, u"en"}, {0x10000003, false, nullptr}};
    for (const auto& c : cases) {
        // The kit keeps adding to its records, so they are emptied for the next row. Left alone,
        // the declined last row would still find the codes sent by the rows before it.
        kit.ports.linkAnswers.clear();
        kit.ports.language = c.locale;
        Selection().RecvNotice_000000CF();
        const std::uint32_t request = Selection().GetLinkDialog();
        ASSERT_NE(request, 0u);
        // The answer is put under the request's number before the closing notice is delivered,
        // because the section looks it up while handling that notice. Set afterwards, it would
        // come too late and an acceptance would send nothing.
        kit.ports.answers[request].SetBool(CharacterScreen::kAnswer, c.accepted);
        Selection().RecvNotice_00000015(request, uitest::ClosedDialog(0).Properties());
        EXPECT_EQ(Selection().GetLinkDialog(), 0u);
        if (c.sent == nullptr) EXPECT_TRUE(kit.ports.linkAnswers.empty());
        else EXPECT_EQ(kit.ports.linkAnswers, std::vector<std::u16string>{c.sent}) << c.locale;
    }
}

// The server's notice shows its text and flag in a dialog of kind 3; its answer forgets it.
// The game's notices: 0x100003CB lists the characters anew, 0x100003CC opens the selected
// character's rename window.
class SelectionNoticeSource final : public GlobalNoticeSource {};

// A web view that keeps the addresses it is asked to load.
class KeptPageView final : public WebViewElement {
public:
    KeptPageView(LayoutDesc* layout, const ElementDesc& desc) : WebViewElement(layout, desc) {}
    // Replaces the loading with a record, so the test needs no working web view and can compare
    // the exact text that was handed over. A second load would show up as a second entry.
    void LoadURL(const std::u16string& url) override { loaded.push_back(url); }
    std::vector<std::u16string> loaded;
};

TEST_F(CharacterPages, theWorldsOverlayPageShouldShowInTheOverlaysWebViewOnceAProcess)
{
    constexpr const char16_t* kPage = u"https://news.example/today";
    KeptPageView* view = nullptr;
    int made = 0;
    // The factory is stored under the pair of layout key and element id and runs when the page
    // asks for that overlay. It captures local variables by reference, which holds because the
    // test body is still running whenever a screen is opened here.
    kit.ports.layouts[{CharacterSelectSection::kLayoutKey, CharacterSelectSection::kOverlayElement}] =
        [&](UIElement* parent) {
            ++made;
            UIElement* overlay = kit.world.Plain(CharacterSelectSection::kOverlayElement, 0, 0, 100, 100, parent);
            view = new KeptPageView(kit.world.World().Layout(), uitest::MakeDesc(0x10003C62, 12, 0, 0, 100, 100));
            // The view becomes part of the overlay's tree, where the page has to find it as a
            // descendant of what the factory returned. The test keeps a plain pointer to it and
            // reads it only before the screen is reset.
            view->SetParent(overlay);
            return overlay;
        };
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    kit.ports.worldTexts[CharacterSelectSection::kOverlayPageProperty] = kPage;
    screen = kit.Open();
    ASSERT_EQ(made, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->loaded, std::vector<std::u16string>{kPage});
    EXPECT_NE(Selection().GetOverlayElement(), nullptr);
    // The second screen is opened with the page's text still set in the world's values. The
    // counter staying at 1 and the null overlay can then come only from the turn already having
    // been taken.
    screen.reset();
    screen = kit.Open();
    EXPECT_EQ(made, 1) << "once a process";
    EXPECT_EQ(Selection().GetOverlayElement(), nullptr);
}

TEST_F(CharacterPages, theFirstSelectionPageDecidesTheOverlayEvenWithoutAPage)
{
    int made = 0;
    kit.ports.layouts[{CharacterSelectSection::kLayoutKey, CharacterSelectSection::kOverlayElement}] =
        [&](UIElement* parent) {
            ++made;
            return kit.world.Plain(CharacterSelectSection::kOverlayElement, 0, 0, 100, 100, parent);
        };
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    screen.reset();
    // The text is set between the two openings. The second screen has a page to show, so a factory
    // that does not run means that the first screen used up the turn although it had nothing to
    // show.
    kit.ports.worldTexts[CharacterSelectSection::kOverlayPageProperty] = u"https://news.example/later";
    screen = kit.Open();
    EXPECT_EQ(made, 0) << "the first page had none to show, and the turn is gone";
}

TEST_F(CharacterPages, theGamesNoticesShouldRebuildTheListAndOpenTheRenameWindow)
{
    // The variable is not named again; what matters is that the source is alive while the notices
    // are sent. As a local it is destroyed before the fixture's members, and the screen.reset()
    // below ends the page while the source still exists.
    SelectionNoticeSource notices;
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    ASSERT_EQ(Selection().GetRows().size(), 1u);
    kit.frontEnd.characters.push_back(Character(0x5000000000000002, u"Later"));
    // Sent through the game's static function and not by calling the section's receiver, so the
    // test also proves that the section registered for the notice. The front end already holds two
    // characters here, while the page still shows one row.
    ECM_Game85::SendNotice_100003CB();
    EXPECT_EQ(Selection().GetRows().size(), 2u);
    EXPECT_EQ(Selection().GetRenameWindow(), nullptr);
    ECM_Game15::SendNotice_100003CC(nullptr);
    ASSERT_NE(Selection().GetRenameWindow(), nullptr);
    EXPECT_TRUE(Selection().GetRenameWindow()->IsOpen());
    screen.reset();
    ECM_Game85::SendNotice_100003CB(); // a page gone hears nothing
}

TEST_F(CharacterPages, theServersNoticeShouldOpenADialogWithItsTextAndFlag)
{
    kit.frontEnd.characters = {Character(0x5000000000000001, u"Tester")};
    screen = kit.Open();
    StringInfo text;
    text.SetLiteral(RefWString(u"Maintenance at noon"), false);
    // The receiver takes a general notice object, and for this notice the pointer leads to a
    // StringInfo. The cast has to match what the section casts back to; the comparison of the
    // shown text with the sent one confirms that both sides agree.
    Selection().RecvNotice_10000040(reinterpret_cast<NoticeObject*>(&text), true);
    const std::uint32_t request = Selection().GetNoticeDialog();
    ASSERT_NE(request, 0u);
    std::uint32_t kind = 0;
    bool flag = false;
    StringInfo shown;
    ASSERT_TRUE(kit.ports.dialogs.back().GetEnum(CharacterScreen::kDialogKind, kind));
    EXPECT_EQ(kind, CharacterSelectSection::kNoticeDialogKind);
    ASSERT_TRUE(kit.ports.dialogs.back().GetBool(CharacterSelectSection::kNoticeFlag, flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(kit.ports.dialogs.back().GetStringInfo(CharacterSelectSection::kNoticeText, shown));
    EXPECT_TRUE(shown == text);
    // The closing notice with the request's number clears the section's note of the dialog. After
    // that the second notice can be seen to open one of its own, because the number goes from 0 to
    // something else again.
    Selection().RecvNotice_00000015(request, uitest::ClosedDialog(0).Properties());
    EXPECT_EQ(Selection().GetNoticeDialog(), 0u);
    // Without a text the dialog still comes, empty.
    Selection().RecvNotice_10000040(nullptr, false);
    EXPECT_NE(Selection().GetNoticeDialog(), 0u);
}

// ---- Model holder -------------------------------------------------------------------------------

namespace {

// Keeps null deliveries as well as entities, so a failed request can be told from one that was not
// answered at all: the first adds a null entry, the second adds none.
class RecordingOwner final : public CharacterModelOwner {
public:
    void OnModelCreated(WorldEntity* entity) override { delivered.push_back(entity); }
    std::vector<WorldEntity*> delivered;
};

// Installs itself as the model service for as long as it lives and sets the service to null when
// it goes. Two such objects must not overlap, because the end of one would take the service away
// from the other.
class ScriptedModels final : public CharacterModelService {
public:
    ScriptedModels() { SetCharacterModelService(this); }
    ~ScriptedModels() override { SetCharacterModelService(nullptr); }
    // The handle is 7 for every request, so the numbers in the test can be followed by eye. With
    // deliverAtOnce set the callback runs before the function has returned the handle, the case in
    // which the holder learns of the result sooner than of its request.
    std::uint32_t Request(EntityCreationInfo*, EntityCreationCallback* callback) override
    {
        if (deliverAtOnce != nullptr) callback->OnEntityCreated(deliverAtOnce, 7, S_OK);
        return 7;
    }
    void Cancel(std::uint32_t handle) override { cancelled.push_back(handle); }
    // The entities here stand for models only: nothing of them is read.
    void Settle(WorldEntity& entity) override { settled.push_back(&entity); }
    WorldEntity* deliverAtOnce = nullptr;
    std::vector<std::uint32_t> cancelled;
    std::vector<WorldEntity*> settled;
};

} // namespace

TEST(CharacterModelHolderTest, aRequestShouldBeKeptUntilDeliveredOrCancelled)
{
    ScriptedModels models;
    RecordingOwner owner;
    // The holder counts references and is created with new, not as a local, since Release ends its
    // life. It starts with one reference, which the last Release() of the test gives back.
    auto* holder = new CharacterModelHolder(owner);
    // Cancel without a request only clears the flag.
    holder->Cancel();
    EXPECT_TRUE(models.cancelled.empty());
    // No creation info is needed, because this service does not read it. Nothing is delivered yet,
    // so the holder must keep the handle, and the cancel that follows has to pass that same 7 to
    // the service.
    holder->Request(nullptr);
    EXPECT_EQ(holder->GetRequestHandle(), 7u);
    holder->Cancel();
    EXPECT_EQ(models.cancelled, std::vector<std::uint32_t>{7});
    // A delivery after the cancel is not passed on.
    WorldEntity* entity = reinterpret_cast<WorldEntity*>(&owner);
    holder->OnEntityCreated(entity, 7, S_OK);
    EXPECT_TRUE(owner.delivered.empty());
    // A delivery during the request leaves no handle behind.
    models.deliverAtOnce = entity;
    holder->Request(nullptr);
    // The callback has run inside Request, and the service returned 7 after that. Had the holder
    // stored the returned value regardless, it would go on waiting for a request that is already
    // finished, and a later cancel would name it.
    EXPECT_EQ(holder->GetRequestHandle(), 0u);
    EXPECT_EQ(owner.delivered, std::vector<WorldEntity*>{entity});
    EXPECT_EQ(models.settled, std::vector<WorldEntity*>{entity});
    // A failed request tells the owner with no entity.
    models.deliverAtOnce = nullptr;
    holder->Request(nullptr);
    // Delivered by hand, since deliverAtOnce is null again. The owner must hear of the failure so
    // that it does not wait for a model, and the holder must be inactive afterwards, as with a
    // success.
    holder->OnEntityCreated(nullptr, 7, E_FAIL);
    EXPECT_EQ(owner.delivered.back(), nullptr);
    EXPECT_FALSE(holder->IsActive());
    void* asked = nullptr;
    // A successful query adds a reference, so the first Release() leaves 1. The refused query adds
    // none, which makes the final Release() the one that ends the holder. The order matters, as
    // the holder may not be used after that.
    EXPECT_EQ(holder->QueryInterface(CharacterModelHolder::OtherInterfaceId, &asked), S_OK);
    EXPECT_EQ(holder->Release(), 1u);
    EXPECT_EQ(holder->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &asked), E_NOINTERFACE);
    holder->Release();
}

namespace {

// Records what each request asks for and delivers an entity of its own at once; the look applied
// to it is recorded too.
class RecordingModels final : public CharacterModelService {
public:
    RecordingModels() { SetCharacterModelService(this); }
    ~RecordingModels() override { SetCharacterModelService(nullptr); }
    std::uint32_t Request(EntityCreationInfo* info, EntityCreationCallback* callback) override
    {
        // The description is pushed before the instance id is worked out, so the first request
        // gets an id ending in F01 and the next F02. One entity object serves all requests, and
        // the changing id is what tells an earlier model from a later one.
        descriptions.push_back(info->dataID);
        asked = info->initialProperties;
        entity.instanceID = 0x5000000000000F00 + descriptions.size();
        // The callback is stored before a possible Deliver(), which takes it from there. With
        // deliverNow off it stays stored until the test calls Deliver() itself, which is how a
        // model on its way is acted out.
        waiting = callback;
        if (deliverNow) Deliver();
        return 9;
    }
    void Deliver()
    {
        // The stored callback is taken out before it is called. If the receiver asks for another
        // model inside the call, the new callback is not wiped afterwards, and a second Deliver()
        // without a request does nothing.
        EntityCreationCallback* callback = std::exchange(waiting, nullptr);
        if (callback != nullptr) callback->OnEntityCreated(&entity, 9, S_OK);
    }
    bool deliverNow = true;
    EntityCreationCallback* waiting = nullptr;
    void Cancel(std::uint32_t) override {}
    // The answer that the entity has no look of its own. What arrives in ApplyVisual then comes
    // from the character or the scripts alone, so the tests can attribute the parts and values
    // they find there.
    bool GetVisual(WorldEntity&, VisualDesc&) override { return false; }
    bool ApplyVisual(WorldEntity&, const VisualDesc& merged) override
    {
        applied.push_back(merged.GetTopPartID());
        // A copy is kept because the argument is a reference that belongs to the caller. The tests
        // look at it long after the call has ended.
        last = std::make_shared<VisualDesc>(merged);
        return true;
    }
    std::shared_ptr<VisualDesc> last;
    std::vector<DID> descriptions;
    std::vector<std::uint32_t> applied;
    PropertyCollection asked;
    WorldEntity entity;
};

} // namespace

TEST_F(CharacterPages, theSelectedCharactersModelShouldStartFromItsStoredPropertiesAndLook)
{
    constexpr PropertyID kStored = 0x7D40;
    // The definition table outlives a test, so an id may have been added by one that ran earlier.
    // Looking it up first makes the test independent of the order and of running alone.
    for (const auto& [id, type] : {std::pair{kStored, PropertyType::Int},
                                   std::pair{CharacterSelectSection::kCreationKindProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    FrontEndCharacter dressed = Character(0x5000000000000001, u"Dressed");
    dressed.description = 0x47000003;
    ASSERT_TRUE(dressed.properties.SetInt(kStored, 5));
    // The stored kind is 1 on purpose, while 4 is expected in the request. If the screen's value
    // were put in before the stored properties were copied, the 1 would survive and the check
    // below would fail.
    ASSERT_TRUE(dressed.properties.SetEnum(CharacterSelectSection::kCreationKindProperty, 1));
    auto look = std::make_shared<VisualDesc>();
    VisualPart part;
    part.id = 0x1F000007;
    ASSERT_TRUE(look->AddPart(part));
    dressed.visual = look;
    FrontEndCharacter plain = Character(0x5000000000000002, u"Plain");
    plain.description = 0x47000004;
    kit.frontEnd.characters = {dressed, plain};
    // Created before the screen so that the first model request already reaches it. As a local it
    // also ends before the fixture's screen does.
    RecordingModels models;
    screen = kit.Open();
    Selection().OnMenuClosed();
    ASSERT_FALSE(models.descriptions.empty());
    EXPECT_EQ(models.descriptions.back(), 0x47000003u);
    std::int32_t stored = 0;
    EXPECT_TRUE(models.asked.GetInt(kStored, stored)) << "the stored properties reach the model";
    EXPECT_EQ(stored, 5);
    std::uint32_t kind = 0;
    EXPECT_TRUE(models.asked.GetEnum(CharacterSelectSection::kCreationKindProperty, kind));
    EXPECT_EQ(kind, 4u) << "the screen's own value goes over a stored one";
    ASSERT_FALSE(models.applied.empty());
    EXPECT_EQ(models.applied.back(), 0x1F000007u) << "the character's look is merged over the model's";
    // A character without a look of its own keeps its model's: the last one's is not applied again.
    const std::size_t looks = models.applied.size();
    kit.frontEnd.SetLastSelectedCharacter(plain.id);
    Selection().RefreshList();
    Selection().OnMenuClosed();
    EXPECT_EQ(models.descriptions.back(), 0x47000004u);
    EXPECT_EQ(models.applied.size(), looks);
    // The property was stored with the first character only. Finding it here would mean that the
    // first character's properties had been carried over into the second one's request.
    EXPECT_FALSE(models.asked.GetInt(kStored, stored));
    EXPECT_TRUE(kit.ports.listedAsked.empty()) << "a playable character keeps its own look";
}

TEST_F(CharacterPages, aCharacterThatCannotBePlayedShouldWearTheLookTheScriptsGiveItsClassAndSelectors)
{
    FrontEndCharacter held = Character(0x5000000000000001, u"Held");
    held.description = 0x47000003;
    held.classValue = 7;
    // The three values are all different, so the triple {7, 3, 4} that the scripts are asked with
    // shows the order too: class, first selector, second selector. Two swapped arguments would be
    // noticed.
    held.selectors[0] = 3;
    held.selectors[1] = 4;
    held.hasPosition = true; // and its place is not available: it cannot be played
    auto look = std::make_shared<VisualDesc>();
    VisualPart part;
    part.id = 0x1F000007;
    ASSERT_TRUE(look->AddPart(part));
    held.visual = look;
    kit.frontEnd.characters = {held};
    kit.ports.unavailable = {held.id};
    constexpr std::uint32_t kTable = 0x22000005, kKey = 0x1F000009;
    // The pair holds two 32-bit words, so the float goes in by its bits: 0.25f becomes 0x3E800000.
    // A plain conversion to an integer would store 0. The reader turns the bits back, and the
    // comparison below can therefore be exact.
    ASSERT_TRUE(kit.ports.listedChoices.Append(kTable, DataIDPair(kKey, std::bit_cast<std::uint32_t>(0.25f))));
    RecordingModels models;
    screen = kit.Open();
    Selection().OnMenuClosed();
    ASSERT_FALSE(kit.ports.listedAsked.empty());
    EXPECT_EQ(kit.ports.listedAsked.back(), (std::array<std::uint32_t, 3>{7, 3, 4}));
    ASSERT_NE(models.last, nullptr);
    EXPECT_EQ(models.last->GetTopPartID(), 0x1F000007u) << "its own look stays under the scripts'";
    // The scripts' value is looked up in the root part under its table and key, while the
    // character's own part is checked through the top part id. Both have to be in the one merged
    // look, so neither may replace the other.
    const VisualPart* root = models.last->FindPart(VisualPart::kRootPartID);
    float value = 0.0f;
    ASSERT_TRUE(root != nullptr && root->GetSlotValue(kTable, kKey, value)) << "the scripts' look is merged in";
    EXPECT_EQ(value, 0.25f);
}

// ---- Naming -------------------------------------------------------------------------------------

TEST(CharacterNamingResults, eachResultShouldGiveItsTokenAndAnUnknownDetailAGenericOne)
{
    struct Case {
        std::uint32_t code, detail;
        const char* token;
    };
    // For some codes the detail decides as well. 0x8CDB0018 gives the banned text with detail 25
    // and the unknown one with 99; 0x8CDB001D gives the corrupt text with 0 and the generic one
    // with 77. A code the function does not know, such as 0x12345678, falls back to the unknown
    // text.
    const Case cases[] = {
        {0x8CDB0012, 5, "ID_Character_Err_Corrupt"},
        {0x8CDB0017, 0, "ID_Character_Err_NameInUse"},
        {0x8CDB001E, 0x10000399, "ID_Character_Err_NameInUse"},
        {0x8CDB001D, 0, "ID_Character_Err_Corrupt"},
        {0x8CDB0018, 25, "ID_Character_Err_NameBanned"},
        {0x8CDB0018, 99, "ID_Character_Err_Unknown"},
        {0x8CDB001D, 77, "ID_Character_Err_Weenie_Generic_Error"},
        {0x8CDB0014, 0, "ID_Character_Err_Unknown"},
        {0x12345678, 0, "ID_Character_Err_Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charnaming::CreationResultToken(c.code, c.detail), NameHash(c.token)) << std::hex << c.code;
    EXPECT_EQ(charnaming::CreationResultToken(0x8CDB001E, 0x1000044E), 0x04D8FC33u);
    // Code 0 is what the naming page gets for a character that was made, so there is no error to
    // name and the token is 0.
    EXPECT_EQ(charnaming::CreationResultToken(0, 0), 0u);
}

TEST(CharacterNamingFormat, aTypedNameShouldGetItsCapitalWithTheCaretKept)
{
    std::u16string text = u"tester";
    std::size_t caret = 3;
    // The last argument is the length limit, and 0 means none: the six letters stay. The function
    // reports whether it changed the text, so calling it again with the result returns false.
    // Replacing a letter moves nothing, hence the caret stays at 3.
    EXPECT_TRUE(charnaming::FormatTypedName(text, caret, 0));
    EXPECT_EQ(text, u"Tester");
    EXPECT_EQ(caret, 3u);
    EXPECT_FALSE(charnaming::FormatTypedName(text, caret, 0));
    // Cut to the limit, the caret moves back with the end.
    text = u"Abcdefgh";
    caret = 8;
    // Eight letters are cut to five and the caret at 8 would lie behind the end, so it is brought
    // back to 5. The first letter is a capital already, which leaves the cut as the sole reason
    // for the true result.
    EXPECT_TRUE(charnaming::FormatTypedName(text, caret, 5));
    EXPECT_EQ(text, u"Abcde");
    EXPECT_EQ(caret, 5u);
}

TEST_F(CharacterPages, anEmptyNameShouldShowAnErrorAndSendNothing)
{
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 1);
    screen->SelectSection(2);
    Naming().Create();
    EXPECT_TRUE(kit.ports.creations.empty());
    // Exactly one dialog, so no busy message was opened before the name was checked. It must be
    // the error, and the list of creations has to be empty.
    ASSERT_EQ(kit.ports.dialogs.size(), 1u);
    StringInfo error;
    ASSERT_TRUE(kit.ports.dialogs[0].GetStringInfo(CharacterScreen::kErrorText, error));
    EXPECT_EQ(error.GetToken(), NameHash("ID_Character_Err_NoName"));
}

TEST_F(CharacterPages, theServersAnswerShouldShowItsErrorOrBringTheNewCharacterToTheSelectionPage)
{
    kit.ports.presets = {1, 2};
    screen = kit.Open();
    // The class is put into the record by hand and before the naming page is entered, so that the
    // page finds it there when it comes up.
    screen->GetCreationRecord().classValue = 1;
    screen->SelectSection(2);
    EXPECT_EQ(Naming().GetPresets(), (std::vector<std::uint32_t>{1, 2}));
    auto* box = static_cast<UIElement_Text*>(FindChildElement(Naming().GetRootElement(), CharacterNamingSection::kNameBox));
    ASSERT_NE(box, nullptr);
    // Setting the text from code is not the same as typing it, so the change message is sent
    // separately. It is on this message that the page formats the name and writes it back into the
    // box with its capital.
    box->SetLiteralText(RefWString(u"newbie"));
    UIMessage typed;
    typed.type = CharacterNamingSection::kTextChanged;
    typed.targetId = CharacterNamingSection::kNameBox;
    screen->HandleMessage(typed);
    EXPECT_EQ(std::u16string(box->GetText().CStr()), u"Newbie");
    Naming().Create();
    EXPECT_EQ(kit.ports.creations, std::vector<std::u16string>{u"Newbie"});
    StringInfo busy;
    ASSERT_TRUE(kit.ports.dialogs.back().GetStringInfo(CharacterScreen::kMessageText, busy));
    EXPECT_EQ(busy.GetToken(), NameHash("ID_Character_Creating"));
    // A refusal replaces the busy message with its error; the page stays.
    Naming().OnCreationResult(0x8CDB0017, nullptr, 0);
    // Dialog numbers rise by one. If the busy message was number n, the error is n + 1 and is now
    // the screen's message dialog, so the last closed one must be the current number less one.
    EXPECT_EQ(kit.ports.closed.back(), screen->GetMessageDialog() - 1);
    StringInfo error;
    ASSERT_TRUE(kit.ports.dialogs.back().GetStringInfo(CharacterScreen::kErrorText, error));
    EXPECT_EQ(error.GetToken(), NameHash("ID_Character_Err_NameInUse"));
    EXPECT_EQ(screen->GetCurrentSection(), 2);
    // Success: the character joins the list and the selection page comes back with it selected.
    CharacterDesc made;
    made.id = 0x5000000000000042;
    made.name = RefWString(u"Newbie");
    // Code 0 comes with the description of the new character. Its id is the link: the section adds
    // the character to the front end's list, and the selection page then has to find that id among
    // its rows to select it.
    Naming().OnCreationResult(0, &made, 0);
    EXPECT_EQ(screen->GetCurrentSection(), 0);
    ASSERT_EQ(kit.frontEnd.characters.size(), 1u);
    EXPECT_EQ(Selection().GetSelectedCharacter(), 0x5000000000000042u);
}

// The creation option: offered unless the account's world restricts it, ticked by the world's
// default before the account's, shown only outside the restricted mode, and kept in the record
// from the box of the mode in use.
TEST_F(CharacterPages, theCreationOptionShouldTakeItsDefaultAndShowOnlyWhereItIsOffered)
{
    using N = CharacterNamingSection;
    kit.ports.optionOffered = true;
    // The world has no value at this point, so the account's default is the one that ticks the
    // option.
    kit.ports.accountBools[N::kAccountOptionDefault] = true;
    screen = kit.Open();
    screen->SelectSection(2);
    EXPECT_TRUE(screen->GetCreationRecord().option);
    UIElement* group = FindChildElement(Naming().GetRootElement(), N::kOptionGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsVisible());
    // The world's default wins; the restricted account sees no option.
    kit.ports.worldBools[N::kWorldOptionDefault] = false;
    Naming().InitOptionCheckboxes();
    EXPECT_FALSE(screen->GetCreationRecord().option);
    kit.ports.accountRestricted = true;
    Naming().UpdateOptionVisibility();
    EXPECT_FALSE(group->IsVisible());
    // A tick on the box of the mode in use goes into the record.
    UIElement* box = FindChildElement(Naming().GetRootElement(), N::kOptionCheckbox);
    // The box is ticked by hand because the message says only that it was activated; the section
    // reads the state from the box itself. The record held false until now, so the true found
    // below comes from this tick.
    box->SetBoolProperty(N::kTicked, true);
    UIMessage tick;
    tick.type = CharacterScreen::kActivated;
    tick.targetId = N::kOptionCheckbox;
    screen->HandleMessage(tick);
    EXPECT_TRUE(screen->GetCreationRecord().option);
}

// The restricted mode shows the other create group; a full limit of restricted characters
// shows the notice instead of the flagged create button, which a free place enables.
TEST_F(CharacterPages, theRestrictedModeShouldOfferTheFlaggedCreationUntilItsLimitIsFull)
{
    using N = CharacterNamingSection;
    FrontEndCharacter restricted = Character(0x5000000000000001, u"Tester");
    restricted.kind = N::kRestrictedKind;
    kit.frontEnd.characters = {restricted};
    kit.ports.options = {N::kRestrictedOption};
    // One restricted character against a limit of two leaves a place free. Lowering the limit to 1
    // further down makes the same list full without touching the characters.
    kit.ports.restrictedLimit = 2;
    screen = kit.Open();
    screen->SelectSection(2);
    UIElement* root = Naming().GetRootElement();
    // Searches below the naming page's root and not in the whole screen. As with Hidden, a missing
    // element gives false, so the checks that expect true are the ones that also prove the element
    // is there.
    const auto hidden = [root](UIElementID id) {
        bool value = false;
        UIElement* element = FindChildElement(root, id);
        return element != nullptr && element->GetBoolProperty(CharacterSelectSection::kHidden, value) && value;
    };
    EXPECT_TRUE(hidden(N::kCreateButton));
    EXPECT_FALSE(hidden(N::kAltCreateGroup));
    EXPECT_FALSE(hidden(N::kFlaggedCreateButton));
    EXPECT_TRUE(hidden(N::kRestrictedInfo));
    EXPECT_FALSE(IsChildElementDisabled(root, N::kFlaggedCreateButton));
    kit.ports.restrictedLimit = 1;
    Naming().UpdateButtons();
    EXPECT_TRUE(hidden(N::kFlaggedCreateButton));
    EXPECT_FALSE(hidden(N::kRestrictedInfo));
    EXPECT_TRUE(hidden(N::kRestrictedPanel));
    // Outside the mode the plain create button shows.
    kit.ports.options.clear();
    Naming().UpdateButtons();
    EXPECT_FALSE(hidden(N::kCreateButton));
    EXPECT_TRUE(hidden(N::kAltCreateGroup));
}

TEST_F(CharacterPages, aSuggestedNameShouldGoIntoTheNameBoxWithTheRecordsKeys)
{
    kit.ports.suggestion = u"Brindle";
    screen = kit.Open();
    // These two record fields are the keys of the request, so they get values that cannot be
    // mistaken for each other. The recorded pair (3, 4096) shows that both arrive and in which
    // order.
    screen->GetCreationRecord().characterCount = 3;
    screen->GetCreationRecord().variant = 4096;
    screen->SelectSection(2);
    UIMessage suggest;
    suggest.type = CharacterScreen::kActivated;
    suggest.targetId = CharacterNamingSection::kSuggestButton;
    screen->HandleMessage(suggest);
    auto* box = static_cast<UIElement_Text*>(FindChildElement(Naming().GetRootElement(), CharacterNamingSection::kNameBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->GetText().CStr()), u"Brindle");
    ASSERT_EQ(kit.ports.suggestionKeys.size(), 1u);
    EXPECT_EQ(kit.ports.suggestionKeys[0], std::make_pair(3, 4096));
}

TEST_F(CharacterPages, aRequestThatCannotBeSentShouldNotLeaveTheBusyMessage)
{
    kit.ports.presets = {1};
    // The kit refuses to send the request. The name and the preset are valid, so Create() gets as
    // far as sending, and the last dialog recorded must be the error and not the busy message that
    // would wait for an answer that cannot come.
    kit.ports.creationSent = false;
    screen = kit.Open();
    screen->GetCreationRecord().classValue = 1;
    screen->SelectSection(2);
    auto* box = static_cast<UIElement_Text*>(FindChildElement(Naming().GetRootElement(), CharacterNamingSection::kNameBox));
    box->SetLiteralText(RefWString(u"Newbie"));
    Naming().Create();
    StringInfo error;
    EXPECT_TRUE(kit.ports.dialogs.back().GetStringInfo(CharacterScreen::kErrorText, error));
}

// ---- Race and class -----------------------------------------------------------------------------

TEST_F(CharacterPages, racesAndClassesShouldComeFromTheScriptsAndADisallowedClassNotStaySelected)
{
    // Race 23 has one variant, so there is nothing to choose and HasVariants is false; race 24 has
    // two and shows the variant group. The allowed lists do not overlap, so no class suits both
    // races.
    kit.ports.races = {23, 24};
    kit.ports.variants[23] = {4096};
    kit.ports.variants[24] = {1, 2};
    kit.ports.classes = {1, 2, 3};
    kit.ports.allowed[23] = {2, 3};
    kit.ports.allowed[24] = {1};
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 1);
    ASSERT_EQ(RaceClass().GetRaces().size(), 2u);
    EXPECT_FALSE(RaceClass().GetRaces()[0].HasVariants());
    EXPECT_EQ(screen->GetCreationRecord().race, 23u);
    EXPECT_EQ(screen->GetCreationRecord().variant, 4096u);
    // The first allowed class is chosen; class 1 is not allowed for race 23.
    EXPECT_EQ(screen->GetCreationRecord().classValue, 2u);
    // SelectClass takes an index into the class list, not a class value. Index 0 is class 1, which
    // race 23 does not allow, so the call returns false and leaves index 1, class 2, selected.
    EXPECT_FALSE(RaceClass().SelectClass(0));
    EXPECT_EQ(screen->GetCreationRecord().classValue, 2u);
    EXPECT_EQ(RaceClass().GetSelectedClass(), 1);
    // A new race drops the appearance choices and takes its first variant.
    screen->GetCreationRecord().appearance.SetBool(CharacterScreen::kAnswer, true);
    RaceClass().SelectRace(1);
    EXPECT_EQ(screen->GetCreationRecord().race, 24u);
    EXPECT_EQ(screen->GetCreationRecord().variant, 1u);
    EXPECT_EQ(screen->GetCreationRecord().appearance.Count(), 0u);
    UIElement* group = FindChildElement(RaceClass().GetRootElement(), RaceClassSection::kVariantGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsVisible());
}

// The race's model starts as a moving stage model with the appearance chosen so far and the
// record's class; a class chosen later is played out on it, or waits for a model on its way.
TEST_F(CharacterPages, theRacesModelShouldCarryTheChoiceSoFarAndALaterClassBeShownOnIt)
{
    constexpr PropertyID kChosen = 0x7D41;
    // The ids are wrapped in PropertyID and the types are the same throughout, because a braced
    // list in a range-based for needs all its elements to have one type.
    for (const auto& [id, type] : {std::pair{kChosen, PropertyType::Int},
                                   std::pair{PropertyID{kPropertyCreationType}, PropertyType::Enum},
                                   std::pair{RaceClassSection::kStageModelFlag, PropertyType::Bool},
                                   std::pair{RaceClassSection::kCreationKindProperty, PropertyType::Enum},
                                   std::pair{RaceClassSection::kClassProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    kit.ports.races = {23};
    kit.ports.variants[23] = {4096};
    kit.ports.classes = {1, 2};
    kit.ports.allowed[23] = {1, 2};
    kit.ports.modelDescription = 0x47000010;
    // The description by itself would make a shared, static model. The page must put its own
    // creation type into the request, or the model could not be moved on the stage; the last part
    // of the test uses a moving description and expects no such override.
    kit.ports.descriptionCreationType = kCreationTypeSharedStaticImmobile;
    RecordingModels models;
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 1);
    // Set after opening, when a first model has already been requested. RebuildModel() then has to
    // send the choice along, and the service's record is overwritten by that later request.
    ASSERT_TRUE(screen->GetCreationRecord().appearance.SetInt(kChosen, 3));
    RaceClass().RebuildModel();
    ASSERT_FALSE(models.descriptions.empty());
    EXPECT_EQ(models.descriptions.back(), 0x47000010u);
    std::uint32_t type = 0, kind = 0, classValue = 0;
    bool flag = false;
    std::int32_t chosen = 0;
    EXPECT_TRUE(models.asked.GetEnum(kPropertyCreationType, type));
    EXPECT_EQ(type, RaceClassSection::kStageModelCreationType) << "a shared static description is made to move";
    EXPECT_TRUE(models.asked.GetBool(RaceClassSection::kStageModelFlag, flag) && flag);
    EXPECT_TRUE(models.asked.GetEnum(RaceClassSection::kCreationKindProperty, kind));
    EXPECT_EQ(kind, 1u);
    EXPECT_TRUE(models.asked.GetInt(kChosen, chosen)) << "the appearance chosen so far goes with the model";
    EXPECT_EQ(chosen, 3);
    EXPECT_TRUE(models.asked.GetEnum(RaceClassSection::kClassProperty, classValue));
    EXPECT_EQ(classValue, screen->GetCreationRecord().classValue);
    const InstanceID model = screen->GetFocusEntity();
    ASSERT_EQ(model, models.entity.instanceID);
    ASSERT_TRUE(screen->IsOnStage(model));
    // Another class is played out on the model standing there.
    const std::size_t scripts = kit.ports.classScripts.size();
    // Takes the index that is not selected, 0 or 1, so the test does not depend on which class the
    // page chose first.
    const std::int32_t other = RaceClass().GetSelectedClass() == 0 ? 1 : 0;
    ASSERT_TRUE(RaceClass().SelectClass(other));
    ASSERT_EQ(kit.ports.classScripts.size(), scripts + 1);
    EXPECT_EQ(kit.ports.classScripts.back(), model);
    EXPECT_EQ((kit.ports.stage.enums[{model, RaceClassSection::kClassProperty}]), screen->GetCreationRecord().classValue);
    EXPECT_FALSE(RaceClass().IsClassPending());
    // While a new model is on its way the class waits, and comes to it when it stands there.
    models.deliverNow = false;
    RaceClass().RebuildModel();
    ASSERT_TRUE(RaceClass().SelectClass(1 - other));
    EXPECT_TRUE(RaceClass().IsClassPending());
    models.Deliver();
    EXPECT_FALSE(RaceClass().IsClassPending());
    // The entity's current id is read again, because the second request gave it a new one. Looking
    // under the old id would find the value of the earlier model.
    EXPECT_EQ((kit.ports.stage.enums[{models.entity.instanceID, RaceClassSection::kClassProperty}]),
              screen->GetCreationRecord().classValue);
    // A moving description is taken as it is.
    kit.ports.descriptionCreationType = kCreationTypeUniqueDynamicMobile;
    models.deliverNow = true;
    models.asked = PropertyCollection();
    RaceClass().RebuildModel();
    EXPECT_FALSE(models.asked.GetEnum(kPropertyCreationType, type));
}

// The race page's model wears the look the scripts give for the record's choices: each choice a
// value of the description's root part, under its table. A later class dresses the model standing
// there anew.
TEST_F(CharacterPages, theRacesModelShouldWearTheLookTheScriptsGiveForTheRecord)
{
    constexpr std::uint32_t kTable = 0x3D000011, kKey = 0x1F000005;
    // Looks for the value in the root part and returns false for a null look, a look without a
    // root part, or a root part without the value. The float is meaningful only when the result is
    // true.
    const auto rootValue = [](const VisualDesc* visual, float& out) {
        const VisualPart* root = visual != nullptr ? visual->FindPart(VisualPart::kRootPartID) : nullptr;
        return root != nullptr && root->GetSlotValue(kTable, kKey, out);
    };
    kit.ports.races = {23};
    kit.ports.variants[23] = {4096};
    kit.ports.classes = {1, 2};
    kit.ports.allowed[23] = {1, 2};
    kit.ports.modelDescription = 0x47000010;
    ASSERT_TRUE(kit.ports.recordChoices.Append(kTable, DataIDPair(kKey, std::bit_cast<std::uint32_t>(0.5f))));
    RecordingModels models;
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 1);
    RaceClass().RebuildModel();
    float value = 0.0f;
    ASSERT_TRUE(rootValue(models.last.get(), value)) << "the scripts' look is merged over the model's";
    EXPECT_EQ(value, 0.5f);
    const InstanceID model = screen->GetFocusEntity();
    ASSERT_TRUE(screen->IsOnStage(model));
    ASSERT_TRUE(kit.ports.recordChoices.Append(kTable, DataIDPair(kKey, std::bit_cast<std::uint32_t>(0.75f))));
    // The new value was appended behind the old one, and removing entry 0 leaves 0.75 alone in the
    // list. The scripts' answer has changed by the time the class is chosen, while the model on
    // stage still wears 0.5.
    kit.ports.recordChoices.entries.RemoveAt(0);
    const std::int32_t other = RaceClass().GetSelectedClass() == 0 ? 1 : 0;
    ASSERT_TRUE(RaceClass().SelectClass(other));
    ASSERT_FALSE(kit.ports.modelVisuals.empty());
    // The id is that of the model noted before the class change. A new request would have given
    // the entity another id, so the look was put on the model already standing there.
    EXPECT_EQ(kit.ports.modelVisuals.back().first, model);
    ASSERT_TRUE(rootValue(kit.ports.modelVisuals.back().second.get(), value));
    EXPECT_EQ(value, 0.75f) << "the class change dresses the standing model anew";
}

// The chosen race's name shows on the page; the loading mark shows only while a model is made.
TEST_F(CharacterPages, theChosenRacesNameShouldShowAndNoLoadingMarkStayWithoutAModel)
{
    kit.ports.races = {23, 24};
    kit.ports.variants[23] = {4096};
    kit.ports.variants[24] = {1};
    kit.ports.classes = {1};
    kit.ports.allowed[23] = {1};
    kit.ports.allowed[24] = {1};
    kit.ports.raceNames = {{23, u"Hillfolk"}, {24, u"Marsh"}};
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 1);
    auto* name = static_cast<UIElement_Text*>(kit.Find(RaceClassSection::kRaceNameText));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name->GetText().CStr()), u"Hillfolk");
    // The text element is fetched once and read again after the change, so the page has to update
    // the same element rather than put another in its place.
    RaceClass().SelectRace(1);
    EXPECT_EQ(std::u16string(name->GetText().CStr()), u"Marsh");
    // The scripts name no model for the race: nothing stays loading.
    UIElement* loading = kit.Find(RaceClassSection::kFirstLoadingMark);
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->IsVisible());
}

// The account's properties the page watches check the choice again: the next button follows
// whether the account's world lets the class be made.
TEST_F(CharacterPages, theAccountsPropertiesShouldCheckTheRaceAndClassChoiceAgain)
{
    // The helper's fatal assertion would end the helper alone. This macro turns such a failure
    // into the end of the test, before the accessors use a screen that is not as expected.
    ASSERT_NO_FATAL_FAILURE(OpenOnOneRaceAndClass());
    std::vector<PropertyID> heard;
    for (const auto& [id, observer] : kit.ports.accountListeners)
        if (observer == static_cast<PropertyObserver*>(&RaceClass())) heard.push_back(id);
    EXPECT_EQ(heard, (std::vector<PropertyID>{0x1D6, 0x10004A69}));
    kit.ports.mayCreate = false;
    // Called through the observer interface, as the owner of the property would do it. The
    // arguments are empty, so the page cannot take the news from them and has to ask the ports
    // again. A change and a newly added property must lead to the same check, which is why the
    // second call uses the other entry point.
    static_cast<PropertyObserver&>(RaceClass()).OnPropertyChanged(nullptr, PropertyValue(), PropertyValue());
    EXPECT_TRUE(kit.Disabled(CharacterScreen::kNextButton));
    kit.ports.mayCreate = true;
    static_cast<PropertyObserver&>(RaceClass()).OnPropertyAdded(nullptr, PropertyValue());
    EXPECT_FALSE(kit.Disabled(CharacterScreen::kNextButton));
    screen.reset();
    for (const auto& listener : kit.ports.accountListeners)
        EXPECT_NE(listener.first, 0x1D6u) << "the page still listens once gone";
}

// A refused choice marks its hint; while the game's store is offered the hint shows as a link
// to the store, in place of the next button.
TEST_F(CharacterPages, aRefusedChoiceShouldPointToTheStoreInsteadOfTheNextPageWhileTheStoreIsOffered)
{
    if (MasterProperty::Get()->FindDefinition(RaceClassSection::kStoreLinkProperty) == nullptr)
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(RaceClassSection::kStoreLinkProperty, PropertyType::Enum));
    ASSERT_NO_FATAL_FAILURE(OpenOnOneRaceAndClass());
    UIElement* hint = kit.Find(RaceClassSection::kRefusalHint);
    UIElement* next = kit.Find(CharacterScreen::kNextButton);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(next, nullptr);
    struct Case {
        bool mayCreate, store;
        bool hintShown, marked, nextShown;
    };
    // An allowed class shows neither hint nor mark even with the store offered. A refused class
    // without the store is marked, but the hint stays hidden and the next button visible. With the
    // store, the hint appears and takes the place of the next button.
    for (const Case& c : {Case{true, true, false, false, true}, Case{false, false, false, true, true},
                          Case{false, true, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "may create " << c.mayCreate << ", store " << c.store);
        // The flag is the mark itself and would carry over from the row before. Cleared here, it
        // can be set afterwards only by Validate().
        hint->SetFlags1(UIElement::kF1SaveVisibility, false);
        kit.ports.mayCreate = c.mayCreate;
        kit.ports.storeOffered = c.store;
        EXPECT_EQ(RaceClass().Validate(), c.mayCreate);
        EXPECT_EQ(hint->IsVisible(), c.hintShown);
        EXPECT_EQ((hint->GetFlags1() & UIElement::kF1SaveVisibility) != 0, c.marked);
        EXPECT_EQ(next->IsVisible(), c.nextShown);
        if (!c.hintShown) continue;
        std::uint32_t link = 0;
        EXPECT_TRUE(hint->GetEnumProperty(RaceClassSection::kStoreLinkProperty, link));
        EXPECT_EQ(link, RaceClassSection::kStoreLinkValue);
    }
}

// While the store is offered, a class row of a class the race allows but the account's world
// refuses shows its store link; the other rows keep it hidden.
TEST_F(CharacterPages, aClassTheAccountsWorldRefusesShouldLinkItsRowToTheStore)
{
    using R = RaceClassSection;
    // These definitions have to exist before the templates are put together below. A template
    // entry is a struct with two members, the layout and the row's id, and the list holds an array
    // of such entries.
    for (const auto& [id, type] : {std::pair{R::kStoreLinkProperty, PropertyType::Enum},
                                   std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                   std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                   std::pair{PropertyID{0x7D42}, PropertyType::Struct}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    // The page's class list, whose rows carry the store link.
    constexpr DID kRowLayout = 0x22007D40;
    constexpr UIElementID kRow = 0x7D41;
    uitest::LayoutTable layouts;
    ElementDesc row = uitest::MakeDesc(kRow, 14, 0, 0, 100, 20);
    row.AddChild(uitest::MakeDesc(R::kClassStoreMark, 14, 0, 0, 10, 10));
    layouts.Add(kRowLayout)->AddElement(row);
    // A copy of the kit's own page factory, taken before the entry is replaced. The new factory
    // calls it first and then adds the list; had it looked the entry up when running, it would
    // have found itself.
    const auto page = kit.ports.layouts[{R::kLayoutKey, R::kRoot}];
    kit.ports.layouts[{R::kLayoutKey, R::kRoot}] = [&, page](UIElement* parent) {
        UIElement* root = page(parent);
        ElementDesc list = uitest::MakeDesc(R::kClassList, UIElement_ListBox::kClassNumber, 0, 0, 100, 100);
        PropertyValue templates(listprop::kTemplates), entry(0x7D42), layoutValue(listprop::kTemplateLayout),
            keyValue(listprop::kTemplateId);
        layoutValue.SetUInt(kRowLayout);
        keyValue.SetEnum(kRow);
        // The two members are set in the entry before it is appended, and the array is complete
        // before it goes into the list's properties. The element is built last, because the list
        // needs its templates to make rows.
        PropertyPayload* fields = entry.MakePayloadUnique();
        fields->SetMember(listprop::kTemplateLayout, layoutValue);
        fields->SetMember(listprop::kTemplateId, keyValue);
        templates.Append(entry);
        list.properties.Set(templates);
        kit.world.World().Build(list, root);
        return root;
    };
    kit.ports.races = {23};
    kit.ports.variants[23] = {4096};
    kit.ports.classes = {1, 2, 3};
    kit.ports.allowed[23] = {1, 2};
    kit.ports.storeOffered = true;
    // Class 1 is allowed and not refused, class 2 is allowed and refused, class 3 is refused but
    // not allowed for the race. Only class 2 meets both conditions for the link, which is the
    // second row.
    kit.ports.refusedClasses = {2, 3};
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 1);
    auto* list = static_cast<UIElement_ListBox*>(kit.Find(R::kClassList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3) << "the class rows are not built";
    const bool shown[] = {false, true, false}; // class 3 the race does not allow
    for (std::int32_t i = 0; i < 3; ++i) {
        UIElement* mark = list->GetItem(i)->FindDescendant(R::kClassStoreMark);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->IsVisible(), shown[i]) << "class row " << i;
        std::uint32_t link = 0;
        if (shown[i]) {
            EXPECT_TRUE(mark->GetEnumProperty(R::kStoreLinkProperty, link) && link == R::kStoreLinkValue);
        }
    }
    kit.ports.storeOffered = false;
    // The rows are kept and their marks worked out again. The same second row that showed its link
    // must hide it now that no store is offered.
    RaceClass().RefreshClassAvailability();
    EXPECT_FALSE(list->GetItem(1)->FindDescendant(R::kClassStoreMark)->IsVisible()) << "no store, no link";
}

// Classes are ordered by their sort values; the info buttons show only where the scripts
// describe the race or the selected class.
TEST_F(CharacterPages, classesShouldFollowTheirSortValuesAndInfoButtonsTheScriptsDescriptions)
{
    kit.ports.races = {23};
    kit.ports.variants[23] = {4096};
    kit.ports.classes = {1, 2, 3};
    kit.ports.allowed[23] = {1, 2, 3};
    // Ordered by these values the classes come out as 2 (10), 3 (20) and 1 (30). From here on
    // indexes follow that order, so index 1 means class 3.
    kit.ports.sortValues = {{1, 30}, {2, 10}, {3, 20}};
    // The kit keeps the descriptions of classes under 0x1000 plus the class value, so 0x1002 is
    // class 2. Race 23 has no entry, and its info button has to stay hidden.
    kit.ports.described = {0x1000 + 2};
    screen = kit.Open();
    ASSERT_EQ(screen->GetCurrentSection(), 1);
    ASSERT_EQ(RaceClass().GetClasses().size(), 3u);
    EXPECT_EQ(RaceClass().GetClasses()[0].classValue, 2u);
    EXPECT_EQ(RaceClass().GetClasses()[1].classValue, 3u);
    EXPECT_EQ(RaceClass().GetClasses()[2].classValue, 1u);
    UIElement* raceInfo = kit.Find(RaceClassSection::kRaceInfoButton);
    UIElement* classInfo = kit.Find(RaceClassSection::kClassInfoButton);
    ASSERT_NE(raceInfo, nullptr);
    ASSERT_NE(classInfo, nullptr);
    EXPECT_FALSE(raceInfo->IsVisible());
    EXPECT_TRUE(classInfo->IsVisible()) << "class 2, the first allowed, is described";
    // Index 1 is class 3 in the sorted list, and it has no description. The class button must
    // therefore disappear once the buttons are refreshed.
    RaceClass().SelectClass(1);
    RaceClass().RefreshInfoButtons();
    EXPECT_FALSE(classInfo->IsVisible());
}

// A preset without its icon is not offered.
TEST_F(CharacterPages, aPresetWithoutItsIconShouldNotBeOffered)
{
    kit.ports.presets = {1, 2, 3};
    kit.ports.unpictured = 2;
    screen = kit.Open();
    screen->SelectSection(2);
    EXPECT_EQ(Naming().GetPresets(), (std::vector<std::uint32_t>{1, 3}));
    // The record takes the preset's value and not its place in the list. The first one offered is
    // 1; the one without an icon lies in the middle, so the remaining two close up to {1, 3}.
    EXPECT_EQ(screen->GetCreationRecord().preset, 1u);
}

// An option's new value goes onto the preview character and into the record's appearance
// choices; an appearance value the updater cannot apply changes nothing.
TEST_F(CharacterPages, anOptionsValueShouldGoOntoThePreviewAndIntoTheAppearanceChoices)
{
    screen = kit.Open();
    screen->SelectSection(2);
    PropertyValue choice(CharacterScreen::kAnswer);
    ASSERT_TRUE(choice.SetBool(true));
    Naming().ApplyOptionValue(choice);
    // One entry for one option. An entry pairs the preview character with the property that was
    // set, and the second half is compared here; the value itself is checked through the record.
    ASSERT_EQ(kit.ports.previewSets.size(), 1u);
    EXPECT_EQ(kit.ports.previewSets[0].second, CharacterScreen::kAnswer);
    bool stored = false;
    EXPECT_TRUE(screen->GetCreationRecord().appearance.GetBool(CharacterScreen::kAnswer, stored));
    EXPECT_TRUE(stored);
    Naming().ApplyOptionValue(PropertyValue());
    EXPECT_EQ(kit.ports.previewSets.size(), 1u) << "an unbound value is no choice";
}

// Selecting a preset rebuilds the option rows from the scripts' records: a record whose gate is
// off, or that names no row kind, makes no row; of several kinds the last listed wins; a colour
// row that is there before and after keeps its colour, and every new row's value goes onto the
// preview character.
TEST_F(CharacterPages, selectingAPresetShouldRebuildTheOptionRowsAndKeepTheColoursOfRowsThatStay)
{
    using N = CharacterNamingSection;
    constexpr PropertyID kStepper = 0x100000F4, kColour = 0x100001E3;
    // A record names its kind by a flag among its members. This one starts as a stepper and gets
    // the colour flag as well, so it names two kinds; the next one has its sole flag removed and
    // names none.
    PropertyValue both = OptionRecord(kStepper, kEditedColour, u"Eyes");
    both.GetWritableSubCollection()->SetBool(kColour, true);
    PropertyValue kindless = OptionRecord(kStepper, kEditedStep, u"None");
    kindless.GetWritableSubCollection()->Remove(kStepper);
    kit.ports.presets = {1, 2};
    // Five records give three rows. Closed has its gate at 0 and is dropped, the record labelled
    // None has no kind and is dropped, and Hair, Open and Eyes remain in that order.
    kit.ports.optionRecords = OptionRecords({OptionRecord(kColour, kEditedColour, u"Hair"),
                                             OptionRecord(kStepper, kEditedStep, u"Closed", 0), kindless,
                                             OptionRecord(kStepper, kEditedStep, u"Open", 1), both});
    screen = kit.Open();
    screen->SelectSection(2);
    UIElement_ListBox* list = Naming().GetOptionList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    auto label = [list](std::int32_t i) {
        const RefWString text =
            static_cast<AppearanceOptionElement*>(list->GetItem(i)->IsA(N::kOptionRowClass))->GetLabel().GetText(false);
        return std::u16string(text.CStr(), text.Length());
    };
    EXPECT_EQ(label(0), u"Hair");
    EXPECT_EQ(label(1), u"Open");
    EXPECT_EQ(label(2), u"Eyes");
    EXPECT_NE(list->GetItem(0)->IsA(N::kColourRowClass), nullptr);
    EXPECT_NE(list->GetItem(1)->IsA(0x10000034), nullptr);
    EXPECT_NE(list->GetItem(2)->IsA(N::kColourRowClass), nullptr) << "the colour kind is listed after the stepper";

    auto* hair = static_cast<AppearanceColourOption*>(list->GetItem(0)->IsA(N::kColourRowClass));
    hair->SetChoiceIndex(2);
    // The choice is made and applied before previewSets is emptied, so that what is counted later
    // comes from the rebuild alone.
    hair->Apply();
    kit.ports.previewSets.clear();
    // The argument is an index into the presets, while the scripts are asked with the preset's
    // value: index 1 reads the options of preset 2. The first read, for preset 1, happened when
    // the page came up.
    Naming().ApplyPresetSelection(1);
    EXPECT_EQ(kit.ports.optionReads, (std::vector<std::uint32_t>{1, 2}));
    ASSERT_EQ(list->GetItemCount(), 3);
    auto* rebuilt = static_cast<AppearanceColourOption*>(list->GetItem(0)->IsA(N::kColourRowClass));
    ASSERT_NE(rebuilt, nullptr);
    // The row object is a new one and only the choice lives on. The old pointer is compared here
    // but must not be read through after the rebuild.
    EXPECT_NE(rebuilt, hair);
    EXPECT_EQ(rebuilt->GetChoiceIndex(), 2) << "the colour row stayed and kept its colour";
    // Eyes edits the same property as Hair, yet it must not take over Hair's colour. The choice is
    // kept row by row, and -1 stands for nothing picked.
    EXPECT_EQ(static_cast<AppearanceColourOption*>(list->GetItem(2)->IsA(N::kColourRowClass))->GetChoiceIndex(), -1)
        << "a row with nothing picked before has nothing picked now";
    // One entry for each of the three rows, in row order: Hair, then Open, then Eyes. A row whose
    // value was not put on the preview would leave the count short.
    ASSERT_EQ(kit.ports.previewSets.size(), 3u);
    EXPECT_EQ(kit.ports.previewSets[0].second, kEditedColour);
    EXPECT_EQ(kit.ports.previewSets[1].second, kEditedStep);
    PropertyValue kept;
    EXPECT_TRUE(screen->GetCreationRecord().appearance.Get(kEditedColour, kept));

    // Scripts that list nothing leave no rows.
    kit.ports.optionRecords = PropertyValue();
    Naming().ApplyPresetSelection(0);
    EXPECT_EQ(list->GetItemCount(), 0);
}

// While the naming page is up, the preview character is the one being made, unhighlighted; the
// name box has the keyboard; a change of the world's or the account's properties the page reads
// refreshes its buttons; leaving the page ends all its listening.
TEST_F(CharacterPages, theNamingPageShouldMarkThePreviewFocusTheNameBoxAndListenOnlyWhileItIsUp)
{
    using N = CharacterNamingSection;
    // The option is tied to a world property by this entry, so the page has to listen to
    // 0x10007777 in addition to its fixed ids. It must be set before the page comes up and
    // registers.
    kit.ports.optionProperties[N::kRestrictedOption] = 0x10007777;
    screen = kit.Open();
    screen->SelectSection(2);
    const InstanceID preview = screen->GetFocusEntity();
    EXPECT_EQ((kit.ports.stage.enums[{preview, N::kCreationKindProperty}]), N::kNamingCreationKind);
    EXPECT_EQ((kit.ports.stage.enums[{preview, N::kHighlightProperty}]), N::kNoHighlight);
    ASSERT_FALSE(kit.ports.focused.empty());
    EXPECT_EQ(kit.ports.focused.back(), FindChildElement(Naming().GetRootElement(), N::kNameBox));
    // Compares the observer as well as the id, because other pages also listen to the world and
    // may follow the same property.
    auto listened = [this](PropertyID id) {
        for (const auto& [heard, observer] : kit.ports.worldListeners)
            if (heard == id && observer == static_cast<PropertyObserver*>(&Naming())) return true;
        return false;
    };
    EXPECT_TRUE(listened(0x10003758));
    EXPECT_TRUE(listened(0xB0B));
    EXPECT_TRUE(listened(0x10007777)) << "the property option 107 names";
    auto accountHeard = [this] {
        std::vector<PropertyID> heard;
        for (const auto& [id, observer] : kit.ports.accountListeners)
            if (observer == static_cast<PropertyObserver*>(&Naming())) heard.push_back(id);
        return heard;
    };
    EXPECT_EQ(accountHeard(), (std::vector<PropertyID>{0x1D6, 0x10004A69}));

    UIElement* create = FindChildElement(Naming().GetRootElement(), N::kCreateButton);
    EXPECT_FALSE(Hidden(create));
    kit.ports.options.insert(N::kRestrictedOption);
    Naming().OnPropertyChanged(nullptr, PropertyValue(), PropertyValue());
    EXPECT_TRUE(Hidden(create)) << "the restricted mode's buttons, refreshed by the change";

    screen->SelectSection(1);
    EXPECT_FALSE(listened(0xB0B));
    EXPECT_TRUE(accountHeard().empty());
    // Without the restricted option a refresh would show the create button again, as the
    // restricted mode test expects. It staying hidden after the report proves that the page left
    // its buttons alone.
    kit.ports.options.clear();
    Naming().OnPropertyChanged(nullptr, PropertyValue(), PropertyValue());
    EXPECT_TRUE(Hidden(create)) << "an inactive page is not refreshed";
}

// The suggestion button shows only where the scripts offer suggestions for the client's level.
TEST(CharacterNamingPage, theSuggestionButtonShouldShowOnlyWhereSuggestionsAreOffered)
{
    for (bool offered : {false, true}) {
        // Each turn has a kit and a screen of its own, because the offer has to be known when the
        // screen is opened. The screen is declared after the kit and so is destroyed first.
        ScreenKit own;
        own.ports.suggestionOffered = offered;
        std::unique_ptr<CharacterScreen> opened = own.Open();
        // The page is examined without being selected. The button's visibility must already be
        // settled by opening the screen.
        auto* naming = static_cast<CharacterNamingSection*>(opened->GetSection(2));
        UIElement* button = FindChildElement(naming->GetRootElement(), CharacterNamingSection::kSuggestButton);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsVisible(), offered);
    }
}

} // namespace charscreentest
