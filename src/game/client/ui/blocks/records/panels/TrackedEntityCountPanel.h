// TrackedEntityCountPanel (0x1000023A): follows one entity by its first id: a target notice
// (0x100001B9, 0x10000184, 0x100000AF) for the client's current target refreshes its script-gated count child while the panel is on screen;
// a value notice (0x100003C2) for the mapped DataID (DID map 0x10000193, index 10, looked up once) shows the
// number in the text 0x10003FAF of its child 0x1000403F while both are on screen. It follows the
// local player (at once, or once the player is created). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class TrackedEntityCountPanel : public UIElement_Type14, public ECM_Session, public ECM_Physics, public ECM_Game04,
                                public ECM_Game08 {
public:
    static constexpr std::uint32_t kClassId = 0x1000023A;
    static constexpr std::uint32_t kValueMap = 0x10000193, kValueIndex = 10;
    static constexpr UIElementID kValueChild = 0x1000403F, kValueText = 0x10003FAF;

    TrackedEntityCountPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~TrackedEntityCountPanel() override;

    // The three target notices share one rule.
    void OnTargetNotice(std::uint64_t id);
    void OnValueNotice(DID value, std::int32_t number);

    void SetIds(std::uint32_t first, std::uint32_t second, std::uint32_t third);
    std::uint32_t GetFirstId() const { return m_ids[0]; }
    void RecvNotice_LoginFinished() override;
    // The three target notices and the value notice, as the game notices bring them.
    void RecvNotice_100001B9(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t id, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t id, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override;
    void RecvNotice_100003C2(std::int32_t value, std::int32_t number, std::int32_t) override;

    // The mapped DataID the value notices are compared with (looked up once for the program).
    static DID ValueDataId();
    static void ResetValueDataIdForTests();

private:
    std::uint32_t m_ids[3] = {InvalidDID, InvalidDID, InvalidDID};
};
