// ModeButtonsPanel (0x1000007B): three buttons, each starting one mode through game script
// 0x01190001 (kind 4: 0x10000195, kind 5: 0x10000196, kind 7: 0x10000197), disabled until the
// game's kind notices make their kinds available; its record view (0x10000193) shows the record
// script 0x01770005 names. Other kinds are ignored; without its record view the buttons stay as
// the layout made them. The game's kind notices 0x10000078 (available) and 0x1000018C
// (unavailable) and 0x1000018D (kinds available: the keys of its first map) are heard from
// construction on. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ModeButtonsPanel : public UIElement_Type14, public ECM_Session, public ECM_Physics, public ECM_Game74 {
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
    void RecvNotice_10000078(std::uint64_t entity, std::int32_t kind, std::uint64_t, NoticeObject*) override;
    void RecvNotice_1000018C(std::uint64_t entity, std::int32_t kind) override;
    void RecvNotice_1000018D(std::uint64_t entity, NoticeRecord* kinds, NoticeRecord* texts) override;

    void OnKindAvailable(std::uint32_t kind);
    void OnKindUnavailable(std::uint32_t kind);
    void OnKindsAvailable(const std::vector<std::uint32_t>& kinds);

    // The button of the kind (0 for any other kind).
    static UIElementID ButtonOfKind(std::uint32_t kind);
};
