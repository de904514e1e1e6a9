// NoticeCatalogue: the notice tables as data, for checks and tools.
//
// Each notice library (the client families here, the game families in the game layer) exposes
// its generated catalogue: every family with its table and the wrappers the client calls, and
// every notice with its family, handler position, flags, fire function kind, the script native
// that raises it (0 when none) and whether the server raises it through a payload decoder.
// The family classes themselves are the code; this is the same table read as rows.
#pragma once

#include <cstdint>

#include "engine/shared/notice/NoticeFamily.h"

enum class NoticeFireKind : std::uint8_t { None, Global, ToSource };

// Wrapper bits of a family.
inline constexpr std::uint8_t kNoticeWrapSubscribe = 0x1;
inline constexpr std::uint8_t kNoticeWrapUnsubscribe = 0x2;
inline constexpr std::uint8_t kNoticeWrapSubscribeToSource = 0x4;
inline constexpr std::uint8_t kNoticeWrapUnsubscribeFromSource = 0x8;

struct NoticeFamilyInfo {
    const char* name;
    const NoticeTableEntry* table; // ended by (0, 0)
    std::uint16_t count;
    std::uint8_t wrappers;
};

struct NoticeRow {
    std::uint32_t eventId;
    std::uint32_t nativeId; // the script native that raises it, 0 when none
    std::uint16_t family;   // index into the catalogue's families
    std::uint16_t position; // handler slot in the family interface
    std::uint8_t flags;
    NoticeFireKind fire;
    bool serverDecoder;
    bool argumentsKnown; // false: never raised and no arguments given, so the handler takes none yet
    const char* fireName; // "" when not raised
};

struct NoticeCatalogue {
    const NoticeFamilyInfo* families;
    std::uint32_t familyCount;
    const NoticeRow* rows; // family by family, in handler order
    std::uint32_t rowCount;

    // The row of `eventId`, or null.
    const NoticeRow* Find(std::uint32_t eventId) const
    {
        for (std::uint32_t i = 0; i < rowCount; ++i) {
            if (rows[i].eventId == eventId) {
                return &rows[i];
            }
        }
        return nullptr;
    }
};
