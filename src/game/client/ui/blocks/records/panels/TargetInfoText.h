// TargetInfoText (0x1000005B): a button text that shows one record (a DataID of data type 69)
// through six children named by the members of its property 0x10000E9B: an icon (0x10000014),
// four texts (0x10001165 the cost, 0x10001240 the level above 1, 0x100000E8 and 0x10000BBB the
// record's two texts) and a marker (0x1000399F). A record that does not load, or has no icon,
// leaves the rest as it was. It offers a tooltip while a record is bound. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"

class UIElement_Text;

class TargetInfoText : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x1000005B;
    static constexpr PropertyID kBinding = 0x10000E9B, kIconMember = 0x10000014, kCostMember = 0x10001165,
                                kLevelMember = 0x10001240, kNameMember = 0x100000E8, kDetailMember = 0x10000BBB,
                                kMarkerMember = 0x1000399F;
    static constexpr PropertyID kRecordIcon = 0x10000944, kRecordCost = 0x10000EAF, kRecordLevel = 0x1000107E,
                                kRecordFlag = 0x10003A94, kRecordName = 0x10000763, kRecordDetail = 0x10001172;
    static constexpr PropertyID kShownText = 0x10003B32, kShownRecord = 0x10000421;
    static constexpr std::uint32_t kCostTable = 0x1000002D, kCostToken = 0x018D8904, kCostVariable = 0x00048484;
    static constexpr std::uint32_t kLevelTable = 0x10000065, kLevelToken = 0x06DB53D4, kLevelVariable = 0x0050AA9C;
    static constexpr std::uint32_t kIconDrawMode = 4, kShownFlag = 0x2000000;

    TargetInfoText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~TargetInfoText() override;

    void ApplyProperty(const PropertyValue& value) override;
    void ShowRecord(DID record);
    void Refresh() { ShowRecord(m_boundId); }
    void GetBoundId(DID& out) const { out = m_boundId; }
    void ShowMarker(bool shown);
    bool WantsTooltip() const { return m_boundId != InvalidDID; }

    std::int32_t GetCost() const { return m_cost; }
    std::int32_t GetLevel() const { return m_level; }
    bool GetFlag() const { return m_flag; }

private:
    DID m_boundId = InvalidDID;
    UIElement* m_icon = nullptr;
    UIElement_Text* m_costText = nullptr;
    UIElement_Text* m_levelText = nullptr;
    UIElement_Text* m_nameText = nullptr;
    UIElement_Text* m_detailText = nullptr;
    UIElement* m_marker = nullptr;
    std::int32_t m_cost = 0;
    std::int32_t m_level = 1;
    bool m_flag = true;
};
