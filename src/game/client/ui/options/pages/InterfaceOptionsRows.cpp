/*
 * Describes the interface tab as one compile-time table and turns it into widgets, with the page's
 * scale group set between the last two table rows. BuildPage builds both parts, joins their
 * widgets back into one vector parallel to the table, and then uses that match to fill the
 * shared-choice lists and to link rows that enable or disable others. The row numbers for those
 * links are looked up at compile time from each row's property and mask. The rules and after-apply
 * functions work only on the widget they are given and on global services.
 */
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"

#include <iterator>

#include "engine/shared/interp/SharedOptionNames.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/peripherals/LedLighting.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionTextDropDown.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

// The interface tab's rows: the shared choices, floating texts, tooltips and the further
// interface settings, as one table the rows' builder walks in order.
namespace {

using K = OptionRowKind;
// Many check boxes share this one property, each owning a single bit through its mask, so only
// property and mask together identify such a row.
constexpr PropertyID kFlags = 0x1000087A;
constexpr std::uint32_t kValueRow = 0x100004F7;

// The row that uses this array passes its length separately as choiceCount, so a new entry here
// needs that 3 raised as well.
constexpr OptionChoiceDesc kVitalTexts[] = {
    {.token = 0x445A8C8, .value = 1},
    {.token = ConstNameHash("ID_Options_VitalText_Percent"), .value = 2},
    {.token = ConstNameHash("ID_Options_VitalText_None"), .value = 3},
};
// Unlike the vital texts, these entries name their own string table. The same separate count
// applies, here 2.
constexpr OptionChoiceDesc kSecondChoices[] = {
    {.token = 0x78FEDE5, .value = 1, .table = 0x10000016},
    {.token = 0x705531C, .value = 2, .table = 0x10000016},
};

// Shared-choice rows: drop-downs of the game data's choices, one per player property.
constexpr OptionRowDesc Choice(PropertyID property, std::uint32_t section = 0)
{
    // No entries are given here; sharedChoices marks the row so that BuildPage fills its list from
    // the game data later.
    return {.sectionToken = section, .property = property, .kind = K::DropDown, .notify = true, .rowLayout = kValueRow,
            .sharedChoices = true};
}
constexpr OptionRowDesc Flag(std::uint32_t mask, const char* name, bool notify = true)
{
    // The label is given by name, and notify is on unless the caller turns it off, as the two
    // selection indicator rows do.
    return {.property = kFlags, .kind = K::FlagCheckBox, .notify = notify, .labelName = name, .mask = mask};
}
constexpr OptionRowDesc FlagIds(std::uint32_t mask, std::uint32_t label, std::uint32_t tooltip)
{
    // The same kind of row as Flag, but with the label and tooltip given as tokens and notify
    // always on.
    return {.property = kFlags, .kind = K::FlagCheckBox, .notify = true, .labelToken = label, .tooltipToken = tooltip,
            .mask = mask};
}
// The apply function takes no arguments and so cannot see the widget; a row whose handler needs
// the value uses afterApply instead, as the LED row does.
constexpr OptionRowDesc Box(PropertyID property, bool notify = false, bool (*apply)() = nullptr,
                            std::uint32_t section = 0)
{
    return {.sectionToken = section, .property = property, .kind = K::CheckBox, .notify = notify, .callback = apply};
}

// The order here is the order on the page, and a section token opens a new group at its row. Flag
// rows must keep distinct masks, because RowOf returns the first match. The entry for 0x10004C88
// also marks where the scale group goes, so a row placed after it appears below that group.
constexpr OptionRowDesc kInterfaceRows[] = {
    Choice(0x1000318F, 0xE607B52), Choice(0x10003160), Choice(0x1000318C), Choice(0x10003190), Choice(0x10003191),
    Choice(0x1000318D), Choice(0x1000318E), Choice(0x100032AE), Choice(0x100032B0), Choice(0x100032AF),
    Choice(0x100032B2), Choice(0x100032B1), Choice(0x10003A0A), Choice(0x10003A09), Choice(0x10004983),
    // Floating texts.
    {.sectionToken = 0x35CB232, .property = kFlags, .kind = K::FlagCheckBox, .notify = true, .changeMessage = 0x2B1B913,
     .labelName = "ID_Options_AllFloatingNames", .mask = 0x1000},
    {.option = "UI.FloatyTextScale", .kind = K::Slider, .defaultValue = 1.0f, .steps = 101},
    {.option = "UI.FloatyTextOpacity", .kind = K::Slider, .defaultValue = 1.0f, .steps = 101},
    Flag(0x2000, "ID_Options_FloatingSelectionName"),
    Flag(0x200000, "ID_Options_FloatingSelectionIndicator", false),
    Flag(0x400000, "ID_Options_FloatingSelectionIndicatorInCombatOnly", false),
    Flag(0x20, "ID_Options_MyCharacterFloatingName"),
    Flag(0x100, "ID_Options_FellowshipFloatingNames"),
    Flag(0x400, "ID_Options_AllPlayerFloatingNames"),
    Box(0x100015A5),
    Box(0x100015A6),
    Flag(0x40, "ID_Options_ItemFloatingNames"),
    Flag(0x200, "ID_Options_NPCFloatingNames"),
    Flag(0x800000, "ID_Options_PlayerPetsFloatingName"),
    Flag(0x1000000, "ID_Options_MyPetsFloatingName"),
    {.property = kFlags, .kind = K::FlagCheckBox, .notify = true, .callback = &ECM_Game15::SendNotice_10000088,
     .labelName = "ID_Options_PlayerFloatingTitles", .mask = 0x800},
    {.property = kFlags, .kind = K::FlagCheckBox, .notify = true, .callback = &ECM_Game15::SendNotice_10000088,
     .labelName = "ID_Options_PlayerFloatingGuildNames", .mask = 0x4},
    Flag(0x2, "ID_Options_AllFloatingDamage"),
    FlagIds(0x20000, 0xF332A5, 0x32ABBA4),
    FlagIds(0x10000, 0xD37B7E, 0x7B849A4),
    FlagIds(0x80000, 0x7C9C359, 0xC35A804),
    Flag(0x8000, "ID_Options_FloatingDestiny"),
    FlagIds(0x100000, 0x440BEF3, 0xBEFD094),
    Flag(0x1, "ID_Options_MyFloatingDamage"),
    Flag(0x10, "ID_Options_OthersFloatingDamage"),
    Box(0x10001284, true),
    {.option = "UI.FloatyTextOnTop", .kind = K::CheckBox, .defaultValue = 0},
    Box(0x10000EDE, true),
    Flag(0x8, "ID_Options_FloatingSelectionVitals"),
    Flag(0x80, "ID_Options_FloatingChatBubbles"),
    Box(0x10004DED),
    // Rows the options window also keeps as preview entries (value 0).
    {.sectionToken = 0xE0BEF92, .property = 0x10001632, .kind = K::CheckBox, .preview = 0, .notify = true},
    {.property = 0x10001633, .kind = K::CheckBox, .preview = 0, .notify = true},
    {.property = 0x10001635, .kind = K::CheckBox, .preview = 0, .notify = true},
    {.property = 0x10001634, .kind = K::CheckBox, .preview = 0, .notify = true,
     .notInMode = gmInterfaceOptionsPage::kModeWithoutRow},
    {.property = 0x10001963, .kind = K::CheckBox, .preview = 0},
    {.property = 0x100062DF, .kind = K::CheckBox, .preview = 0},
    // Tooltips.
    {.sectionToken = 0xB92F7B2, .option = "Misc.TooltipDelay", .kind = K::Slider, .defaultValue = 0.0f, .steps = 51,
     .callback = &ECM_Game15::SendNotice_1000021C},
    Box(0x1000147C, false, &ECM_Game15::SendNotice_1000021C),
    Box(0x10000041, true),
    Box(0x10000EDA, true),
    // Further interface settings.
    Box(0x10001396, true, nullptr, 0x5EC7BD2),
    Box(0x10000790),
    Box(0x100019FA),
    Box(0x10005F1E),
    Box(0x100016DA, false, &ECM_Game15::SendNotice_10000238),
    {.property = 0x10001611, .kind = K::InfoRow, .valueToken = 0x055F020E},
    Box(0x1000156E, true),
    {.property = 0x10005ECA, .kind = K::InfoRow, .valueToken = 0x031E2BFE},
    {.property = 0x1000302B, .kind = K::DropDown, .defaultValue = 1, .notify = true, .rowLayout = kValueRow,
     .choices = kVitalTexts, .choiceCount = 3},
    Box(0x10000DDE, true),
    // Rows shown while the world property 0x10002C0D holds.
    {.sectionToken = 0x32FD8D2, .property = 0x10002A3B, .kind = K::CheckBox, .notify = true,
     .callback = &ECM_Game15::SendNotice_10000305, .worldFilter = 0x10002C0D},
    {.property = 0x10002B8E, .kind = K::CheckBox, .notify = true, .worldFilter = 0x10002C0D},
    {.property = 0x10002B8F, .kind = K::CheckBox, .notify = true, .worldFilter = 0x10002C0D},
    Box(0x10003BC9, false, nullptr, 0x6029C62),
    // The named element sets, the radar and further window settings.
    {.sectionToken = 0xEAF112, .property = 0x100003E4, .kind = K::NameListDropDown, .rowLayout = 0x100014B4,
     .labelToken = gmInterfaceOptionsPage::kDefaultSetName, .afterApply = &gmInterfaceOptionsPage::ApplyNamedSet},
    Box(0x10000040, false, &ECM_Game15::SendNotice_100001FC),
    Box(0x100016AF),
    Box(0x100016FA),
    Box(0x1000173E),
    {.option = "UI.RadarMovementSmoothing", .kind = K::CheckBox, .defaultValue = 1},
    Box(0x100029C4),
    Box(0x100029C9),
    Box(0x100018F4),
    Box(0x10001D25),
    Box(0x100050F9),
    Box(0x10005018),
    Box(0x100029D5, true),
    {.property = 0x10003020, .kind = K::DropDown, .defaultValue = 1, .notify = true, .rowLayout = kValueRow,
     .choices = kSecondChoices, .choiceCount = 2},
    Box(0x10004C88),
    // LED lighting.
    {.sectionToken = 0xE3D264C, .property = 0x10005645, .kind = K::CheckBox,
     .afterApply = &gmInterfaceOptionsPage::ApplyLedLighting},
};

// Row numbers (from 1) the rules join, found by the rows' bindings.
constexpr std::size_t RowOf(PropertyID property, std::uint32_t mask = 0)
{
    // An empty mask matches rows that set none, so a plain property needs no second argument. The
    // result counts from 1, which leaves 0 free to mean not found; users subtract 1 to index, so 0
    // must not reach them.
    for (std::size_t i = 0; i < std::size(kInterfaceRows); ++i)
        if (kInterfaceRows[i].property == property && kInterfaceRows[i].mask == mask) return i + 1;
    return 0;
}
constexpr std::size_t kAllNamesRow = RowOf(kFlags, 0x1000), kSelectionNameRow = RowOf(kFlags, 0x2000);
// These follow their properties, so moving the rows within the table needs no change here.
constexpr std::size_t kFilteredParentRow = RowOf(0x10002A3B), kFilteredFirstChild = RowOf(0x10002B8E),
                      kFilteredSecondChild = RowOf(0x10002B8F);
// The game data's scale group follows the last row of the window settings.
constexpr std::size_t kScaleGroupAfterRow = RowOf(0x10004C88);
// The fifteen shared-choice rows come first, which makes the all-names row 16; two sliders follow
// it, so the selection-name row is 19. Adding or removing a row ahead of either stops the build
// until these numbers are updated.
static_assert(kAllNamesRow == 16 && kSelectionNameRow == 19 && kFilteredParentRow != 0 && kScaleGroupAfterRow != 0);

} // namespace

