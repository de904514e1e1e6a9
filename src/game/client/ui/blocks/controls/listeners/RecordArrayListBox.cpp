/*
 * Turns the player's record notices into list rows. Listen subscribes to the player, the notice's
 * word array is copied into a vector, and OnRecordNotice stores that vector and rebuilds the rows
 * from it. When the source leaves, its two subscriptions go but the login one stays, so the next
 * login can listen again.
 */
#include "game/client/ui/blocks/controls/listeners/RecordArrayListBox.h"

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

RecordArrayListBox::RecordArrayListBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // LoginFinished is heard even in the world: a later login binds the next player.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        Listen(player);
    }
}

void RecordArrayListBox::Listen(WorldEntity* player)
{
    SubscribeToPlayerPresence(*this, player);
    ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_100004C5, this);
}

RecordArrayListBox::~RecordArrayListBox()
{
    DetachAll();
}

void RecordArrayListBox::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Listen(player);
}

void RecordArrayListBox::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game13::UnsubscribeFromSource(source, ECM_Game13::kId_100004C5, this);
}

void RecordArrayListBox::RecvNotice_100004C5(Entity*, std::int32_t kind, NoticeObject* records)
{
    std::vector<std::uint32_t> ids;
    // The cast is unchecked, so the sender must pass a word buffer. A null object leaves ids
    // empty, which with kind 2 empties the list.
    if (const auto* words = static_cast<const Buffer<std::uint32_t>*>(records))
        ids.assign(words->begin(), words->end());
    OnRecordNotice(static_cast<std::uint32_t>(kind), ids);
}

void RecordArrayListBox::OnRecordNotice(std::uint32_t kind, const std::vector<std::uint32_t>& records)
{
    if (kind != kReplaceKind) return;
    m_records = records;
    Refresh();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordArrayListBox 0x%08X: the player's %zu records, %d rows\n",
                     static_cast<unsigned>(GetElementID()), m_records.size(), GetItemCount());
}

void RecordArrayListBox::Refresh()
{
    // Without a player the old rows stay, although m_records may already hold newer records.
    if (GetLocalPlayerEntity() == nullptr) return;
    ClearItems();
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    for (std::uint32_t record : m_records) {
        UIElement* row = manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kRowElement);
        // A row that cannot be made is skipped, so rows can be fewer than records: five records
        // with one failure give four rows.
        if (row == nullptr) continue;
        row->SetDataIDProperty(kRowRecord, DataID(record, 0));
        // A row the list refuses has no parent to destroy it, so it is released here.
        if (!AppendItem(row)) row->DestroyLater();
    }
}
