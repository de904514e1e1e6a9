/*
 * Builds the chat page from two constant tables: a few settings bound to player properties, then
 * colour rows chosen by the player's 64-bit chat mask. Construction runs BuildPage, which stops
 * early when there is no local player or no mask. Otherwise it makes the settings rows, links and
 * relabels some of them by index, starts listening to the filter world property, and offers each
 * colour row to AddChatColourRow. Later changes of that property come back through the observer
 * methods to Refilter, until the destructor removes the listener.
 */
#include "game/client/ui/options/pages/gmChatOptionsPage.h"

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/widgets/ChatOptionsPort.h"
#include "game/client/ui/options/widgets/gmOptionChatColorRow.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

namespace {

// BuildPage addresses these rows by index (1 to 4), so inserting or reordering entries means
// changing it too. Rows without a kind are check boxes, and none names a console variable, so
// their defaults are not set from here.
constexpr OptionRowDesc kChatRows[] = {
    {.sectionToken = gmChatOptionsPage::kHeaderToken, .property = 0x100010AC, .kind = OptionRowKind::Slider,
     .steps = 101, .integerRange = true, .callback = &ECM_Game15::SendNotice_10000094},
    {.property = 0x100006BF, .callback = &ECM_Game15::SendNotice_1000012B, .changeMessage = 0x0453701D},
    {.property = 0x1000096D, .notify = true, .changeMessage = 0x0FBACFED},
    {.property = 0x10000DDF, .notify = true, .changeMessage = 0x07516502},
    {.property = 0x10001B6F, .changeMessage = 0x0C103CA4},
    {.property = 0x100031AC},
    {.property = 0x10004772},
};

using C = gmChatOptionsPage::ColourRowDesc;
// The first two numbers are the low and high halves of the chat type mask. BuildPage swaps the
// entries at index 12 and 13 for players of kind 3, so the order matters beyond display.
constexpr C kColourRows[] = {
    {0x4, 0, 0x09C3E97E, 0x0E98B8A4},
    {0x2000, 0, 0x0D59FD54, 0x0FD55104},
    {0x4000, 0, 0x0CC0279E, 0x027B0894},
    {0, 0x4, 0x01467349, 0x073500F4},
    {0, 0x2, 0x05911FD2, 0x01FD3D84},
    {0x80000, 0, 0x09CEC228, 0x0C225874},
    {0x40, 0, 0x09D05C25, 0x05C24994},
    {0x1, 0, 0x09C8E3E2, 0x0E3EF814},
    {0x400, 0, 0x0BF21490, 0x0149FBB4},
    {0x40000, 0, 0x09DE41BC, 0x041C9974},
    {0x800000, 0, 0x0CA6F0EC, 0x0F0FEEF4},
    {0, 0x1, 0x0E578DB4, 0x08DB81E4},
    {0x800, 0, 0x059F18D0, 0x018D1D64},
    {0x1000, 0, 0x0B670183, 0x001842E4},
    {0x8000, 0, 0x0A89D4D7, 0x0D4D7C04},
    {0x100, 0, 0x00CE7931, 0x07937874},
    {0x200, 0, 0x00CE7932, 0x07938874},
    {0x80, 0, 0, 0, "ID_Options_Chat_Log", "ID_Options_Chat_Log_TT"},
    {0, 0x8, 0x089D73C4, 0x073C2D44},
    {0, 0x10, 0x0BF8B9F4, 0x0B9F3B14},
    {0x200000, 0, 0, 0, "ID_Options_Chat_Narration", "ID_Options_Chat_Narration_TT"},
    {0x20000, 0, 0, 0, "ID_Options_Chat_OOC", "ID_Options_Chat_OOC_TT"},
    {0x100000, 0, 0, 0, "ID_Options_Chat_Quest", "ID_Options_Chat_Quest_TT"},
    {0x400000, 0, 0, 0, "ID_Options_Chat_Raid", "ID_Options_Chat_Raid_TT"},
    {0x4000000, 0, 0, 0, "ID_Options_Chat_RP", "ID_Options_Chat_RP_TT"},
    {0x10, 0, 0, 0, "ID_Options_Chat_Say", "ID_Options_Chat_Say_TT"},
    {0x8, 0, 0, 0, "ID_Options_Chat_Standard", "ID_Options_Chat_Standard_TT"},
    {0x20, 0, 0, 0, "ID_Options_Chat_Tell", "ID_Options_Chat_Tell_TT"},
    {0x8000000, 0, 0x06E05091, 0x05091A94},
    {0x10000000, 0, 0x06E05092, 0x05092A94},
    {0x20000000, 0, 0x06E05093, 0x0509FA94},
    {0x40000000, 0, 0x06E05094, 0x050A0A94},
    {0, 0x40, 0x06E05095, 0x0509DA94},
    {0, 0x80, 0x06E05096, 0x0509EA94},
    {0, 0x100, 0x06E05097, 0x0509BA94},
    {0, 0x200, 0x06E05098, 0x0509CA94},
    {0, 0x20, 0x09BA13A4, 0x013A1F34},
};
// Rows 13 and 14 for players of kind 3.
constexpr C kKindThreeRow13{0x80000000, 0, 0x0F18D2B0, 0x0D1D6AA0};
// This keeps the 0x1000 bit of the entry it replaces and changes only the texts, while the
// replacement for row 13 also moves from bit 0x800 to 0x80000000.
constexpr C kKindThreeRow14{0x1000, 0, 0x07018D40, 0x0842E930};
// Row 5's texts for players of kind 3.
constexpr std::uint32_t kKindThreeLabel = 0x057755D0, kKindThreeTooltip = 0x0F01EC90;

std::uint64_t MaskOf(const C& row)
{
    // Widening comes before the shift because shifting a 32-bit value by 32 is undefined. An entry
    // of {0, 0x4} becomes 0x400000000.
    return (std::uint64_t{row.high} << 32) | row.low;
}

} // namespace

