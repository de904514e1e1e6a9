// StatCountText (0x100000AD): a count the game scripts give for the layout's id; it marks itself
// and the element 0x100011B1 names as that stat's tooltip source. A notice for another id changes
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class StatCountText : public UIElement_Text, public ECM_Session, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x100000AD;
    static constexpr PropertyID kStatId = 0x10000B4A;
    static constexpr PropertyID kMirror = 0x100011B1;
    static constexpr PropertyID kSourceInstance = 0x10000C2A, kSourceStat = 0x100062DD;
    static constexpr std::uint32_t kTable = 0x10000005, kTextToken = 0x02C173B4;
    static constexpr std::uint32_t kValueVariable = 0x005A6195;
    static constexpr std::uint32_t kMarkedBit = 0x40;

    StatCountText(LayoutDesc* layout, const ElementDesc& desc);

    // Built once the player is there (a window opened in the world), the session's notice it
    // waits for has gone by: it takes the player up when its children are made.
    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000055(Entity* source, std::int32_t statId) override;

    void Refresh();
    void MarkTooltipSource(UIElement* element) const;
    std::int32_t GetStatId() const { return m_statId; }

private:
    std::int32_t m_statId = 0;
    InstanceID m_hearing = 0;
};