std::span<const OptionRowDesc> gmInterfaceOptionsPage::Rows()
{
    return kInterfaceRows;
}

// The result is both the row number of the last entry before the scale group and the count of
// entries ahead of it, 85 with this table, which is why BuildPage can pass the same constant to
// first() and subspan().
std::size_t gmInterfaceOptionsPage::ScaleGroupPosition()
{
    return kScaleGroupAfterRow;
}

// Suits a parent that switches its children on: value 0 disables the dependents and any other
// value enables them.
void gmInterfaceOptionsPage::RuleEnableWhenOn(gmOptionWidget& source)
{
    source.SetDependentsEnabled(source.GetValue() != 0);
}

// The reverse case, for a parent that makes its dependents pointless: they are enabled only at
// value 0.
void gmInterfaceOptionsPage::RuleEnableWhenOff(gmOptionWidget& source)
{
    source.SetDependentsEnabled(source.GetValue() == 0);
}

void gmInterfaceOptionsPage::ApplyNamedSet(gmOptionWidget& source)
{
    UIElementManager* manager = GetUIElementManager();
    gmOptionTextDropDown* list = source.AsTextDropDown();
    if (manager == nullptr || list == nullptr) return;
    // Clearing and deactivating come before the default check, so choosing the default leaves no
    // user skin active, and going from one set to another drops the first before the second is
    // activated.
    manager->ClearSetEntries();
    manager->DeactivateAllUserSkins();
    if (list->GetCurrent() == list->GetDefault()) return;
    // The skin is looked up by the entry's displayed text, so that text has to match the skin's
    // name.
    manager->ActivateUserSkin(list->GetCurrent().GetText(false));
}

