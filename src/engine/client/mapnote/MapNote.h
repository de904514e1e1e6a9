// Map notes: the annotations of the world map. A note has a position, the landblock entity,
// area and dungeon it belongs to, and a category list (property 1230); the note rows add a
// description, a map level, a kind word, an icon, a range and, for kind bit 0, a link to a
// named place whose position comes from the places table.
//
// Notes read and write themselves through an Archive (one sequence for both directions); the
// row's properties are present from archive version "MTRV" 2 on. Verify checks the position,
// kind, description, level and range and logs each failure on the data-checking channel.
// The two lists are database objects holding notes by value; writing a list first drops the
// notes whose KeepOnSave is false, and reading refuses a count larger than the bytes left.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;
class DataIDSet;

inline constexpr PropertyID kMapNoteCategoriesProperty = 1230;
// The version tag of the row's properties ("MTRV").
inline constexpr std::uint32_t kMapNoteVersionTag = 0x4D545256;
// The log channel of data checks.
inline constexpr std::uint32_t kMapNoteCheckChannel = 0x0C4CBC72;

class CMapNoteBase {
public:
    CMapNoteBase();
    CMapNoteBase(const CMapNoteBase& other) { Assign(other); }
    CMapNoteBase& operator=(const CMapNoteBase& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~CMapNoteBase() = default;

    virtual void Serialize(Archive& archive);
    virtual void Reset();
    virtual void GetDependencies(DataIDSet&) {}
    virtual bool Verify();
    virtual bool KeepOnSave() = 0;
    RefString Describe() const;

    void Assign(const CMapNoteBase& other);
    Position GetPosition() const { return position; }
    bool MatchesMode(std::uint32_t mode) const;

    Position position;
    DID entity = InvalidDID;
    DID area = InvalidDID;
    DID dungeon = InvalidDID;
    PropertyValue categories;
};

class MapNoteWithProperties final : public CMapNoteBase {
public:
    MapNoteWithProperties() = default;
    void Serialize(Archive& archive) override;
    void Reset() override;
    bool KeepOnSave() override { return true; }

    PropertyCollection properties;
};

struct MapNotePlaceLink {
    RefString name;
    Position position;
    DID did = InvalidDID;
    void Reset();
};

class CMapNoteRow final : public CMapNoteBase {
public:
    CMapNoteRow() = default;
    void Serialize(Archive& archive) override;
    void Reset() override;
    void GetDependencies(DataIDSet& set) override;
    bool Verify() override;
    bool KeepOnSave() override { return ResolvePlaceLink(); }
    // True for notes without a place link; a linked note takes the place's position.
    bool ResolvePlaceLink();
    bool IsPlaceLinked() const { return (kind & 1) != 0; }

    std::uint32_t level = 0;
    std::uint64_t kind = 0;
    StringInfo description;
    DID icon = InvalidDID;
    MapNotePlaceLink link;
    bool flag = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::uint32_t extra = 0;
    PropertyCollection properties;
};

// A database object holding notes by value.
template <class Note> class MapNoteListOf : public DBObject {
public:
    explicit MapNoteListOf(DID did = InvalidDID) : DBObject(did) {}
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override { notes.clear(); }

    bool Append(const Note& note);
    // Moves the last note into the index and drops the last; false beyond the count.
    bool RemoveAt(std::uint32_t index);
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(notes.size()); }

    std::vector<Note> notes;

protected:
    ~MapNoteListOf() override = default;
};

// The plain notes (data type 45).
class MapNoteList final : public MapNoteListOf<MapNoteWithProperties> {
public:
    static constexpr std::uint32_t kDataType = 45;
    using MapNoteListOf::MapNoteListOf;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new MapNoteList(); }
    static DBObject* Create() { return new MapNoteList(); }

private:
    ~MapNoteList() override = default;
};

// The note rows (data type 68).
class MapNoteRowList final : public MapNoteListOf<CMapNoteRow> {
public:
    static constexpr std::uint32_t kDataType = 68;
    using MapNoteListOf::MapNoteListOf;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new MapNoteRowList(); }
    static DBObject* Create() { return new MapNoteRowList(); }

private:
    ~MapNoteRowList() override = default;
};
