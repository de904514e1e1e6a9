// The records a record log panel lists: one row per record DataID with its kind (3, 1 or 2, the
// kinds of the state words 0, 0x10000000 and 0x30000000), its type (the record's enumerated
// property 0x10001137), its group, its new-mark and changed flags, and the entry element that
// shows it once it is listed. The panel owns the store and its details view reads it; rows keep
// their insertion order. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"

class UIElement;

struct RecordRow {
    DID record = InvalidDID;
    std::uint32_t kind = 0;
    std::uint32_t type = 0;
    std::uint32_t group = 0;
    bool isNew = false;
    bool changed = false;
    UIElement* entry = nullptr;
};

// One change of the store as the event layer decodes it: the record, its type and its group.
struct RecordChange {
    DID record = InvalidDID;
    std::uint32_t type = 0;
    std::uint32_t group = 0;
};

class RecordStore {
public:
    static constexpr std::uint32_t kKindNotStarted = 3, kKindStarted = 1, kKindComplete = 2;

    const RecordRow* Find(DID record) const;
    RecordRow* Find(DID record);
    // Adds the row, or updates the kind and type of the one that is there.
    RecordRow& AddOrUpdate(DID record, std::uint32_t kind, std::uint32_t type = 0);
    bool Remove(DID record);
    void Link(DID record, UIElement* entry);
    // Forgets every row's entry element (the list that held them was emptied).
    void ClearLinks();
    const std::vector<RecordRow>& Rows() const { return m_rows; }
    std::size_t Count() const { return m_rows.size(); }

    // The sub-property of an icon entry that the row kind selects, 0 for none.
    static std::uint32_t IconPropertyForKind(std::uint32_t kind);

private:
    std::vector<RecordRow> m_rows;
};
