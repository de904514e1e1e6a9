// The interface tab's support: drop-downs whose entries are game data records the player may
// not have yet. Entries not yet available wait in the page's pending list and go into every
// waiting drop-down (in text order) once the game data says they are; a drop-down can also be
// filled around the player's current value. The rows themselves come from the page's builder.
#pragma once

#include <cstdint>
#include <list>
#include <span>
#include <vector>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmOptionDropDown;

struct PendingEntry {
    StringInfo text;
    std::uint32_t id = 0;
};

// Entries in arrival order; found by id from the head.
class PendingEntryList {
public:
    void Append(const PendingEntry& entry) { m_entries.push_back(entry); }
    std::list<PendingEntry>::iterator Erase(std::list<PendingEntry>::iterator it) { return m_entries.erase(it); }
    std::list<PendingEntry>::iterator Find(std::uint32_t id);
    void Clear() { m_entries.clear(); }
    std::size_t Count() const { return m_entries.size(); }
    std::list<PendingEntry>::iterator begin() { return m_entries.begin(); }
    std::list<PendingEntry>::iterator end() { return m_entries.end(); }

private:
    std::list<PendingEntry> m_entries;
};

// Available entries collected by a builder, kept in case-insensitive order of their texts.
class NamedEntryArray {
public:
    void Add(const PendingEntry& entry) { m_entries.push_back(entry); }
    void SortByText();
    const std::vector<PendingEntry>& Entries() const { return m_entries; }

private:
    std::vector<PendingEntry> m_entries;
};

class gmInterfaceOptionsPage : public gmOptionsPage, public PropertyObserver, public ECM_Game02 {
public:
    static constexpr PropertyID kWatchedWorldProperty = 0x1000400D;
    static constexpr UIElementID kTopElement = 0x10000F43;
    // The named-set row's default name: choosing it leaves the interface on no named set.
    static constexpr std::uint32_t kDefaultSetName = 0x0294D395;
    static constexpr std::int32_t kModeWithoutRow = 0x10000002;
    static constexpr PropertyID kUnlockA = 0x10001011, kUnlockB = 0x100015C1, kFilterProperty = 0x10002C0D;
    static constexpr std::uint32_t kRestrictedChoice = 0x100001B1, kFallbackChoice = 0x100001B0;

    gmInterfaceOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    ~gmInterfaceOptionsPage() override;

    void ProcessPendingEntries();
    // Fills the drop-down from the texts and values, with the player's current value shown even
    // when it is only pending; the caller's lists come back as they were.
    void SetEntriesAroundCurrent(PropertyID property, std::vector<std::int32_t>& values, std::vector<StringInfo>& texts,
                                 gmOptionDropDown& list);
    // The game data's choices the player has, sorted by name, appended to the lists; the
    // others wait in the pending list.
    void CollectChoicesFromGameData(std::vector<StringInfo>& names, std::vector<std::int32_t>& values);
    void AddWaitingDropDown(gmOptionDropDown* list) { m_waiting.push_back(list); }

    // The page's rows: the shared choices, floating texts, tooltips and further settings; the
    // game data's scale group follows the row ScaleGroupPosition() names.
    void BuildPage() override;
    static std::span<const OptionRowDesc> Rows();
    static std::size_t ScaleGroupPosition();
    static void RuleEnableWhenOn(gmOptionWidget& source);
    static void RuleEnableWhenOff(gmOptionWidget& source);
    // The named-set row's after-apply: the added set entries go, then the chosen set is selected
    // unless the default name is chosen.
    static void ApplyNamedSet(gmOptionWidget& source);
    // The LED row's after-apply: the lighting follows the row's value.
    static void ApplyLedLighting(gmOptionWidget& source);
    // The choices a player has newly gained go into the waiting rows.
    void RecvNotice_10000169() override { ProcessPendingEntries(); }
    PendingEntryList& GetPendingEntries() { return m_pending; }

    void OnPropertyAdded(void*, const PropertyValue& value) override { OnProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnProperty(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

private:
    void OnProperty(const PropertyValue& value);

    PendingEntryList m_pending;
    std::vector<gmOptionDropDown*> m_waiting;
    bool m_watchingPlayer = false;
};

// Whether a comes before b in the drop-downs' text order (case-insensitive).
bool OptionTextLess(const StringInfo& a, const StringInfo& b);
