// gmCharacterChoiceHandler: a titled list of characters sent by the game, from which the player
// picks one within 30 seconds or declines. The list arrives ordered by value; a click on a column
// header sorts it by that column (again: the reverse). Each row shows a name, a category and a
// value; a marked row shows one fixed text instead. When the time runs out, the player declines,
// or the player's bool 0x10000C6E turns true, the handler declines on the player's behalf, once.
//
// An entry arrives as a NamedIdRecord: `id` the character, `name` its name, `w1` the bits of its
// value (a 32-bit float), `w2` its level, `w3` its category and `flag` the mark. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class NamedIdRecord;

// The owner of the 30-second answer timer.
class CharacterChoiceTimer final : public TriggerClient {
public:
    CharacterChoiceTimer() = default;
};
class UIElement_ListBox;

struct CharacterChoiceEntry {
    InstanceID id = kInvalidEntityInstanceID;
    StringInfo name;
    float value = 0.0f;
    std::int32_t level = 0;
    std::uint32_t category = 0;
    bool marked = false;
};

class gmCharacterChoiceHandler final : public UIMessageHandler,
                                       public ECM_Game39,
                                       public ECM_Game06,
                                       public ECM_Session,
                                       public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000079;
    static constexpr UIElementID kPanel = 0x10000350, kTitle = 0x10000355, kList = 0x10000356, kRow = 0x1000035A;
    static constexpr UIElementID kChooseButton = 0x10000358, kDeclineButton = 0x10000359;
    static constexpr PropertyID kDeclineFlag = 0x10000C6E, kRowId = 1234;
    static constexpr std::uint32_t kCategoryEnum = 0x1000001D, kValueEnum = 0x10000089, kDefaultValueCategory = 3;
    static constexpr std::uint32_t kMarkTable = 0x1000000B, kMarkToken = 0xEECF134, kMarkTooltip = 0x2E99C84,
                                   kNameVariable = 0x52615;
    static constexpr StateID kMarkedState = 0x100000E2;
    static constexpr double kAnswerSeconds = 30.0;

    explicit gmCharacterChoiceHandler(UIMessageHandlerBase* host);
    ~gmCharacterChoiceHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_10000145(NoticeObject* title, NoticeObjectList* entries) override;
    void RecvNotice_1000004D(std::int32_t value, std::int32_t) override;
    void RecvNotice_LoginFinished() override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Populate(const StringInfo& title, std::vector<CharacterChoiceEntry> entries);
    void Sort(UIElementID header);
    void Choose(UIElement* row);
    void Decline();
    // The 30-second timer's end: hide and decline.
    void TimeOut();

    UIElement* GetPanel() const { return m_panel; }
    UIElement_ListBox* GetList() const { return m_list; }
    UIElementID GetSortColumn() const { return m_sortColumn; }
    bool IsDescending() const { return m_descending != 0; }
    const TriggerClient& GetTimer() const { return m_timer; }

    static CharacterChoiceEntry EntryOf(const NamedIdRecord& record);

private:
    void AddRow(const CharacterChoiceEntry& entry);
    void OnPlayerProperty(const PropertyValue& value);
    void StartTimer();
    void StopTimer();

    UIElement* m_panel = nullptr;
    UIElement* m_title = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElementID m_sortColumn = 0;
    std::uint8_t m_descending = 0;
    CharacterChoiceTimer m_timer;
    WorldEntity* m_watched = nullptr;
};
