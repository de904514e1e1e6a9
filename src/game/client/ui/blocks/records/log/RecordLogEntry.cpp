/*
 * Sets up and tears down one line of the record log; the constructor subscribes to the local
 * player at once if there is one, and otherwise the login notice makes the same subscription
 * later.
 */
#include "game/client/ui/blocks/records/log/RecordLogEntry.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

RecordLogEntry::RecordLogEntry(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) SubscribeToPlayerPresence(*this, player);
    ObserveSelf(*this);
    // Preset so that the property never receives an uninitialised id, whatever the lookup does.
    DID item = InvalidDID;
    LookupMappedDID(item, kItemKey, kItemMap);
    DataID value;
    value.did = item;
    SetDataIDProperty(kItemDataId, value);
    SetFlags1(kEntryFlag, true);
}

RecordLogEntry::~RecordLogEntry()
{
    RemoveObserver(this);
    DetachAll();
}

void RecordLogEntry::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}
