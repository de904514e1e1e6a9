// RecordArrayListBox (0x1000000A): a list box of records. The game's record notice of kind 2
// replaces the records it holds (other kinds are ignored) and refreshes it; a refresh, with a local
// player, clears the list and adds one element 0x1000005A of mapped layout 0x1000005C per record in
// order, its DataID 0x10000319 the record's. The records are the player's notice 0x100004C5 (kind,
// records): a word array holding each record's DataID, in order. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class RecordArrayListBox : public UIElement_ListBox, public ECM_Session, public ECM_Physics, public ECM_Game13 {
public:
    static constexpr std::uint32_t kClassId = 0x1000000A;
    static constexpr std::uint32_t kRowLayoutKey = 0x1000005C;
    static constexpr UIElementID kRowElement = 0x1000005A;
    static constexpr PropertyID kRowRecord = 0x10000319;
    static constexpr std::uint32_t kReplaceKind = 2;

    RecordArrayListBox(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordArrayListBox() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100004C5(Entity* source, std::int32_t kind, NoticeObject* records) override;

    // A record notice: kind 2 takes the records (their DataIDs, in order) and refreshes.
    void OnRecordNotice(std::uint32_t kind, const std::vector<std::uint32_t>& records);
    void Refresh();

    const std::vector<std::uint32_t>& GetRecords() const { return m_records; }

private:
    void Listen(WorldEntity* player);

    std::vector<std::uint32_t> m_records;
};
