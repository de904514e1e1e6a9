// The template screen (0x10000015): the player picks a character template from lists the game
// scripts give, and the pick becomes a character request. The screen asks the server to open it
// with a request message (0xDC); once the local player exists it builds its pages, each a game
// panel under the screen built from its own layout: the group page of the social window, the
// choice page (the templates and the group's members with their picks), the items page and the
// info page. The group's choice (announced by the choice page or by the group) leaves the screen
// for the character request screen (0x10000012); the server's answer to a creation either plays
// the new character or sends the player back to the character screen (0x10000005).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/character/selection/screen/TemplateChoicePage.h"
#include "game/client/ui/character/selection/screen/TemplateInfoPage.h"
#include "game/client/ui/character/selection/screen/TemplateItemsPage.h"
#include "game/client/ui/frontend/FrontEndScreen.h"

class CharacterDesc;
class CountdownTextElement;
class GroupingPageController;

class TemplateCharacterScreen final : public FrontEndScreen, public ECM_Session, public ECM_Game80 {
public:
    static constexpr std::uint32_t kScreen = 0x10000015, kLayoutKey = 0x100000E0;
    static constexpr UIElementID kRoot = 0x1000304C, kCountdownRow = 0x10003052, kLeaveButton = 0x1000304D,
                                 kChooseButton = TemplateChoicePage::kChooseButton, kWaitText = 0x10003051, kCountdown = 0x10003054,
                                 kInstanceButton = 0x1000312A, kNoticeButton = 0x10003230,
                                 kInstancePanelButton = 0x1000326F;
    // The local player's flag that opens the character instance panel with the pages.
    static constexpr PropertyID kInstanceFlagProperty = TemplateChoicePage::kInstanceFlagProperty;
    static constexpr PropertyID kTemplateProperty = TemplateChoicePage::kTemplateProperty, kOpenProperty = 2708, kNameProperty = 852;
    static constexpr std::uint32_t kRequestScreen = 0x10000012, kCharacterScreen = 0x10000005;
    static constexpr std::uint32_t kFirstKind = TemplateChoicePage::kFirstKind,
                                   kSecondKind = TemplateChoicePage::kSecondKind, kActivated = 53, kInputKind = 6;
    static constexpr std::uint32_t kTable = 0x1000002D;
    // The screen's own pages: the choice page, the items page and the info page, each the game
    // panel of its layout's root, hidden until opened and closed by its close element.
    enum Page : std::uint32_t { kChoicePage, kItemsPage, kInfoPage, kPageCount };
    struct PageDesc {
        std::uint32_t layoutKey;
        UIElementID root, close;
    };
    static constexpr PageDesc kPages[kPageCount] = {
        {TemplateChoicePage::kLayoutKey, TemplateChoicePage::kRoot, TemplateChoicePage::kClose},
        {TemplateItemsPage::kLayoutKey, TemplateItemsPage::kRoot, TemplateItemsPage::kClose},
        {TemplateInfoPage::kLayoutKey, TemplateInfoPage::kRoot, TemplateInfoPage::kClose}};
    using C = TemplateChoicePage;
    static constexpr UIElementID kFirstList = C::kFirstList, kSecondList = C::kSecondList,
                                 kTemplateRow = C::kTemplateRow, kTemplateRowName = C::kTemplateRowName,
                                 kMemberList = C::kMemberList, kMemberRow = C::kMemberRow, kOwnRow = C::kOwnRow,
                                 kMemberRowText = C::kMemberRowText, kItemList = TemplateItemsPage::kList,
                                 kItemRow = TemplateItemsPage::kRow, kItemRowName = TemplateItemsPage::kRowName;
    static constexpr PropertyID kItemProperty = TemplateItemsPage::kItemProperty;
    static constexpr std::uint32_t kChoiceClosedOption = C::kClosedOption, kSelectionChanged = C::kSelectionChanged;
    // The group page is the social window's grouping page, built from that window's layout.
    static constexpr std::uint32_t kGroupPageLayoutKey = 0x10000073;
    static constexpr UIElementID kGroupPageRoot = 0x100009B3;
    // The wait text: its token (table 0x100000A0) and the count's variable.
    static constexpr std::uint32_t kWaitToken = 0x007FAC8F, kWaitTable = 0x100000A0, kWaitVariable = 0x539D;

