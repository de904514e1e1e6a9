// The template screen (0x10000015): the player picks a character template from lists the game
// scripts give, and the pick becomes a character request. The screen asks the server to open it
// with a request message (0xDC); once the local player exists it builds its choice, items and
// info pages: the choice page lists the templates of kinds 1 and 3 as rows sorted by name (its
// choose button stays off until a row is picked) and the group's members with their picks. A pick leaves the screen for the character request screen (0x10000012); the server's
// answer to a creation either plays the new character or sends the player back to the character
// screen (0x10000005).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/charselect/screen/CharacterScreenPorts.h"
#include "game/client/ui/frontend/FrontEndScreen.h"

class CharacterDesc;
class CountdownTextElement;

// A member of the player's group on the choice page: its row's text, the name of the template
// it chose (empty before it chose) and its row in the page's member list (null without one).
struct TemplateMemberRow {
    InstanceID id = kInvalidEntityInstanceID;
    std::u16string text;
    StringInfo choice;
    UIElement* element = nullptr;
};

class TemplateCharacterScreen final : public FrontEndScreen, public ECM_Session, public ECM_Game80 {
public:
    static constexpr std::uint32_t kScreen = 0x10000015, kLayoutKey = 0x100000E0;
    static constexpr UIElementID kRoot = 0x1000304C, kCountdownRow = 0x10003052, kLeaveButton = 0x1000304D,
                                 kChooseButton = 0x10003253, kWaitText = 0x10003051, kCountdown = 0x10003054,
                                 kInstanceButton = 0x1000312A, kNoticeButton = 0x10003230,
                                 kInstancePanelButton = 0x1000326F;
    // The local player's flag that opens the character instance panel with the pages.
    static constexpr PropertyID kInstanceFlagProperty = 0x10004EA0;
    static constexpr PropertyID kTemplateProperty = 0x100049DD, kOpenProperty = 2708, kNameProperty = 852;
    static constexpr std::uint32_t kRequestScreen = 0x10000012, kCharacterScreen = 0x10000005;
    static constexpr std::uint32_t kFirstKind = 1, kSecondKind = 3, kActivated = 53, kInputKind = 6;
    static constexpr std::uint32_t kTable = 0x1000002D;
    // The screen's own pages, each the tree of its layout's root, hidden until opened and closed
    // by its close element: the choice page (the two template lists, the choose button, the
    // group's member list and the player's own row), the items page (a list of the scripts'
    // items) and the info page.
    enum Page : std::uint32_t { kChoicePage, kItemsPage, kInfoPage, kPageCount };
    struct PageDesc {
        std::uint32_t layoutKey;
        UIElementID root, close;
    };
    static constexpr PageDesc kPages[kPageCount] = {
        {0x100000E6, 0x100031A8, 0x100031C1}, {0x100000E9, 0x10003289, 0x1000328B}, {0x100000EA, 0x100032D9, 0x100032DB}};
    static constexpr UIElementID kFirstList = 0x1000324D, kSecondList = 0x1000324E, kTemplateRow = 0x1000324F,
                                 kTemplateRowName = 0x1000323A, kMemberList = 0x10003235, kMemberRow = 0x10003236,
                                 kOwnRow = 0x10003242, kMemberRowText = 0x10003243, kItemList = 0x1000328C,
                                 kItemRow = 0x100032DD, kItemRowName = 0x100032E2;
    static constexpr PropertyID kItemProperty = 0x10000319;
    // The game's option that keeps the choice page closed, and the lists' selection message.
    static constexpr std::uint32_t kChoiceClosedOption = 135, kSelectionChanged = 60;
    // The wait text: its token (table 0x100000A0) and the count's variable.
    static constexpr std::uint32_t kWaitToken = 0x007FAC8F, kWaitTable = 0x100000A0, kWaitVariable = 0x539D;

    explicit TemplateCharacterScreen(CharacterScreenPorts& ports);
    ~TemplateCharacterScreen() override;

