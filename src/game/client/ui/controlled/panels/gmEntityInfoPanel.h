// gmEntityInfoPanel: a window showing one entity (its display element bound to it) while the
// player stays in range. Its family's second notice opens it for an entity, the first closes
// it; the close button and the close-window notice only hide it, so an entity leaving range
// later still closes it. The alignment line shows unless the player's alignment code is 1.
#pragma once

#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class gmEntityInfoPanel : public ScriptPanelHandler, public ECM_Session, public RoleNoticeListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000002D, kDisplayClass = 0x1000008F;
    static constexpr UIElementID kRoot = 0x100004A8, kCloseButton = 0x100004AC, kAlignment = 0x100004AB,
                                 kDisplay = 0x100004B2;
    static constexpr std::uint32_t kAlignmentTable = 0x10000051, kAlignmentToken = 0x9D9B560;

    explicit gmEntityInfoPanel(UIMessageHandlerBase* host);

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_LoginFinished() override;

    void Open(InstanceID entity);
    // The opening and closing notices.
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override;
    void CloseInfo() { Close("closing notice"); }
    InstanceID GetEntity() const { return m_entity; }
    // The player's alignment code (tests may replace it; null reads the local player's).
    std::int32_t (*alignmentCode)() = nullptr;

protected:
    void OnClose() override;

private:
    void SetAlignmentLine();
    InstanceID m_entity = kInvalidEntityInstanceID;
};
