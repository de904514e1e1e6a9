// EntityRecordSlot (0x1000011B): the game record one numbered slot of a world entity holds, shown
// in a PlayerRecordRow with a name label beside it. A record row dropped on it is offered to the
// slot: the scripts check it and either a reason is reported or, after the player confirms, the
// record goes in. Slot notices about its entity and slot index update it. The confirmation acts
// on the record offered when it was asked. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PlayerRecordRow;
class UIElement_Text;

class EntityRecordSlot : public UIElement, public ECM_Client, public ECM_Game52 {
public:
    static constexpr std::uint32_t kClassId = 0x1000011B;
    static constexpr PropertyID kSettings = 0x100020AD, kSlotMask = 0x1000208A, kSlotIndex = 0x100020BE;
    static constexpr PropertyID kBinding = 0x100020AE, kRowMember = 0x100020B0, kNameMember = 0x10002494;
    static constexpr PropertyID kDraggedRecord = 0x100020A8, kAnswerYes = 0x5A5;
    static constexpr std::uint32_t kConfirmToken = 0x03767003, kTexts = 0x10000074;
    static constexpr StateID kSlotState = 6;

    EntityRecordSlot(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityRecordSlot() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    bool HasTooltip() const override { return m_tooltip; }

    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_100002AC(std::uint64_t entity, std::int32_t record, std::int32_t slot) override;
    void RecvNotice_100002AB(std::uint64_t entity, std::int32_t, std::int32_t slot) override;

    void SetEntity(InstanceID entity);
    void ShowRecord(DID record, std::int32_t count, bool keepCountLabel);
    DID GetRecord() const;
    static bool AcceptsRecordDrop(const void* dragged, const UIElement& target);
    void OfferDroppedRecord();
    void ConfirmDrop(bool confirmed);

    PlayerRecordRow* GetRow() const;
    UIElement_Text* GetNameLabel() const;
    InstanceID GetEntity() const { return m_entity; }
    std::int32_t GetSlotIndex() const { return m_slotIndex; }
    std::uint32_t GetSlotMask() const { return m_slotMask; }
    DID GetOfferedRecord() const { return m_offered; }
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }

private:
    bool m_tooltip = true;
    bool m_settingsApplied = false;
    // The children, by id; looked up when used (the layout may replace them).
    UIElementID m_rowId = 0, m_nameId = 0;
    InstanceID m_entity = kInvalidEntityInstanceID;
    std::uint32_t m_slotMask = 0;
    std::int32_t m_slotIndex = 0;
    DID m_offered = InvalidDID;
    std::uint32_t m_pendingDialog = 0;
};