    static UIMainFramework* Create();

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t) override;
    void RecvNotice_00000008(std::uint32_t result, CharacterDesc* character, std::uint32_t reason) override;
    void RecvNotice_LoginFinished() override;

    bool SendOpenRequest();
    // The choice page, once the local player exists.
    void BuildPages();
    // A row of list kind 1 or 3 picked: the other list's selection goes, the choose button is on.
    void SelectTemplate(std::uint32_t kind, std::int32_t row);
    // The picked row's template (the first list's before the second's); nothing without one.
    bool Choose();
    bool RequestTemplateCharacter(DID templateId);
    void OnCharGenResult(std::uint32_t result, const CharacterDesc* character, std::uint32_t reason);
    void LeaveScreen();
    // The local player's notices: how many wait (a countdown once more than one), whether the
    // instance button stays, and the template the group chose.
    void OnWaitCount(std::uint32_t count);
    // The group's members: the local player's entry goes into the own row, every other member
    // gets a row; a member's choice shows the chosen template's name in its row.
    void OnMembers(const std::vector<std::pair<InstanceID, std::u16string>>& members, InstanceID localPlayer);
    void OnMemberChoice(InstanceID member, DID templateId);
    // The group's members as the notice carries them: their InstanceIDs to their texts.
    void RecvNotice_10000456(Entity*, NoticeRecord* members) override;
    void RecvNotice_10000458(Entity*, std::uint32_t idLow, std::uint32_t idHigh, std::uint32_t templateId) override
    {
        OnMemberChoice((InstanceID{idHigh} << 32) | idLow, static_cast<DID>(templateId));
    }
    const std::vector<TemplateMemberRow>& GetMembers() const { return m_members; }
    const TemplateMemberRow& GetOwnRow() const { return m_ownRow; }
    void OnFlagNotice(bool flag);
    void RecvNotice_10000457(Entity*, std::uint32_t count) override { OnWaitCount(count); }
    void RecvNotice_1000045C(Entity*, std::uint32_t flag) override { OnFlagNotice(flag != 0); }
    void RecvNotice_10000459(std::int32_t templateId) override;
    bool IsCountdownShown() const { return m_countdownShown; }

    // The message of a failed creation: its token (0: none).
    static std::uint32_t ResultToken(std::uint32_t result, std::uint32_t reason);

    const std::vector<CharacterScreenPorts::TemplateEntry>& GetList(std::uint32_t kind) const
    {
        return kind == kFirstKind ? m_first : m_second;
    }
    bool IsChooseEnabled() const { return m_chooseEnabled; }
    bool IsRequestPending() const { return m_requestPending; }
    const StringInfo& GetErrorText() const { return m_errorText; }
    UIElement* GetRootElement() const { return m_root; }
    UIElement* GetPage(Page page) const { return m_pages[page]; }
    bool IsPageOpen(Page page) const;
    void SetPageOpen(Page page, bool open);

private:
    UIElement* FindTextPart(UIElementID id) const;
    // The choice page's tree (the screen's root while there is no page).
    UIElement* ChoiceRoot() const { return m_pages[kChoicePage] != nullptr ? m_pages[kChoicePage] : m_root; }
    void FillTemplateList(UIElementID list, const std::vector<CharacterScreenPorts::TemplateEntry>& entries);
    void FillItems();
    // The template's name into a row's name part.
    void ShowChoice(UIElement* row, const StringInfo& name);
    CountdownTextElement* Countdown() const;

    // The remembered name of a listed template (empty when it is not listed).
    StringInfo TemplateName(DID templateId) const;

    CharacterScreenPorts& m_ports;
    std::vector<TemplateMemberRow> m_members;
    TemplateMemberRow m_ownRow;
    UIElement* m_root = nullptr;
    UIElement* m_pages[kPageCount] = {};
    std::vector<CharacterScreenPorts::TemplateEntry> m_first, m_second;
    std::int32_t m_firstSelected = -1, m_secondSelected = -1;
    bool m_pagesBuilt = false;
    bool m_chooseEnabled = false;
    bool m_requestPending = false;
    bool m_listening = false;
    bool m_countdownShown = false;
    Entity* m_player = nullptr;
    StringInfo m_errorText;
};