void gmInterfaceOptionsPage::ApplyLedLighting(gmOptionWidget& source)
{
    // Where no lighting object is available the setting has no effect here.
    if (LedLighting* lighting = LedLighting::Get()) lighting->SetEnabled(source.GetValue() != 0);
}

void gmInterfaceOptionsPage::BuildPage()
{
    // Goes in at index 0 before any row is built, so it heads the list. A missing list or layout
    // element just leaves it out.
    if (UIElement_ListBox* list = GetList())
        if (UIElement* top = CreateUIElementFromMappedLayout(nullptr, kLayoutKey, kTopElement))
            list->InsertItemAt(top, 0);
    // The table has 86 entries and the split falls after 85, so the first call covers all but the
    // LED row and the second covers that one.
    const std::span<const OptionRowDesc> table = kInterfaceRows;
    // The rows up to the radar and window settings, then the scale group, then LED lighting.
    std::vector<gmOptionWidget*> rows = BuildOptionRows(*this, table.first(kScaleGroupAfterRow), kOptionsTable, 0);
    // Without the element manager the rows end at the named-set row.
    if (GetUIElementManager() != nullptr) {
        // The header and the scale group are added between the two builds to land between their
        // rows. They get no slot in rows, which would otherwise stop matching the table.
        StringInfo scaleHeader;
        scaleHeader.SetTokenAndTable(0x55610D2, kOptionsTable);
        AddHeader(scaleHeader);
        AddScaleGroup();
        const std::vector<gmOptionWidget*> rest =
            BuildOptionRows(*this, table.subspan(kScaleGroupAfterRow), kOptionsTable, 0);
        // Appending restores the match: rows[i] again belongs to table[i], with the LED row at
        // index 85.
        rows.insert(rows.end(), rest.begin(), rest.end());
    } else {
        // Pads with nulls to the table's length, so the indexing below stays in range and the
        // unbuilt row reads as absent.
        rows.resize(table.size(), nullptr);
    }

    std::vector<StringInfo> names;
    std::vector<std::int32_t> values;
    bool collected = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        gmOptionDropDown* list = rows[i] != nullptr ? rows[i]->AsDropDown() : nullptr;
        if (!table[i].sharedChoices || list == nullptr) continue;
        // The choices are the same for every shared-choice row, so they are collected once, at the
        // first such row that exists, and not at all if there is none.
        if (!collected) {
            CollectChoicesFromGameData(names, values);
            collected = true;
        }
        // The entries are set per row because each list is arranged around the current value of
        // its own property.
        SetEntriesAroundCurrent(table[i].property, values, names, *list);
        AddWaitingDropDown(list);
    }
    // With all names on, row 16 disables row 19, the selected target's name; turning it off frees
    // that row again. Both widgets must exist for the link to be made.
    if (gmOptionWidget* all = rows[kAllNamesRow - 1]; all != nullptr && rows[kSelectionNameRow - 1] != nullptr) {
        all->AddDependent(rows[kSelectionNameRow - 1]);
        all->AddRule(&RuleEnableWhenOff);
    }
    // Here the parent, row 67, enables rows 68 and 69 while it is on. Either child may be missing
    // without affecting the other.
    if (gmOptionWidget* parent = rows[kFilteredParentRow - 1]) {
        for (std::size_t child : {kFilteredFirstChild, kFilteredSecondChild})
            if (rows[child - 1] != nullptr) parent->AddDependent(rows[child - 1]);
        parent->AddRule(&RuleEnableWhenOn);
    }
    // Runs once both table parts and the scale group have been added, so the filter covers the
    // complete list.
    RefilterList();
    if (GetList() == nullptr) return;
    std::size_t infoRows = 0, sets = 0;
    for (std::size_t i = 0; i < table.size() && i < rows.size(); ++i) {
        if (rows[i] == nullptr) continue;
        if (table[i].kind == K::InfoRow) ++infoRows;
        // One entry is left out of the count, so a list of four reports three sets. The test for
        // an empty list keeps the unsigned subtraction from wrapping.
        if (gmOptionTextDropDown* names = rows[i]->AsTextDropDown(); names != nullptr && !names->GetItems().empty())
            sets = names->GetItems().size() - 1;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Interface options page: %zu rows, %zu info rows, %zu named sets\n",
                     GetWidgets().size(), infoRows, sets);
}
