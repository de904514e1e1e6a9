// SegmentTable: the database object (data type 29, mapped-DID key 88 of table 15) that maps
// segment names to a position and a 64-bit template id.
//
// Reached through a source function standing in for the database cache's mapped-object
// lookup (a new reference, or null when the table cannot be loaded: the lookups then answer
// false and the dump stays empty). Names match without regard to case.
#pragma once

#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/string/RefWString.h"
#include "engine/shared/places/NamedPositionMap.h"
#include "engine/shared/position/Position.h"

class Archive;

// The template id of a new entry: the invalid InstanceID (0 until the entity layer defines it).
inline constexpr std::uint64_t kInvalidTemplateId = 0;

struct SegmentEntry {
    RefWString key;
    SegmentEntry* next = nullptr;
    std::uint64_t templateId = kInvalidTemplateId;
    Position position;

    SegmentEntry() = default;
    SegmentEntry(const SegmentEntry& o) : key(o.key), templateId(o.templateId), position(o.position) {}
    SegmentEntry& operator=(const SegmentEntry&) = delete;
};

class SegmentTable : public RefCounted {
public:
    static constexpr std::uint32_t kDataType = 29;
    static constexpr std::uint32_t kMappedKey = 88;
    static constexpr std::uint32_t kMapTable = 15;

    SegmentTable() = default;

    std::uint32_t GetDataType() const { return kDataType; }
    static SegmentTable* CreateEmpty() { return new SegmentTable(); }
    // The body after the database object header.
    void Serialize(Archive& archive);
    void Clear() { m_map.Clear(); }
    void CopyFrom(const SegmentTable& other) { CopyNamedPositionMap(m_map, other.m_map); }

    bool Add(const RefWString& name, const Position& position, std::uint64_t templateId);
    bool FindPosition(const RefWString& name, Position& out) const;
    bool FindTemplateID(const RefWString& name, std::uint64_t& id) const;
    // One line per segment: "%ls: %hs TemplateID: %hs .\n".
    void DumpTo(RefWString& out) const;
    const NamedPositionMap<SegmentEntry>& GetMap() const { return m_map; }

    static bool GetPosition(const RefWString& name, Position& out);
    static bool GetTemplateID(const RefWString& name, std::uint64_t& id);
    static void Dump(RefWString& out);

    using Source = SegmentTable* (*)();
    static void SetSource(Source source);
    static bool HasSource() noexcept;
    // A new reference to the loaded table through the installed source; null when it cannot
    // be loaded. The caller releases it.
    static SegmentTable* Acquire();

private:
    ~SegmentTable() override = default;

    NamedPositionMap<SegmentEntry> m_map{kNamedPositionMapBuckets};
};
