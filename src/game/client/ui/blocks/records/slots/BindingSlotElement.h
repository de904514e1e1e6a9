// BindingSlotElement (0x10000092): a slot of a gameplay panel that binds one game entry. It is
// described by a five-part key from its layout; elements dragged onto it that carry an entry's
// data id (0x10000A6B) of the slot's key type (and filter) bind or unbind that entry through the
// game scripts, which also tell the slot the state it shows. While the family-14 lock notice
// holds, drops are refused and a selection waits as the pending binding, sent once the unlock
// notice comes. The bound entry is an info-block slot (0x1000004F) named by the layout. Two
// classes change the scripts a binding goes through (StatTreeBindingSlotElement,
// PlayerStateBindingSlotElement). Without a local player no script is called. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"

class InfoBlockSlotElement;
class WorldEntity;

// What an entry update tells a slot: the entry, the visual state of the slot, the index of the
// state list's state, and the range of linked elements that show the entry.
struct BindingEntryUpdate {
    DID id = InvalidDID;
    StateID state = 0;
    std::int32_t index = 0;
    std::int32_t count = 0;
    std::int32_t first = 0;
};

// The key and the two indices of a key notice.
struct BindingKeyTriple {
    std::uint32_t keyType = 0;
    std::int32_t indexA = 0, indexB = 0;
};

class BindingSlotElement : public UIElement, public ECM_Game14, public PropertyObserver, public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x10000092;
    static constexpr std::uint32_t kEntryClass = 0x1000004F, kLinkClass = 0x10000187;
    static constexpr PropertyID kSlotKey = 0x100004F9, kKeyType = 0x10000B43, kFilter = 0x10004C9B;
    static constexpr PropertyID kIndexA = 0x10000994, kIndexB = 0x10000061, kAlternate = 0x10002505;
    static constexpr PropertyID kBoundEntry = 0x1000089F, kStateList = 0x10002744, kStateIds = 0x10002739;
    static constexpr PropertyID kLinkChild = 0x100039CF, kLinkedElements = 0x10002743;
    static constexpr PropertyID kAcceptsDrops = 0x51D, kDragId = 0x10000A6B, kDragEnabled = 0x100012AD;
    static constexpr PropertyID kOpensLink = 0x100039D7, kLinkMarker = 0x10002C24;
    static constexpr PropertyID kRangeId = 0x10000421, kRangeOffset = 0x10000E05;
    static constexpr PropertyID kPlayerAction = 0x10001011, kPlayerSlotsA = 0x100039C3, kPlayerSlotsB = 0x10003AAC;
    static constexpr std::uint32_t kClickMessage = 0x1E, kLinkClick = 0x56;
    static constexpr std::uint32_t kPendingUpdate = 7, kBindSoundKey = 118;
    static constexpr StateID kInactiveState = 0x1000021F, kActiveState = 6;
    static constexpr std::uint32_t kTextTable = 0x10000012, kSlotToken = 0x0B7F2000, kNameVariable = 122207365;
    static constexpr std::uint32_t kKeyTypeNames = 0x1000003C, kFilterNames = 0x100000BF;
    static constexpr std::uint32_t kFlaggedToken5 = 188111212, kFlaggedToken2 = 253546380;

    BindingSlotElement(LayoutDesc* layout, const ElementDesc& desc);
    ~BindingSlotElement() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void UpdateChildren() override;
    bool ComputeMouseEnabled() const override { return m_shown; }

    virtual void Assign(DID id);
    virtual void Unassign(DID id);
    virtual void SubscribeToPlayer();

    // The key from a slot key record (a property collection); members it lacks stay.
    void ReadSlotKey(const PropertyCollection& record);
    void Rebuild();
    // The slot's block from the scripts, shown on the slot.
    void Refresh();
    virtual void Select(DID id);
    void CommitChange();
    virtual void EntryUpdate(const BindingEntryUpdate& update);
    void ApplyInfoBlock(const InfoBlockRecord& record);
    void ShowRange(const BindingEntryUpdate& update);
    void Activate();
    void Deactivate();
    void SetDragEnabled(bool on);
    void ResetFromBlock();
    // A slot grid takes the slot in: every subscription and listener dropped (the bound entry's
    // too), hidden, not shown, its block counted as applied.
    void ResetForGrid();
    void UpdateText();
    void RefreshState();
    // The key notices of the family (operations 9 and 13): a matching key commits, or clears,
    // the bound entry; any other key refreshes the state.
    void OnKeyNotice(const BindingKeyTriple& triple, StateID state);
    void OnKeyClearNotice(const BindingKeyTriple& triple);
    // Whether a key notice's key is the slot's (an alternate slot takes none as its own).
    bool MatchesKey(const BindingKeyTriple& triple) const;
    // Operation 8 and 12: a notice about one entry.
    void OnEntryNotice(DID id);

    const BindingSlotKey& GetSlotKey() const { return m_key; }
    BindingSlotKey MakeSlotKey() const { return m_key; }
    std::uint32_t GetFilter() const { return m_key.filter; }
    DID GetBoundId() const;
    InfoBlockSlotElement* GetBoundEntry() const { return m_boundEntry; }
    bool IsLocked() const { return m_locked != 0; }
    bool IsActive() const { return m_active; }
    bool IsShown() const { return m_shown; }
    bool IsBlockApplied() const { return m_blockApplied; }
    bool GetPlayerFlag() const { return m_playerFlag; }
    DID GetPendingId() const { return m_pendingId; }
    DID GetOverrideId() const { return m_overrideId; }
    DID GetLastId() const { return m_lastId; }
    std::uint32_t GetScriptWord() const { return m_scriptWord; }
    UIElement* GetLinkChild() const { return m_linkChild; }
    const std::vector<StateID>& GetStateIds() const { return m_stateIds; }
    const std::vector<UIElement*>& GetLinkedElements() const { return m_linked; }

    void RecvNotice_100002E5() override;
    void RecvNotice_100001EF(Entity* source, NoticeObject* record) override;
    void RecvNotice_100002E6() override;
    void RecvNotice_10000196() override;
    void RecvNotice_100002C0(Entity* source, std::int32_t id, bool on) override;
    void RecvNotice_1000009D(Entity* source, NoticeObject* a, NoticeObject* b) override;
    void RecvNotice_10000207() override;
    void RecvNotice_10000215(NoticeFiveFieldRecord record, bool on) override;
    void RecvNotice_10000135(Entity* source, NoticeObject* id) override;
    void RecvNotice_1000019C(Entity* source, NoticeObject* a, NoticeObject* b) override;
    void RecvNotice_1000020B(Entity* source, NoticeObject* record) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

