// PlayerRecordPanel (0x10000130): a page set whose pages hold PlayerRecordLists, and an action
// button that applies the owner's action (its context value) to the record selected on the
// current page, after the scripts allow it and the player confirms. The panel acts only on the
// record it asked about: when the answer arrives and the current page no longer has that record
// selected (a notice removed or refilled the rows meanwhile), the answer is dropped. One pending
// dialog at a time. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/entities/records/PlayerRecordList.h"

class UIElement_TabControl;

class PlayerRecordPanel : public UIElement_Type14,
                          public ECM_Client,
                          public ECM_Physics,
                          public PlayerRecordContextSource {
public:
    static constexpr std::uint32_t kClassId = 0x10000130;
    static constexpr UIElementID kPageSetId = 0x1000192E, kActionButtonId = 0x10001937;
    static constexpr std::uint32_t kConfirmToken = 0x03767003, kTexts = 0x10000074;

    PlayerRecordPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerRecordPanel() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void OnShownOnScreenChanged(bool shown) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    std::uint32_t GetContextValue() const override { return m_context; }
    void SetContextValue(std::uint32_t value) { m_context = value; }

    UIElement_TabControl* GetPageSet() const;
    UIElement* GetActionButton() const;
    PlayerRecordList* GetCurrentList() const;
    DID GetSelectedRecord() const;
    void UpdateButtonState();
    void SelectRow(UIElement* row);
    void ActOnSelected();
    void ConfirmSelected(bool confirmed);
    std::uint32_t GetPendingDialog() const { return m_pendingDialog; }

private:
    std::uint32_t m_context = 0;
    std::uint32_t m_pendingDialog = 0;
    // The record the pending dialog asks about.
    DID m_askedRecord = InvalidDID;
};
