// GameElement_PhysicsWatch (0x1000008E): a game list box that hears the two notices of the physics
// watch family (0x10000102, 0x10000082) and holds an ElementPhysicsObserver over itself, so the
// list's event 7 reaches the game scripts at most once a second while the observer reports. The
// observer lives and dies with the list. A row (0x1000009B) grows to its text (0x1000009C).
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/elements/lists/ExpiringListBox.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/watch/ElementPhysicsObserver.h"

class GameElement_PhysicsWatch : public ExpiringListBox, public ECM_Game43 {
public:
    static constexpr std::uint32_t kClassId = 0x1000008E;
    static constexpr std::uint32_t kTextResized = 19;
    static constexpr UIElementID kRow = 0x1000009B, kRowText = 0x1000009C;

    GameElement_PhysicsWatch(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_PhysicsWatch() override;

    // A row's text that grew taller makes its row (and the list's layout) grow with it.
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_10000102(NoticeObject*) override { ++m_notices; }
    void RecvNotice_10000082(NoticeObject*, NoticeObject*) override { ++m_notices; }

    ElementPhysicsObserver& GetObserver() { return m_observer; }
    std::uint32_t GetNoticeCount() const { return m_notices; }

private:
    ElementPhysicsObserver m_observer;
    std::uint32_t m_notices = 0;
};
