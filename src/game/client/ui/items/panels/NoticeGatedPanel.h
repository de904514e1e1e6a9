// NoticeGatedPanel (0x1000014F): a panel whose gated child (0x10001CD6) shows with it only once a
// notice has set the panel's flag; it also keeps the InstanceID the notice named. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"

class NoticeGatedPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000014F;
    static constexpr UIElementID kGatedChild = 0x10001CD6, kListChild = 0x10001CD5;

    NoticeGatedPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;
    void SetVisible(bool visible) override;

    void SetNoticeFlag(bool on) { m_flag = on; }
    bool GetNoticeFlag() const { return m_flag; }
    void SetInstanceId(InstanceID id) { m_instanceId = id; }
    InstanceID GetInstanceId() const { return m_instanceId; }

private:
    UIElement* m_gated = nullptr;
    UIElement* m_list = nullptr;
    bool m_flag = false;
    InstanceID m_instanceId = kInvalidEntityInstanceID;
};
