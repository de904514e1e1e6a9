// The argument kinds that notices hand to their listeners.
//
// A notice passes its arguments through untouched: numbers by value, everything else as a
// pointer that lives only for the call (a listener that needs the pointee later copies it).
// Most pointee classes belong to the subsystems that raise the notices; here they are only
// declared, so the family interfaces compile before those subsystems exist. Two kinds are
// passed by value and are defined here: the object list of one game notice, copied for every
// listener, and the five-field record of another.
#pragma once

#include <cstdint>
#include <map>

#include "core/container/List.h"
#include "core/string/RefString.h"

class Entity;
class StringInfo;
class PropertyCollection;
class PropertyValue;
class CharacterDesc;
class EntityTarget;

// A game object that the raiser hands over (for scripts, the payload of a handle).
using NoticeObject = void;

// Lists, records and tables that a raiser builds for one call, and the values the server
// notice decoders read from a payload. Their classes come with their raisers.
class NoticeObjectList;
class NoticeRecord;
class NoticeRecordList;
class NoticePropertyList;
class NoticeTextList;
class NoticeTextVariables;
class NoticeWordMap;
class NoticeCharacterSet;

// The UI notice store's table of values by 64-bit key, lent to the listeners for the call.
using NoticeStoreTable = std::map<std::uint64_t, std::int32_t>;

// A list passed by value: every listener receives, owns and destroys its own copy.
using NoticeValueList = List<NoticeObject*>;

// A record passed by value, field by field; it has no copy or destroy operation of its own.
struct NoticeFiveFieldRecord {
    NoticeObject* first = nullptr;
    std::int32_t second = 0;
    std::int32_t third = 0;
    std::uint8_t fourth = 0;
    NoticeObject* fifth = nullptr;
};
