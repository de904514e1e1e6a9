// The panel manager's registration rows, in registration order (the search order of command
// dispatch): the command that toggles a window, the window element id its open and close notices
// carry (0: none, the controller is toggled directly), whether the window counts as an open
// window, who builds its controller, the layout key of a plain game window, the pending world
// instance a row depends on, and the secondary commands that open the window on a tab.
#pragma once

#include <cstdint>


struct PanelTab {
    std::uint32_t command;
    std::uint32_t tab;
};

enum class PanelRowMaker : std::uint8_t {
    GameWindow,     // a plain game window controller, built here
    ChatWindows,    // the chat window manager
    SocialWindow,   // the social window controller
    HostedPanel,    // the hosted panel window controller
    CategoryTabs,   // the category tabs window controller
    RootWindow,     // a window controller of the gameplay UI root's family
    OtherWindow,    // a window controller of the other game windows
    RecordList,     // the record list window controller
    Rebuildable,    // the rebuildable panel
    Crafting,       // the crafting window controller
    ExternalLink,   // the external link window controller
    OverlayWindow,  // a window controller of the world overlays' family
    GameplayWindow, // a window controller of the gameplay panels' family
    OnDemand,       // the on-demand full-screen window controller
    TabbedA,        // the tabbed window controllers
    TabbedB,
    SocialTabs,     // the social window set's window of tab pages
    PlayerText,     // the social window set's player text page
    CommandMenu,    // the popup menu of UI commands
    TrackedEntity,  // the tracked entity panel
};

enum class PanelRowCondition : std::uint8_t {
    Always,
    Flag0,   // only for a pending world instance with flag 0
    NoFlags, // only for a pending world instance without flags 0, 2 and 3
};

struct PanelManagerRow {
    std::uint32_t command;
    std::uint32_t window;
    bool countsOpen;
    PanelRowMaker maker;
    std::uint32_t layoutKey;
    PanelRowCondition condition;
    const PanelTab* tabs;
    std::uint8_t tabCount;
};

namespace panel_manager_rows {
inline constexpr PanelTab kSocialTabs[] = {{0x100001C3, 0x100009B3}, {0x100001C5, 0x10000AC8}, {0x100001C1, 0x10000AC9},
                                          {0x100001C4, 0x10000ACB}, {0x100001C2, 0x10000FF8}};
inline constexpr PanelTab kRecordListTabs[] = {{0x1000001B, 0x1000095B}, {0x100001BD, 0x10001FF1}};
inline constexpr PanelTab kCraftingTabs[] = {{0x100001BF, 0x1000067A}, {0x100001BE, 0x1000067B}, {0x100001C0, 0x1000067C}};
inline constexpr PanelTab kGameplayTabs[] = {{0x1000022E, 0x10002AEA}, {0x100001B0, 0x10002F0D}, {0x1000022D, 0x10002F0C}};
using M = PanelRowMaker;
using C = PanelRowCondition;
constexpr PanelManagerRow Row(std::uint32_t command, std::uint32_t window, M maker, C condition = C::Always,
                              bool countsOpen = true)
{
    return {command, window, countsOpen, maker, 0, condition, nullptr, 0};
}
constexpr PanelManagerRow Window(std::uint32_t command, std::uint32_t window, std::uint32_t layoutKey,
                                 C condition = C::Always)
{
    return {command, window, true, M::GameWindow, layoutKey, condition, nullptr, 0};
}
template <std::uint8_t N>
constexpr PanelManagerRow Tabbed(std::uint32_t command, std::uint32_t window, M maker, const PanelTab (&tabs)[N])
{
    return {command, window, true, maker, 0, C::Always, tabs, N};
}
} // namespace panel_manager_rows

inline constexpr PanelManagerRow kPanelManagerRows[] = {
    panel_manager_rows::Row(0x1000003A, 0, PanelRowMaker::ChatWindows, PanelRowCondition::Always, false),
    panel_manager_rows::Tabbed(0x10000035, 0x10000ABE, PanelRowMaker::SocialWindow, panel_manager_rows::kSocialTabs),
    panel_manager_rows::Row(0x1000004A, 0, PanelRowMaker::HostedPanel),
    panel_manager_rows::Row(0x1000006A, 0, PanelRowMaker::CategoryTabs),
    panel_manager_rows::Window(0x10000036, 0x1000287E, 0x100000B1, PanelRowCondition::Flag0),
    panel_manager_rows::Row(0x1000012A, 0, PanelRowMaker::RootWindow),
    panel_manager_rows::Row(0x10000049, 0x10000817, PanelRowMaker::SocialTabs),
    panel_manager_rows::Tabbed(0x1000001B, 0x10000954, PanelRowMaker::RecordList, panel_manager_rows::kRecordListTabs),
    panel_manager_rows::Window(0x10000048, 0x1000280E, 0x1000001F),
    panel_manager_rows::Window(0x100000FB, 0x10002826, 0x100000D3),
    panel_manager_rows::Window(0x100001C6, 0x10002828, 0x100000A3),
    panel_manager_rows::Row(0x100001D0, 0x1000284D, PanelRowMaker::PlayerText),
    panel_manager_rows::Window(0x100001CF, 0x10002834, 0x100000D4),
    panel_manager_rows::Window(0x100000F0, 0x10002836, 0x100000D2),
    panel_manager_rows::Row(0x10000041, 0x10000827, PanelRowMaker::Rebuildable),
    panel_manager_rows::Tabbed(0x10000040, 0x10000674, PanelRowMaker::Crafting, panel_manager_rows::kCraftingTabs),
    panel_manager_rows::Row(0x100000B5, 0, PanelRowMaker::OtherWindow),
    panel_manager_rows::Row(0x100001BC, 0x1000042A, PanelRowMaker::RootWindow),
    panel_manager_rows::Row(0x100001BB, 0x100020EC, PanelRowMaker::CommandMenu),
    panel_manager_rows::Row(0x1000018E, 0, PanelRowMaker::TrackedEntity),
    panel_manager_rows::Row(0x100001B1, 0x10001FDB, PanelRowMaker::ExternalLink),
    panel_manager_rows::Row(0x100001CD, 0x10002A60, PanelRowMaker::OverlayWindow),
    panel_manager_rows::Tabbed(0x100001D4, 0x10002AE1, PanelRowMaker::GameplayWindow, panel_manager_rows::kGameplayTabs),
    panel_manager_rows::Row(0x10000230, 0x10003064, PanelRowMaker::OverlayWindow, PanelRowCondition::NoFlags),
    panel_manager_rows::Row(0x10000036, 0x10003495, PanelRowMaker::OnDemand, PanelRowCondition::NoFlags),
    panel_manager_rows::Row(0x1000023F, 0x100035F7, PanelRowMaker::GameplayWindow),
    panel_manager_rows::Row(0x10000241, 0x10003812, PanelRowMaker::GameplayWindow, PanelRowCondition::NoFlags),
    panel_manager_rows::Row(0x10000243, 0x10003B78, PanelRowMaker::TabbedA),
    panel_manager_rows::Row(0x10000245, 0x10004098, PanelRowMaker::TabbedB),
};
inline constexpr std::uint32_t kPanelManagerRowCount = sizeof(kPanelManagerRows) / sizeof(kPanelManagerRows[0]);
