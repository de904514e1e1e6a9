// RecordSummaryView (0x1000015E): a compact view of the record in DataID property 0x10000D18:
// its title, the kind and flag icons, the reward columns, a countdown and a state icon.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DBAccess.h"

class CountdownTextElement;
class RecordViewServices;

class RecordSummaryView : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000015E;
    // The column ids are walked from first to last inclusive, five in all, so the range must stay
    // contiguous.
    static constexpr UIElementID kTitle = 0x10000336, kKind3Icon = 0x10000948, kSharedIcon = 0x10000949,
                                 kRepeatIcon = 0x1000094B, kKind1Icon = 0x1000094C, kFlagIcon = 0x1000094D,
                                 kCountMarker = 0x1000094E, kRewardMarker = 0x100017CF, kCountdown = 0x1000094F,
                                 kStateIcon = 0x10000947, kFirstColumn = 0x10001311, kLastColumn = 0x10001315;

    RecordSummaryView(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~RecordSummaryView() override = default;
    UIElement* IsA(std::uint32_t classNumber) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;

    // Can be called directly as well as through the record property; it stores no record id, so a
    // refresh needs the id passed again.
    void Show(DID record);
    const std::vector<UIElement*>& GetColumns() const { return m_columns; }
    // The object is borrowed, so it must outlive its use here; null returns the view to the shared
    // services.
    void SetServicesForTest(RecordViewServices* services) { m_services = services; }

private:
    RecordViewServices& Services();

    // These element pointers are looked up by UpdateChildren and not owned; one is null when the
    // layout lacks that element.
    UIElement* m_title = nullptr;
    UIElement* m_kind3 = nullptr;
    UIElement* m_shared = nullptr;
    UIElement* m_repeat = nullptr;
    UIElement* m_kind1 = nullptr;
    UIElement* m_flag = nullptr;
    UIElement* m_countMarker = nullptr;
    UIElement* m_rewardMarker = nullptr;
    // Holds the columns found, in id order, and is rebuilt on each UpdateChildren.
    std::vector<UIElement*> m_columns;
    CountdownTextElement* m_countdown = nullptr;
    UIElement* m_stateIcon = nullptr;
    RecordViewServices* m_services = nullptr;
};
