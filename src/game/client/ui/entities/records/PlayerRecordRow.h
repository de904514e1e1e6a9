// PlayerRecordRow (0x1000011A): one game record with its icon, name, tier text and a count. It is
// the row of the player record list, the holder inside the entity record slot, and is filled
// directly by other windows. The row publishes its record as DataID property 0x100020A8 (and
// 0x10000421 for the tooltip); its children are bound by property 0x100020AA and every use
// tests them for null. ComparePlayerRecordRows orders rows: higher tier first, then names by
// 16-bit code unit. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class TooltipTextLabelVariant;
class UIElement_Text;

class PlayerRecordRow : public UIElement_Button, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x1000011A;
    static constexpr PropertyID kRecordProperty = 0x100020A8;
    static constexpr PropertyID kChildBinding = 0x100020AA;
    static constexpr PropertyID kTooltipData = 0x10000421;
    static constexpr PropertyID kShownFlag = 1607, kSelectedFlag = 760;
    static constexpr PropertyID kIconFrame = 0x100020A9, kNameLabel = 0x100020AB, kTierLabel = 0x10002737;
    static constexpr UIElementID kIconId = 0x10001845, kCountId = 0x10001846;
    static constexpr std::uint32_t kTierEnum = 0x100000AB;

    PlayerRecordRow(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerRecordRow() override;

    void ApplyProperty(const PropertyValue& value) override;
    // A row with a record shows the record's tooltip, from a point on its icon when it has one.
    bool HasTooltip() const override { return m_record != InvalidDID; }
    void GetTooltipAnchor(UITooltipAnchor& anchor) const override;
    void RecvNotice_LoginFinished() override;

    void SetRecord(DID record, std::int32_t count, bool keepCountLabel);
    void Clear();
    void UpdateCountLabel();
    DID GetRecordId() const { return m_record; }
    std::int32_t GetCount() const { return m_count; }

private:
    void BindChildren(const PropertyValue& binding);
    void ClearFlags();

    DID m_record = InvalidDID;
    TooltipTextLabelVariant* m_icon = nullptr;
    UIElement_Text* m_countLabel = nullptr;
    UIElement_Text* m_nameLabel = nullptr;
    UIElement_Text* m_tierLabel = nullptr;
    std::int32_t m_count = 0;
};

// True when row a sorts before row b; both are PlayerRecordRows (anything else never sorts first).
bool ComparePlayerRecordRows(const UIElement* a, const UIElement* b);