std::span<const OptionRowDesc> gmChatOptionsPage::Rows()
{
    return kChatRows;
}

std::span<const gmChatOptionsPage::ColourRowDesc> gmChatOptionsPage::ColourRows()
{
    return kColourRows;
}

gmChatOptionsPage::gmChatOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId,
                                     bool playerOptions)
    : gmOptionsPage(owner, host, pageId, playerOptions)
{
    // The class is final and its base is already constructed, so this virtual call reaches the
    // BuildPage below.
    BuildPage();
}

gmChatOptionsPage::~gmChatOptionsPage()
{
    // The flag is false when BuildPage returned early or the registration failed, and then there
    // is nothing to remove.
    if (m_observing) WorldProperties::RemoveListener(kFilterWorldProperty, this);
}

void gmChatOptionsPage::Refilter()
{
    // Property notices can arrive while the page has no list, so that case does nothing.
    if (GetList() != nullptr) RefilterList();
}

void gmChatOptionsPage::BuildPage()
{
    OptionsServices& services = OptionsServices::Get();
    std::uint64_t playerMask = 0;
    // The mask is asked for only once a local player is known. Returning here leaves the page
    // without rows and without a listener.
    if (!services.HasLocalPlayer() || !ChatOptionsPort::Get().GetPlayerChatMask(playerMask)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat options: no rows (%s)\n",
                         services.HasLocalPlayer() ? "the player's chat types are unknown" : "no player");
        return;
    }
    OptionPropertyValue kind;
    // A failed read or a value of another type counts as not kind 3, which keeps the ordinary
    // texts.
    const bool kindThree = services.ReadPlayerProperty(kPlayerKind, kind) &&
                           (kind.type == PropertyType::Enum || kind.type == PropertyType::PropertyName) &&
                           kind.intValue == 3;
    const std::vector<gmOptionWidget*> rows =
        BuildOptionRows(*this, kChatRows, kOptionsTable, services.GetGraphicsCoreType());
    if (rows[1] != nullptr && rows[2] != nullptr) {
        rows[1]->AddDependent(rows[2]);
        rows[1]->AddRule(&RuleSourceChecked);
    }
    // This ties the fourth row to world property 563. It has to be set before the Refilter call
    // below for that pass to take it into account.
    if (rows[3] != nullptr && rows[3]->GetElement() != nullptr)
        rows[3]->GetElement()->SetEnumProperty(kHiddenByWorldProperty, kFilterWorldProperty);
    if (rows[4] != nullptr && kindThree) {
        rows[4]->SetLabelToken(kKindThreeLabel, kOptionsTable);
        rows[4]->SetTooltipToken(kKindThreeTooltip, kOptionsTable);
    }
    // The guard keeps a repeated BuildPage call from registering the page twice.
    if (!m_observing) m_observing = WorldProperties::AddListener(kFilterWorldProperty, this);
    PropertyValue current;
    // The listener reports later changes only, so a value that already exists is applied here
    // once.
    if (WorldProperties::Inq(kFilterWorldProperty, current)) Refilter();
    for (std::size_t i = 0; i < std::size(kColourRows); ++i) {
        // The index counts from 0, so 12 and 13 are the rows numbered 13 and 14 in the table
        // comment.
        const C& row = kindThree && i == 12 ? kKindThreeRow13 : kindThree && i == 13 ? kKindThreeRow14 : kColourRows[i];
        const std::uint32_t label = row.labelName != nullptr ? NameHash(row.labelName) : row.label;
        const std::uint32_t tooltip = row.tooltipName != nullptr ? NameHash(row.tooltipName) : row.tooltip;
        AddChatColourRow(playerMask, MaskOf(row), label, tooltip);
    }
    // Counting the page's own widgets gives the rows it really kept, leaving out those the mask or
    // AddWidget turned down.
    std::size_t colourRows = 0;
    for (const auto& widget : GetWidgets())
        if (dynamic_cast<gmOptionChatColorRow*>(widget.get()) != nullptr) ++colourRows;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat options: %zu colour rows for chat types 0x%llX\n",
                     colourRows, static_cast<unsigned long long>(playerMask));
}

void gmChatOptionsPage::AddChatColourRow(std::uint64_t playerMask, std::uint64_t rowMask, std::uint32_t label,
                                         std::uint32_t tooltip)
{
    // One shared bit is enough: a player mask of 0x14 admits the row for 0x4, while the row for
    // 0x20 is left out.
    if (!OptionsServices::Get().HasLocalPlayer() || (playerMask & rowMask) == 0) return;
    ChatColourValue value;
    ChatOptionsPort::Get().GetChatTypeDefault(rowMask, value);
    auto* row = new gmOptionChatColorRow(this);
    row->SetKey(rowMask);
    row->SetDefault(value);
    row->SetLabelToken(label, kColourTable);
    row->SetTooltipToken(tooltip, kColourTable);
    // The page owns the row only if it accepts it; otherwise it is released here.
    if (!AddWidget(row)) delete row;
}
