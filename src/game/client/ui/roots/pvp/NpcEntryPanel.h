// NpcEntryPanel: the window listing what the player can acquire from a game object for points.
// Game notice 0x10000060 names the object and opens the window with the object's entries (the
// scripts give them); each entry is a record text element (class 0x1000005B) whose cost is
// compared with the player's points (0x10001011) and whose level with the player's count. The
// acquire button is enabled or disabled with its reason as the tooltip; an acquisition stays
// pending until notice 0x100001E8 answers it. Main thread only.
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

class UIElement;
class UIElement_ListBox;
class UIElement_TreeView;
class WorldEntity;

// The game scripts the panel asks; the default calls them, tests install their own.
class NpcEntryScripts {
public:
    virtual ~NpcEntryScripts() = default;
    virtual bool ExtraCheckFails();                                    // 0x018500CD
    virtual bool PlayerAllows(const WorldEntity* player);              // 0x07B90011
    virtual bool Acquire(InstanceID source, std::int32_t entry);       // 0x011A0001
    virtual std::vector<std::uint32_t> Entries(InstanceID source);     // 0x011A0002, the records' ids
    virtual void LoggedOn();                                           // 0x07870002
    virtual std::int32_t Count();                                      // 0x09E7000C
    virtual void Declined(std::int32_t entry);                         // 0x09E8000D

    static NpcEntryScripts& Get();
    // Null restores the default.
    static void Set(NpcEntryScripts* scripts);
};

class NpcEntryPanel final : public UIMessageHandler,
                            public ECM_Session,
                            public ECM_Game01,
                            public ECM_Game06,
                            public ECM_Game75,
                            public ECM_Game15,
                            public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000016;
    static constexpr UIElementID kWindow = 0x10000513, kList = 0x10000EFE, kAcquireButton = 0x1000051C,
                                 kCostText = 0x1000236A, kClose = 0x10000518, kEntry = 0x10000EFF,
                                 kModeOn = 0x10000F01, kModeOff = 0x10000F02;
    static constexpr std::uint32_t kEntryClass = 0x1000005B, kListClass = 10, kButtonClass = 9;
    static constexpr PropertyID kPoints = 0x10001011, kDeclinedValue = 0x10003893, kOrderKey = 0x100015DD;
    // The list's two orders: its top rows by the entries' order key, the rows below them by
    // requirement.
    static constexpr std::uint32_t kKeyOrderLevel = 1, kRequirementOrderLevel = 2;
    static constexpr std::uint32_t kReasonTable = 0x1000005C, kReasonDefault = 0xAD3744,
                                   kReasonPoints = 0xF14A317, kReasonExtra = 0x123C660,
                                   kReasonRefused = 0xFAA14B2, kReasonLevel = 0x6B979A9, kReasonPending = 0xA65BF95;
    static constexpr std::uint32_t kEnabledState = 11, kDisabledState = 18, kAcquiredSoundKey = 28;

    // What an entry asks of the player: a count to reach, a cost in points, and whether the
    // scripts' extra check is skipped.
    struct Entry {
        std::int32_t requirement = 0;
        std::int32_t cost = 0;
        bool noExtraCheck = false;
    };

    // The orders, both ascending; rows that are not entries come after every entry. Negative
    // puts the first row first.
    static int CompareByOrderKey(const UIElement* first, const UIElement* second);
    static int CompareByRequirement(const UIElement* first, const UIElement* second);

    explicit NpcEntryPanel(UIMessageHandlerBase* host);
    ~NpcEntryPanel() override;

    // Null entry: no entry of the class.
    bool CanAcquire(const Entry* entry, StringInfo& reason) const;
    bool MeetsRequirement(const Entry* entry, StringInfo& reason) const;
    // Runs the acquisition of the entry with that id when it meets the requirement and nothing
    // is pending.
    bool TryAcquire(const Entry* entry, std::int32_t id);
    void Acquire();
    void UpdateAcquireButton();
    void RefreshEntries();
    void ReevaluateEntries();
    void Close();

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    bool IsActive() const { return GetShownByte() && !IsSuspended(); }
    bool IsPending() const { return m_pending; }
    InstanceID GetSource() const { return m_source; }
    std::int32_t GetCount() const { return m_count; }
    UIElement* GetWindow() const { return m_window; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t value, std::int32_t source) override;
    void RecvNotice_10000060(std::uint64_t source) override;
    void RecvNotice_100001E8(bool acquired) override;
    // The watch on the object: the player walked out of its reach.
    void RecvNotice_100001A0(std::uint64_t source) override;
    const TriggerClient& GetWatch() const { return m_watch; }
    void OnPropertyAdded(void*, const PropertyValue&) override { PointsChanged(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { PointsChanged(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { PointsChanged(); }

private:
    void PointsChanged();
    static bool EntryOf(UIElement* element, Entry& out, std::int32_t& id);

    UIElement* m_window = nullptr;
    UIElement_ListBox* m_list = nullptr;
    // The same list as the tree it is (class 10): its orders and its mode.
    UIElement_TreeView* m_tree = nullptr;
    UIElement* m_acquireButton = nullptr;
    UIElement* m_costText = nullptr;
    bool m_pending = false;
    InstanceID m_source = kInvalidEntityInstanceID;
    std::int32_t m_count = 0;
    WorldEntity* m_watchedPlayer = nullptr;
    class Watch final : public TriggerClient {};
    Watch m_watch;
};
