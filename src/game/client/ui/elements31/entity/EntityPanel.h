// EntityPanel (0x10000112): the window about one world entity the local player works with. It
// binds its lists and frames, hands its kind to its record panel as that panel's context, shows
// the page its kind selects, switches between the no-entity and the entity frame, and acts on the
// selected entry after the player confirms. The panel acts only on the entry it asked about: when
// the answer arrives and the entity or the current entry changed meanwhile (a notice refilled the
// list), the answer is dropped. Children are looked up when used: the layout may replace them.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class PlayerRecordPanel;
class UIElement_ListBox;

class EntityPanel : public UIElement, public ECM_Client, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000112;
    static constexpr UIElementID kEntriesListId = 0x1000169E, kItemsListId = 0x10001906,
                                 kEntityFrameId = 0x10001904, kNoEntityFrameId = 0x10001905,
                                 kRecordPanelId = 0x1000192D, kActButtonId = 0x1000191F;
    static constexpr PropertyID kKindProperty = 0x1000236C, kKindPages = 0x10002BB4, kPageKind = 0x10002BA5,
                                kPageElement = 0x10002BB2, kAvailablePoints = 0x10001D9D,
                                kPlayerLocked = 0x10002AB8, kRowBlocked = 0x100025B1, kRowCost = 0x1000241C,
                                kRowEntry = 0x100026C6, kRowSpecial = 0x100031A6, kRowOther = 0x10001F98,
                                kAnswerYes = 0x5A5;
    static constexpr std::uint32_t kConfirmToken = 0x0663B1BC, kTexts = 0x10000074;

    EntityPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityPanel() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    void RecvNotice_00000015(std::uint32_t request, std::uint32_t confirmed) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;

    void BindChildren();
    void ShowKindPages();
    void SetEntity(InstanceID id);
    void ShowNoEntity();
    void EnterEntityMode();
    bool CanAct(UIElement* row) const;
    void AskActOnEntry();
    void ActOnEntry(bool confirmed);

    UIElement_ListBox* GetEntriesList() const;
    UIElement_ListBox* GetItemsList() const;
    PlayerRecordPanel* GetRecordPanel() const;
    UIElement* GetCurrentEntry() const;
    InstanceID GetEntity() const { return m_entity; }
    InstanceID GetPendingEntity() const { return m_pendingEntity; }
    std::int32_t GetKind() const { return m_kind; }
    bool IsBound() const { return m_bound; }
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }

private:
    // What identifies an entry row to act on: its entry id and its special flags.
    struct EntryKey {
        DID entry = InvalidDID;
        bool special = false, other = false;
        bool operator==(const EntryKey&) const = default;
    };
    static EntryKey KeyOf(const UIElement* row);
    void StopWatchingEntity();

    InstanceID m_entity = kInvalidEntityInstanceID;
    InstanceID m_pendingEntity = kInvalidEntityInstanceID;
    std::int32_t m_kind = 0;
    bool m_bound = false;
    DID m_selectedEntry = InvalidDID;
    std::uint32_t m_pendingDialog = 0;
    // What the pending dialog asks about.
    InstanceID m_askedEntity = kInvalidEntityInstanceID;
    EntryKey m_askedEntry;
};