protected:
    // A notice whose record is a script payload of no stated type: the slot asks the scripts.
    virtual void OnEntryRecordNotice();
    virtual void OnPlayerProperty(const PropertyValue& value);
    // The drop of an element that carries an entry; the message result.
    int HandleDrop(const UIElement* dragged, bool flagged, UIElementID target);
    void ResetOverride();
    void PlayBindSound();
    WorldEntity* Player() const;
    void SetOverrideId(DID id) { m_overrideId = id; }
    bool IsAlternate() const { return m_key.alternate; }
    void ShowLink(std::uint32_t value);

private:
    bool IsBoundValid() const;

    InfoBlockSlotElement* m_boundEntry = nullptr;
    bool m_shown = true;
    bool m_active = false;
    bool m_blockApplied = false;
    std::uint32_t m_scriptWord = 0;
    BindingSlotKey m_key;
    DID m_lastId = InvalidDID;
    DID m_overrideId = InvalidDID;
    bool m_playerFlag = false;
    // A byte, as the slot interfaces' shared pending mark sets it.
    std::uint8_t m_locked = 0;
    UIElement* m_stateList = nullptr;
    std::vector<StateID> m_stateIds;
    std::vector<UIElement*> m_linked;
    DID m_pendingId = InvalidDID;
    BindingSlotKey m_pendingKey;
    UIElement* m_linkChild = nullptr;
    InstanceID m_playerId = kInvalidEntityInstanceID;
    // What the last logged block showed, so a refresh that changes nothing writes no line.
    bool m_logged = false, m_loggedShown = false;
    DID m_loggedId = InvalidDID;
};
