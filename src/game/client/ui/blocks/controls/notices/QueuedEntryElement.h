// QueuedEntryElement (0x10000073): a short queue of entries (an entity's InstanceID and a
// DataID) shown in a row of slot elements, the local player's own entries marked. Each new
// entry plays a rising sound (1.0, 1.1, 1.2, ...); the game scripts summarise the queue into an
// icon and a text and, for the player's chosen DataID (0x10001C6F), give a detail label and a
// list of detail slots shown for 7 s. The element shows itself only while the player's state
// (0x10000DCC) is 2 or 7 and the scripts say the queue applies; leaving those states clears the
// queue. The queue's three notices come from the local player: reset from a list (0x10000168),
// add (0x1000020A) and remove (0x1000011E). Which slots show follows the player's query of the
// listed entries (one slot per entry, from the first), asked again when the player's records
// change (0x1000005A, 0x10000212, 0x10000072) or the player's list notice 0x100001B3 arrives.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;
class WorldEntity;

// What the element asks of the game scripts and the game clock. The program's answers go
// through the script calls; tests install another (null restores the program's).
class QueuedEntryServices {
public:
    virtual ~QueuedEntryServices() = default;
    // Whether the queue applies to the player now; false shows nothing.
    virtual bool QueueApplies(WorldEntity* player) = 0;
    // The summary of the entries' DataIDs (queue order) for the summary count: its text and icon.
    virtual bool Summarize(const std::vector<DID>& ids, std::uint32_t count, StringInfo& text, DID& icon) = 0;
    // The detail label of a DataID; false for none.
    virtual bool DetailLabel(DID id, StringInfo& text) = 0;
    // The detail DataIDs of a DataID, in slot order.
    virtual bool DetailIds(DID id, std::vector<DID>& ids) = 0;
    // The game time in seconds.
    virtual double GameSeconds() = 0;
};
void SetQueuedEntryServices(QueuedEntryServices* services);
QueuedEntryServices& GetQueuedEntryServices();
// The program's answers through the script calls (the default).
QueuedEntryServices& GetScriptQueuedEntryServices();

class QueuedEntryElement : public UIElement,
                           public ECM_Game12,
                           public ECM_Game03,
                           public ECM_Game33,
                           public PropertyObserver,
                           public ECM_Physics,
                           public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x10000073;
    static constexpr PropertyID kChildren = 0x10000A6C;
    static constexpr PropertyID kTextChild = 0x100012AE, kDetailLabel = 0x10001C7D, kIcon = 0x100013B5;
    static constexpr PropertyID kSummaryCount = 0x100005E7, kSlots = 0x10000D0B, kDetailSlots = 0x10001C7B;
    static constexpr PropertyID kSlotDataId = 0x10000319;
    static constexpr PropertyID kPlayerState = 0x10000DCC, kChosenId = 0x10001C6F;
    static constexpr std::uint32_t kSlotClass = 0x1000002D, kSoundKey = 2, kServiceKind = 7, kIconDrawMode = 4;
    static constexpr StateID kOwnEntryState = 0x10000163;
    static constexpr double kDetailSeconds = 7.0;

    struct Entry {
        InstanceID id = kInvalidEntityInstanceID;
        DID data = InvalidDID;
    };

    QueuedEntryElement(LayoutDesc* layout, const ElementDesc& desc);
    ~QueuedEntryElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    void UpdateChildren() override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value, false); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(value, false);
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnPlayerProperty(value, true); }

    // The queue's notices from the player. A reset hands over the entries as a list of
    // QueuedEntryElement::Entry records; a null list empties the queue.
    void RecvNotice_10000168(Entity* source, NoticeObject* list) override;
    void RecvNotice_1000020A(Entity* source, std::uint64_t id, std::int32_t data) override;
    void RecvNotice_1000011E(Entity* source, std::uint64_t id) override;
    void RecvNotice_100001B3(Entity* source, NoticeObject*) override { ShowQueriedSlots(source); }
    void RecvNotice_1000005A(Entity* source, std::uint64_t) override { ShowQueriedSlots(source); }
    void RecvNotice_10000212(Entity* source, std::uint64_t, NoticeObject*) override { ShowQueriedSlots(source); }
    void RecvNotice_10000072(Entity* source, NoticeObject*) override { ShowQueriedSlots(source); }

    void OnEntryAdded(InstanceID id, DID data);
    void OnEntryRemoved(InstanceID id);
    void OnEntriesReset(const std::vector<Entry>& entries);

    // Binds the children the layout names (a bag of UIElementIDs); true when every one resolved.
    bool BindChildren(const PropertyValue& bag);
    bool Refresh();

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    std::uint32_t GetCurrentIndex() const { return m_current; }
    std::uint32_t GetSummaryCount() const { return m_summaryCount; }
    const std::vector<UIElement*>& GetSlots() const { return m_slots; }
    const std::vector<UIElement*>& GetDetailSlots() const { return m_detailSlots; }
    UIElement* GetIcon() const { return m_icon; }
    UIElement_Text* GetText() const { return m_text; }
    UIElement_Text* GetDetailLabel() const { return m_detailLabel; }
    bool IsServiced() const { return m_serviced; }

private:
    static bool IsActiveState(std::uint32_t state) { return state == 2 || state == 7; }
    bool Active() const { return IsActiveState(m_playerState); }
    void Attach(WorldEntity* player);
    void ShowQueriedSlots(Entity* source);
    void ShowEntries(std::uint32_t from);
    void UpdateSummary();
    void UpdateDetails(bool forceHidden);
    void OnPlayerProperty(const PropertyValue& value, bool removed);
    void Service(bool on);
    void ClearQueue();

    UIElement* m_icon = nullptr;
    std::uint32_t m_summaryCount = 1;
    UIElement_Text* m_text = nullptr;
    std::vector<UIElement*> m_slots;
    std::vector<UIElement*> m_detailSlots;
    UIElement_Text* m_detailLabel = nullptr;
    double m_hideTime = 0.0;
    std::vector<Entry> m_entries;
    std::uint32_t m_current = 0;
    std::uint32_t m_playerState = 0;
    WorldEntity* m_player = nullptr;
    bool m_serviced = false;
    // How many of the player's record notices asked for the queried slots (the log counts them).
    std::uint32_t m_slotQueries = 0;
};
