/*
 * Converts storage notice parts between their real types and the general pointers that notices
 * carry. Nothing is copied or checked at run time, so a reader is valid only for a pointer to the
 * type it names, and the result lives no longer than the original object.
 */
#include "game/client/records/plain/StorageNoticeRecords.h"

#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/ScriptStateRecords.h"

const EntityTarget* ReadStorageNoticeContainer(const NoticeObject* object)
{
    return static_cast<const EntityTarget*>(object);
}

const ItemSlotRecord* ReadStorageNoticeItem(const NoticeObject* object)
{
    return static_cast<const ItemSlotRecord*>(object);
}

const List<ItemSlotRecord>* ReadStorageNoticeContents(const NoticeObjectList* contents)
{
    // The list passes through void here and in AsStorageNoticeContents, so the compiler cannot
    // catch a list of another element type.
    return static_cast<const List<ItemSlotRecord>*>(static_cast<const void*>(contents));
}

const EnumNameOverrides* ReadStorageNoticeNames(const NoticeObject* object)
{
    return static_cast<const EnumNameOverrides*>(object);
}

// Notices take their parts as mutable pointers; no hearer changes them.
NoticeObject* AsStorageNoticeObject(const EntityTarget& container)
{
    return const_cast<EntityTarget*>(&container);
}

NoticeObject* AsStorageNoticeObject(const ItemSlotRecord& item)
{
    return const_cast<ItemSlotRecord*>(&item);
}

NoticeObject* AsStorageNoticeObject(const EnumNameOverrides& names)
{
    return const_cast<EnumNameOverrides*>(&names);
}

NoticeObjectList* AsStorageNoticeContents(const List<ItemSlotRecord>& contents)
{
    return static_cast<NoticeObjectList*>(static_cast<void*>(const_cast<List<ItemSlotRecord>*>(&contents)));
}
