// The decoders of the game notices that the server raises on world objects (carried by the
// generic notice message), and the argument classes they hand to the listeners.
//
// Each decoder reads its notice's arguments from the block in order and fires the notice
// with them: on the addressed object for per-source notices (nowhere when the message
// addresses none), on the global event handler for global ones. Nothing in a block is
// trusted: a list count beyond the bytes left, a map bucket index above 22 or a flag byte
// other than 0 or 1 fails the archive before anything is allocated, and a failed block
// fires nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/notice/NoticeDecoder.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/encounter/EncounterSelection.h"

class Archive;

// Text variables (script type 3103): wide texts by 32-bit key.
class NoticeTextVariables : public EnumNameOverrides {};

// A map of 32-bit values by 32-bit key, in the prime-indexed map form.
class NoticeWordMap {
public:
    void Serialize(Archive& archive) { SerializeWordHashTable(archive, values); }
    WordHashTable values;
};

// A property list (script type 3600).
class NoticePropertyList : public BattleStatUpdateBlob {};

// The list form shared by text and record lists: a 32-bit count, refused (E_FAIL, nothing
// allocated) when larger than the bytes left, then each element in its own form, stopping
// after the first one that fails.
template <class Element> class NoticeList {
public:
    void Serialize(Archive& archive);
    std::vector<Element> elements;
};

class NoticeTextList : public NoticeList<StringInfo> {};
// Records of script type 2745.
class NoticeRecordList : public NoticeList<EncounterSelection> {};

// The factory of the decoder of `noticeId`, or null when the server raises no such notice.
NoticeDecoderFactory FindServerNoticeDecoderFactory(std::uint32_t noticeId);
// Registers the decoder of `noticeId` (the first registration of an id wins); false when
// there is none.
bool RegisterServerNoticeDecoder(std::uint32_t noticeId);
// The notice ids that have a decoder, in no particular order.
std::vector<std::uint32_t> ServerNoticeDecoderIds();
