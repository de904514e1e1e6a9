// GameElement_PhysicsWatch (0x1000008E): a game list box that hears the two notices of the physics
// watch family (0x10000102, 0x10000082) and holds an ElementPhysicsObserver over itself, which
// pulses the game scripts once a second while the player's moves are stalled. The observer lives
// and dies with the list. Each announcement becomes a timed row (mapped layout
// 0x1000005E, row 0x1000009B with its text 0x1000009C and picture 0x1000009D); an announcement
// with the same key as the last row renews that row instead. A row grows to its text.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/lists/ExpiringListBox.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/watch/ElementPhysicsObserver.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

// What an announcement carries: its text and picture, the key that lets a repeat renew its row,
// a sound and a script key into the player's own game scripts (0 for none).
struct AnnouncementRecord {
    StringInfo text;
    DID image = InvalidDID;
    std::uint32_t key = 0;
    DID sound = InvalidDID;
    std::uint32_t script = 0;
};

class GameElement_PhysicsWatch : public ExpiringListBox, public ECM_Game43 {
public:
    static constexpr std::uint32_t kClassId = 0x1000008E;
    static constexpr std::uint32_t kTextResized = 19;
    static constexpr UIElementID kRow = 0x1000009B, kRowText = 0x1000009C, kRowImage = 0x1000009D;
    static constexpr std::uint32_t kRowLayout = 0x1000005E, kImageDrawMode = 4;
    static constexpr PropertyID kRowKey = 0x1000099D;

    GameElement_PhysicsWatch(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_PhysicsWatch() override;

    // A row's text that grew taller makes its row (and the list's layout) grow with it.
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_10000102(NoticeObject* record) override;
    void RecvNotice_10000082(NoticeObject* record, NoticeObject* name) override;

    // One timed row for the announcement, or the last row renewed when it has the same key;
    // nothing without an element manager or the row layout.
    void OnAnnouncement(const AnnouncementRecord& record);

    ElementPhysicsObserver& GetObserver() { return m_observer; }
    std::uint32_t GetNoticeCount() const { return m_notices; }

private:
    ElementPhysicsObserver m_observer;
    std::uint32_t m_notices = 0;
};
