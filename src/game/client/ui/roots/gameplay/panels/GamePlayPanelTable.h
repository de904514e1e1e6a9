// The in-game root's panel controllers: the order it creates them in, the key each is found
// under, the command that toggles it, whether Escape counts it as an open window, whether a
// panel key may open it, and the fixed role the root keeps a pointer for. The root creates every
// row once; rows 1 to 87 get a record, row 88 is only asked by Escape whether it is open.
#pragma once

#include <cstdint>

enum class GamePlayPanelRole : std::uint8_t {
    None,
    WorldView,   // ground targeting is asked for by Escape
    EscapeOpenA, // Escape asks it whether it reports open
    OptionsWindow,
    EscapeWindow,  // while shown, Escape closes it alone
    PlayerPanel,   // toggled by command 0x100001C9
    BagWindow,     // one of the six bag windows, also registered with the bag manager
    PluginManager, // toggled by command 0x100001D8
    EscapeProbe,   // the last controller: no record, asked by Escape only
    MessageLines,  // the lines over the world: Escape counts them as open and the close notice ends them
};

// Who builds a row's controller: a class of the root's own family, or a panel of a neighbour.
enum class GamePlayPanelOwner : std::uint8_t {
    Root,           // the gameplay UI root's own panels
    WorldOverlays,  // the world overlays and the options window's family
    GameplayPanels, // the gameplay panels and map
    AlternateRoot,  // the alternate play-mode root, vitals and bags
    SocialWindows,
    ItemViews, // item views, load screen and character selection
};

struct GamePlayPanelRow {
    std::uint8_t order;
    const char* className; // null for a neighbour's panel that the root names only by owner
    GamePlayPanelOwner owner;
    std::uint32_t key;     // 0: no panel key
    std::uint32_t command; // 0: no command
    bool closable;
    bool openableByKey;
    GamePlayPanelRole role;
};

inline constexpr std::uint32_t kGamePlayPanelCount = 88;
inline constexpr std::uint32_t kGamePlayRecordCount = 87;

namespace gameplay_panel_rows {
using O = GamePlayPanelOwner;
using R = GamePlayPanelRole;
constexpr GamePlayPanelRow Row(std::uint8_t order, O owner, bool closable = false, const char* name = nullptr,
                               R role = R::None)
{
    return {order, name, owner, 0, 0, closable, false, role};
}
constexpr GamePlayPanelRow Own(std::uint8_t order, const char* name, bool closable = false, O owner = O::Root,
                               R role = R::None)
{
    return {order, name, owner, 0, 0, closable, false, role};
}
constexpr GamePlayPanelRow Keyed(std::uint8_t order, O owner, std::uint32_t key, const char* name = nullptr)
{
    return {order, name, owner, key, 0, false, true, R::None};
}
constexpr GamePlayPanelRow Bag(std::uint8_t order, std::uint32_t key, std::uint32_t command)
{
    return {order, nullptr, O::AlternateRoot, key, command, true, false, R::BagWindow};
}
} // namespace gameplay_panel_rows

