// How the storage notices carry their parts, read in one place by everyone that hears them (the
// bank panels and the plug-in storages alike). The game scripts raise them: the container as an
// EntityTarget, a contents list as a List of ItemSlotRecord (type 2567), one item as an
// ItemSlotRecord and the names of a storage's chests as an EnumNameOverrides keyed by chest.
// A missing part reads as null; the readers only give the parts their types.
#pragma once

#include "core/container/List.h"
#include "engine/shared/notice/NoticeArguments.h"

class EntityTarget;
class ItemSlotRecord;
class EnumNameOverrides;

const EntityTarget* ReadStorageNoticeContainer(const NoticeObject* object);
const ItemSlotRecord* ReadStorageNoticeItem(const NoticeObject* object);
const List<ItemSlotRecord>* ReadStorageNoticeContents(const NoticeObjectList* contents);
const EnumNameOverrides* ReadStorageNoticeNames(const NoticeObject* object);
// The forms the readers take apart, for whoever raises a storage notice (tests, the test world).
NoticeObject* AsStorageNoticeObject(const EntityTarget& container);
NoticeObject* AsStorageNoticeObject(const ItemSlotRecord& item);
NoticeObject* AsStorageNoticeObject(const EnumNameOverrides& names);
NoticeObjectList* AsStorageNoticeContents(const List<ItemSlotRecord>& contents);
