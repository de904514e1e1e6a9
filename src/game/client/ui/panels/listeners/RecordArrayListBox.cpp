/*
 * Shows an array of record ids as list rows, one row per record. A replace notice swaps the stored
 * array and calls Refresh, which rebuilds the whole list, while the login and presence notices
 * keep the player subscription current.
 */
#include "game/client/ui/panels/listeners/RecordArrayListBox.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/elements/base/GameElementConstruction.h"

RecordArrayListBox::RecordArrayListBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // LoginFinished is heard even in the world: a later login binds the next player.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        SubscribeToPlayerPresence(*this, player);
    }
}

RecordArrayListBox::~RecordArrayListBox()
{
    DetachAll();
}

void RecordArrayListBox::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void RecordArrayListBox::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}

void RecordArrayListBox::OnRecordNotice(std::uint32_t kind, const std::vector<std::uint32_t>& records)
{
    if (kind != kReplaceKind) return;
    m_records = records;
    Refresh();
}

void RecordArrayListBox::Refresh()
{
    // Without a player the list stays as it is; the records are already stored and wait for a
    // later Refresh.
    if (GetLocalPlayerEntity() == nullptr) return;
    ClearItems();
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    for (std::uint32_t record : m_records) {
        UIElement* row = manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kRowElement);
        // A record whose row cannot be created is skipped, so row positions need not match indexes
        // in m_records.
        if (row == nullptr) continue;
        row->SetDataIDProperty(kRowRecord, DataID(record, 0));
        // A row the list refused has no other owner here, so it is given up for destruction.
        if (!AppendItem(row)) row->DestroyLater();
    }
}
