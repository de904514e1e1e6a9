// ModeButtonsPanel (0x1000007B): three buttons, each starting one mode through game script
// 0x01190001 (kind 4: 0x10000195, kind 5: 0x10000196, kind 7: 0x10000197), disabled until the
// game's kind notices make their kinds available; its record view (0x10000193) shows the record
// script 0x01770005 names. Other kinds are ignored; without its record view the buttons stay as
// the layout made them. The kind notices arrive through OnKindAvailable, OnKindUnavailable and
// OnKindsAvailable. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class ModeButtonsPanel : public UIElement_Type14, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x1000007B;
    static constexpr UIElementID kRecordView = 0x10000193;
    static constexpr std::uint32_t kActivateMessage = 53;

    ModeButtonsPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ModeButtonsPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void OnKindAvailable(std::uint32_t kind);
    void OnKindUnavailable(std::uint32_t kind);
    void OnKindsAvailable(const std::vector<std::uint32_t>& kinds);

    // The button of the kind (0 for any other kind).
    static UIElementID ButtonOfKind(std::uint32_t kind);
};
