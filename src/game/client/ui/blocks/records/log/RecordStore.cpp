/*
 * Keeps the rows in a plain vector and finds them by a linear scan for the record's DataID.
 * AddOrUpdate searches before it appends, which holds each DataID to one row as long as callers
 * leave a row's record field alone.
 */
#include "game/client/ui/blocks/records/log/RecordStore.h"

#include <algorithm>

#include "game/client/ui/blocks/records/log/RecordStepIcon.h"

const RecordRow* RecordStore::Find(DID record) const
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [record](const RecordRow& row) { return row.record == record; });
    return it == m_rows.end() ? nullptr : &*it;
}

RecordRow* RecordStore::Find(DID record)
{
    // The cast to const picks the other overload; without it this method would call itself. The
    // result may be cast back because the store is not const here.
    return const_cast<RecordRow*>(static_cast<const RecordStore*>(this)->Find(record));
}

RecordRow& RecordStore::AddOrUpdate(DID record, std::uint32_t kind, std::uint32_t type)
{
    // An update keeps the row's group, new-mark and entry element.
    if (RecordRow* row = Find(record)) {
        row->kind = kind;
        row->type = type;
        row->changed = true;
        return *row;
    }
    RecordRow row;
    row.record = record;
    row.kind = kind;
    row.type = type;
    // Growth can move the rows, so a pointer or reference from an earlier call must not be held
    // across an add.
    m_rows.push_back(row);
    return m_rows.back();
}

bool RecordStore::Remove(DID record)
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [record](const RecordRow& row) { return row.record == record; });
    if (it == m_rows.end()) return false;
    m_rows.erase(it);
    return true;
}

void RecordStore::Link(DID record, UIElement* entry)
{
    if (RecordRow* row = Find(record)) row->entry = entry;
}

void RecordStore::ClearLinks()
{
    for (RecordRow& row : m_rows) row.entry = nullptr;
}

std::uint32_t RecordStore::IconPropertyForKind(std::uint32_t kind)
{
    switch (kind) {
    case kKindNotStarted: return RecordStepIcon::IconPropertyForState(RecordStepIcon::kStateNotStarted);
    case kKindStarted: return RecordStepIcon::IconPropertyForState(RecordStepIcon::kStateStarted);
    case kKindComplete: return RecordStepIcon::IconPropertyForState(RecordStepIcon::kStateComplete);
    default: return 0;
    }
}