inline constexpr GamePlayPanelRow kGamePlayPanels[kGamePlayPanelCount] = {
    gameplay_panel_rows::Row(1, GamePlayPanelOwner::GameplayPanels),
    gameplay_panel_rows::Keyed(2, GamePlayPanelOwner::AlternateRoot, 0x10000009),
    gameplay_panel_rows::Keyed(3, GamePlayPanelOwner::AlternateRoot, 0x1000000B),
    gameplay_panel_rows::Own(4, "gmMessageLinesHandler", false, GamePlayPanelOwner::Root, GamePlayPanelRole::MessageLines),
    gameplay_panel_rows::Own(5, "gmQuantityDialogHandler"),
    gameplay_panel_rows::Own(6, "gmWorldViewHandler", false, GamePlayPanelOwner::Root, GamePlayPanelRole::WorldView),
    {7, nullptr, GamePlayPanelOwner::SocialWindows, 0, 0x10000090, false, false, GamePlayPanelRole::EscapeOpenA},
    gameplay_panel_rows::Keyed(8, GamePlayPanelOwner::Root, 0x10000002, "gmGroupWindowsHandler"),
    gameplay_panel_rows::Own(9, "gmActionCommandHandler"),
    gameplay_panel_rows::Own(10, "gmTradeHandler", true),
    gameplay_panel_rows::Own(11, "gmContainerWindowHandler", true),
    gameplay_panel_rows::Own(12, "gmOptionsWindowHandler", true, GamePlayPanelOwner::Root,
                             GamePlayPanelRole::OptionsWindow),
    gameplay_panel_rows::Row(13, GamePlayPanelOwner::ItemViews, true, "StoreWindowController"),
    gameplay_panel_rows::Row(14, GamePlayPanelOwner::ItemViews, false, "QuantityPromptController",
                             GamePlayPanelRole::EscapeWindow),
    gameplay_panel_rows::Row(15, GamePlayPanelOwner::GameplayPanels, true),
    gameplay_panel_rows::Own(16, "gmBarterPanel", true, GamePlayPanelOwner::WorldOverlays),
    gameplay_panel_rows::Own(17, "gmEntityRequestPanel", true, GamePlayPanelOwner::WorldOverlays),
    gameplay_panel_rows::Row(18, GamePlayPanelOwner::AlternateRoot, true, "TargetWindow"),
    gameplay_panel_rows::Own(19, "gmTabbedViewHandler", true),
    gameplay_panel_rows::Own(20, "gmInfoViewHandler", true),
    gameplay_panel_rows::Own(21, "gmCategoryChoiceHandler", true),
    gameplay_panel_rows::Own(22, "gmRecordCatalogHandler", true),
    gameplay_panel_rows::Own(23, "gmEntityViewHandler", true),
    gameplay_panel_rows::Own(24, "gmToggleOptionsHandler", true),
    gameplay_panel_rows::Own(25, "gmOfferHandler", true),
    gameplay_panel_rows::Own(26, "gmObjectViewHandler", true),
    gameplay_panel_rows::Row(27, GamePlayPanelOwner::AlternateRoot, true, nullptr, GamePlayPanelRole::PlayerPanel),
    gameplay_panel_rows::Row(28, GamePlayPanelOwner::AlternateRoot, true),
    gameplay_panel_rows::Row(29, GamePlayPanelOwner::ItemViews, true, "ItemTallyWindowController"),
    gameplay_panel_rows::Own(30, "gmCharacterChoiceHandler", true),
    gameplay_panel_rows::Row(31, GamePlayPanelOwner::ItemViews, true, "OfferListWindowController"),
    gameplay_panel_rows::Row(32, GamePlayPanelOwner::ItemViews, true, "NpcPromptWindowController"),
    gameplay_panel_rows::Row(33, GamePlayPanelOwner::GameplayPanels, true),
    gameplay_panel_rows::Own(34, "gmRequestDialogHandler", true),
    gameplay_panel_rows::Own(35, "gmQuestDialogHandler", true),
    gameplay_panel_rows::Own(36, "gmRecordOfferDialogHandler", true),
    gameplay_panel_rows::Row(37, GamePlayPanelOwner::GameplayPanels, true),
    gameplay_panel_rows::Row(38, GamePlayPanelOwner::GameplayPanels, true),
    gameplay_panel_rows::Row(39, GamePlayPanelOwner::GameplayPanels, true),
    {40, "gmMailHandler", GamePlayPanelOwner::Root, 0, 0x10000242, true, false, GamePlayPanelRole::None},
    gameplay_panel_rows::Own(41, "gmEntityInfoPanel", true, GamePlayPanelOwner::WorldOverlays),
    gameplay_panel_rows::Own(42, "gmShortcutKeyMap"),
    gameplay_panel_rows::Bag(43, 0x10000003, 0x10000016),
    gameplay_panel_rows::Bag(44, 0x10000004, 0x1000001E),
    gameplay_panel_rows::Bag(45, 0x10000005, 0x10000025),
    gameplay_panel_rows::Bag(46, 0x10000006, 0x1000002D),
    gameplay_panel_rows::Bag(47, 0x10000007, 0x10000039),
    gameplay_panel_rows::Bag(48, 0x10000008, 0x1000022F),
    gameplay_panel_rows::Row(49, GamePlayPanelOwner::AlternateRoot, false, "ItemConfirmationPrompt"),
    gameplay_panel_rows::Row(50, GamePlayPanelOwner::AlternateRoot, false, "ItemDropAction"),
    gameplay_panel_rows::Own(51, "gmEntryListPanel"),
    gameplay_panel_rows::Own(52, "gmInfoPopupHandler", true),
    gameplay_panel_rows::Row(53, GamePlayPanelOwner::GameplayPanels, true),
    gameplay_panel_rows::Own(54, "gmEntityItemListHandler", true),
    gameplay_panel_rows::Own(55, "gmEntityPickPanel", true),
    gameplay_panel_rows::Own(56, "gmEntityOptionPanel", true),
    gameplay_panel_rows::Own(57, "gmEntityChoiceHandler", true),
    gameplay_panel_rows::Own(58, "gmTraderWindow", true),
    gameplay_panel_rows::Own(59, "gmTargetItemPanel", true),
    gameplay_panel_rows::Own(60, "gmVendorWindow", true),
    gameplay_panel_rows::Own(61, "gmItemOptionsWindow", true),
    gameplay_panel_rows::Own(62, "gmItemNoticeWindow", true),
    gameplay_panel_rows::Own(63, "gmRewardListWindow", true),
    gameplay_panel_rows::Own(64, "gmItemActionWindow", true),
    gameplay_panel_rows::Own(65, "gmVendorQuantityWindow", true),
    gameplay_panel_rows::Own(66, "gmItemChoiceWindow", true),
    gameplay_panel_rows::Own(67, "gmItemDetailsWindow", true),
    gameplay_panel_rows::Own(68, "gmItemPairPanel", true),
    gameplay_panel_rows::Own(69, "gmOfferListDialogHandler", true),
    gameplay_panel_rows::Row(70, GamePlayPanelOwner::GameplayPanels),
    gameplay_panel_rows::Own(71, "gmToggleIndicatorPanel", false, GamePlayPanelOwner::WorldOverlays),
    gameplay_panel_rows::Row(72, GamePlayPanelOwner::AlternateRoot, true, "NpcOfferPanel"),
    gameplay_panel_rows::Row(73, GamePlayPanelOwner::GameplayPanels, true),
    gameplay_panel_rows::Own(74, "gmItemOfferHandler", true),
    gameplay_panel_rows::Row(75, GamePlayPanelOwner::ItemViews, false, "ItemOfferWindowController"),
    gameplay_panel_rows::Row(76, GamePlayPanelOwner::ItemViews, true, "EntityChoiceWindowController"),
    {77, "gmPluginManagerPanel", GamePlayPanelOwner::Root, 0x10000001, 0, true, false,
     GamePlayPanelRole::PluginManager},
    gameplay_panel_rows::Own(78, "gmEntityItemPicker", true, GamePlayPanelOwner::WorldOverlays),
    {79, nullptr, GamePlayPanelOwner::AlternateRoot, 0, 0x10000237, true, false, GamePlayPanelRole::None},
    gameplay_panel_rows::Own(80, "gmStoreBar", true, GamePlayPanelOwner::WorldOverlays),
    gameplay_panel_rows::Own(81, "gmCurrencyPurchasePanel", true, GamePlayPanelOwner::WorldOverlays),
    {82, "gmItemSearchPanel", GamePlayPanelOwner::Root, 0, 0x1000023E, true, false, GamePlayPanelRole::None},
    gameplay_panel_rows::Own(83, "gmControlledEntityPanel", true, GamePlayPanelOwner::WorldOverlays),
    gameplay_panel_rows::Row(84, GamePlayPanelOwner::GameplayPanels, true),
    gameplay_panel_rows::Row(85, GamePlayPanelOwner::AlternateRoot, true, "OfferWindow"),
    gameplay_panel_rows::Row(86, GamePlayPanelOwner::WorldOverlays, true),
    gameplay_panel_rows::Row(87, GamePlayPanelOwner::SocialWindows),
    gameplay_panel_rows::Own(88, "ItemRollManager", false, GamePlayPanelOwner::WorldOverlays,
                             GamePlayPanelRole::EscapeProbe),
};

// The row (0-based index) holding a role's first controller, or kGamePlayPanelCount.
constexpr std::uint32_t FindGamePlayPanelRole(GamePlayPanelRole role)
{
    for (std::uint32_t i = 0; i < kGamePlayPanelCount; ++i)
        if (kGamePlayPanels[i].role == role) return i;
    return kGamePlayPanelCount;
}

// Whether `command` is one of the bag windows' commands; `bag` gets its 0-based bag number.
constexpr bool IsBagWindowCommand(std::uint32_t command, std::uint32_t& bag)
{
    std::uint32_t n = 0;
    for (const GamePlayPanelRow& row : kGamePlayPanels) {
        if (row.role != GamePlayPanelRole::BagWindow) continue;
        if (row.command == command) {
            bag = n;
            return true;
        }
        ++n;
    }
    return false;
}