    explicit TemplateCharacterScreen(CharacterScreenPorts& ports);
    ~TemplateCharacterScreen() override;

    static UIMainFramework* Create();

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // An element whose visibility the input action `value` flips (kind-6 updates).
    void AddToggleRow(UIElement* element, std::uint32_t value);
    // For kind 6 and a non-zero value: the first row of that value flips its visibility.
    bool ToggleRowByValue(std::uint32_t kind, std::uint32_t value);
    void RecvNotice_00000008(std::uint32_t result, CharacterDesc* character, std::uint32_t reason) override;
    void RecvNotice_LoginFinished() override;

    bool SendOpenRequest();
    // The pages, once the local player exists.
    void BuildPages();
    // The pages build their trees through their host, the screen, which takes them from its ports.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        return m_ports.CreateLayout(*this, nullptr, layoutKey, id);
    }
    // The choice page's picks and choice (nothing before the pages are built).
    void SelectTemplate(std::uint32_t kind, std::int32_t row);
    bool Choose();
    bool RequestTemplateCharacter(DID templateId);
    void OnCharGenResult(std::uint32_t result, const CharacterDesc* character, std::uint32_t reason);
    void LeaveScreen();
    // The local player's notices: how many wait (a countdown once more than one) and whether the
    // instance button stays; and the template the group chose.
    void OnWaitCount(std::uint32_t count);
    void OnFlagNotice(bool flag);
    void RecvNotice_10000457(Entity*, std::uint32_t count) override { OnWaitCount(count); }
    void RecvNotice_1000045C(Entity*, std::uint32_t flag) override { OnFlagNotice(flag != 0); }
    void RecvNotice_10000459(std::int32_t templateId) override;
    bool IsCountdownShown() const { return m_countdownShown; }

    // The message of a failed creation: its token (0: none).
    static std::uint32_t ResultToken(std::uint32_t result, std::uint32_t reason);

    bool IsRequestPending() const { return m_requestPending; }
    const StringInfo& GetErrorText() const { return m_errorText; }
    UIElement* GetRootElement() const { return m_root; }
    TemplateChoicePage* GetChoicePage() const { return m_choice.get(); }
    GroupingPageController* GetGroupPage() const { return m_groupPage.get(); }
    GameUIPanel* GetPagePanel(Page page) const;
    UIElement* GetPage(Page page) const
    {
        GameUIPanel* panel = GetPagePanel(page);
        return panel != nullptr ? panel->GetElement() : nullptr;
    }
    bool IsPageOpen(Page page) const;
    // "absent" (no layout), "open" or "closed", as the log tells it.
    const char* PageState(Page page) const;
    void SetPageOpen(Page page, bool open);

private:
    struct ToggleRow {
        UIElement* element;
        std::uint32_t value;
    };
    std::vector<ToggleRow> m_toggleRows;

    UIElement* FindTextPart(UIElementID id) const;
    CountdownTextElement* Countdown() const;

    CharacterScreenPorts& m_ports;
    UIElement* m_root = nullptr;
    UIElement* m_groupElement = nullptr;
    std::unique_ptr<GroupingPageController> m_groupPage;
    std::unique_ptr<TemplateChoicePage> m_choice;
    std::unique_ptr<TemplateItemsPage> m_items;
    std::unique_ptr<TemplateInfoPage> m_info;
    bool m_pagesBuilt = false;
    bool m_requestPending = false;
    bool m_listening = false;
    bool m_countdownShown = false;
    Entity* m_player = nullptr;
    StringInfo m_errorText;
};
