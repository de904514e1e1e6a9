// ProgressMeterPanel (0x100000E0): one progress record of a progress list: a meter (child
// 0x1000112D, class 17) filled through the record's step window, the record's current step name
// (child 0x1000114F) and a linked query element (0x10002359, class 0x10000087) bound to the
// record's id. Choosing the record by its index fetches it from the scripts; the count notices
// for that index refresh the fill, or the window and the name. It follows the local player (at
// once, or once the player is created). Missing children are skipped. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/panels/PanelProgressWindow.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

class ProgressMeterPanel : public UIElement_Type14, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000E0;
    static constexpr UIElementID kMeter = 0x1000112D, kLinked = 0x10002359;
    static constexpr std::uint32_t kLinkedClass = 0x10000087;
    // The linked query element is bound by DataID.
    static constexpr PropertyID kLinkedId = 0x10000421;
    static constexpr PropertyID kMeterTooltip = 1537;
    static constexpr std::uint32_t kTooltipTable = 0x10000065, kCountToken = 0x0F899CB0, kEmptyToken = 0x0C939CE0;
    static constexpr std::uint32_t kCurrentVariable = 0x08A76A74, kMaximumVariable = 0x00005168;
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

    ProgressMeterPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ProgressMeterPanel() override;

    void UpdateChildren() override;
    void SelectRecord(std::uint32_t index);
    // The count notices: the first refreshes the fill, the second the window and the step name;
    // both only for the chosen index.
    void OnCountFraction(std::uint32_t count);
    void OnCountStep(std::uint32_t count);
    void SetMeterTooltip(std::int32_t current, std::int32_t maximum, std::int32_t third, std::int32_t fourth);

    std::int32_t CurrentStep() const { return m_record.currentStep; }
    std::uint32_t GetIndex() const { return m_index; }
    std::uint32_t GetRecordId() const { return m_id; }
    const ProgressRecordInfo& GetRecord() const { return m_record; }
    UIElement* GetMeter() const { return m_meter; }
    const PanelProgressWindow& GetWindow() const { return m_window; }

    void RecvNotice_LoginFinished() override;

private:
    void WatchPlayer();
    void RefreshFraction();
    void RefreshWindow();

    UIElement* m_meter = nullptr;
    UIElement* m_linked = nullptr;
    ProgressRecordInfo m_record;
    PanelProgressWindow m_window;
    std::uint32_t m_index = kNoIndex;
    std::uint32_t m_id = 0;
};
