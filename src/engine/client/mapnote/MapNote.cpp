/*
 * Stores, checks and filters map notes, and reads or writes lists of them. The base part carries
 * the position, ids and categories; each derived note calls the base Serialize and Reset first and
 * then handles its own fields. A list writes a header, a count and the notes in turn, and stops at
 * the first archive error. Saving also changes the list in memory: each note is asked whether to
 * keep it, which for a place-linked row looks the place up again and refreshes its link.
 */
#include "engine/client/mapnote/MapNote.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/places/PlacesTable.h"

namespace map_note_detail {

// Differences up to this are taken as equal.
constexpr float kRangeTolerance = 0.0002f;

// A format with a single %s leaves b unread, which is why it may be null.
void CheckFailed(const char* format, const char* a, const char* b = nullptr)
{
    LogPrintfChannel(kLogLevelError, kMapNoteCheckChannel, format, a, b);
}

// One element of the category list as an id word; false for other kinds of values.
bool CategoryWord(const PropertyValue& element, std::uint32_t& out)
{
    switch (element.GetType()) {
    case PropertyType::Enum: return element.GetEnum(out);
    case PropertyType::UInt32: return element.GetUInt(out);
    default: return false;
    }
}

} // namespace map_note_detail

using namespace map_note_detail;

// --- CMapNoteBase ----------------------------------------------------------------------------

CMapNoteBase::CMapNoteBase()
{
    categories.InitForProperty(kMapNoteCategoriesProperty);
}

// Copy construction and assignment of the base both come here, also when a list grows or moves a
// note. A new base field must be added here or copies will lose it.
void CMapNoteBase::Assign(const CMapNoteBase& other)
{
    if (this == &other) return;
    position = other.position;
    entity = other.entity;
    area = other.area;
    dungeon = other.dungeon;
    categories.Assign(other.categories);
}

// The stored order is position, area, dungeon, entity, categories, which differs from the order of
// the members; changing it breaks existing records.
void CMapNoteBase::Serialize(Archive& archive)
{
    position.SerializeCompact(archive);
    archive.SerializeUInt32(area);
    archive.SerializeUInt32(dungeon);
    archive.SerializeUInt32(entity);
    // A category list can fail without marking the archive, so the error is set here for callers
    // that test only IsInError.
    if (!archive.IsInError() && !categories.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
}

// Leaves the same state as the constructor, including a category value prepared for its property.
void CMapNoteBase::Reset()
{
    position = Position();
    entity = area = dungeon = InvalidDID;
    categories = PropertyValue();
    categories.InitForProperty(kMapNoteCategoriesProperty);
}

RefString CMapNoteBase::Describe() const
{
    RefString where;
    position.ToString(where);
    return RefString::FromFormat("Entity [0x%08X][%s] Pos [%s] Area [0x%08X][%s] Dungeon [0x%08X][%s]", entity,
                                 "<unknown>", where.CStr(), area, "<none>", dungeon, "<none>");
}

bool CMapNoteBase::Verify()
{
    if (position.IsValid()) return true;
    CheckFailed("CMapNoteBase::Verify: ERROR: All mapnotes need a valid position!\n%s", Describe().CStr());
    return false;
}

// An empty list matches every mode, while a value that is not an array matches none. Word 2
// matches every mode, and word 1 matches mode 0 besides its own: a list holding just 1 accepts
// modes 0 and 1 but not 3. Elements that are not id words are skipped.
bool CMapNoteBase::MatchesMode(std::uint32_t mode) const
{
    std::uint32_t count = 0;
    if (categories.GetType() != PropertyType::Array || !categories.GetArraySize(count)) return false;
    if (count == 0) return true;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t word = 0;
        if (!categories.GetArrayElement(i, element) || !CategoryWord(element, word)) continue;
        if (word == mode || word == 2 || (word == 1 && mode == 0)) return true;
    }
    return false;
}

// --- MapNoteWithProperties -------------------------------------------------------------------

void MapNoteWithProperties::Serialize(Archive& archive)
{
    CMapNoteBase::Serialize(archive);
    if (!archive.IsInError()) properties.Serialize(archive);
}

void MapNoteWithProperties::Reset()
{
    CMapNoteBase::Reset();
    properties.Clear();
}

// --- CMapNoteRow -----------------------------------------------------------------------------

void MapNotePlaceLink::Reset()
{
    name = RefString();
    position = Position();
    did = InvalidDID;
}

void CMapNoteRow::Serialize(Archive& archive)
{
    CMapNoteBase::Serialize(archive);
    if (archive.IsInError()) return;
    description.Serialize(archive);
    archive.SerializeUInt32(icon);
    archive.SerializeUInt32(level);
    // The kind must be read before the link test below, because its lowest bit decides whether
    // link fields follow in the record.
    SerializeUInt64Field(archive, kind);
    archive.SerializeBool(flag);
    if (IsPlaceLinked()) {
        // The link's position and area id are stored, but its name is not.
        link.position.SerializeCompact(archive);
        archive.SerializeUInt32(link.did);
    }
    SerializeFloatField(archive, minimum);
    SerializeFloatField(archive, maximum);
    archive.SerializeUInt32(extra);
    if (archive.IsInError()) return;
    // Reading an older archive leaves the properties untouched. Writing one is an error, since the
    // properties would be dropped silently.
    if (archive.QueryContext(kMapNoteVersionTag) >= 2)
        properties.Serialize(archive);
    else if (archive.IsWriting())
        archive.SetError(E_FAIL);
}

void CMapNoteRow::Reset()
{
    CMapNoteBase::Reset();
    link.Reset();
    description = StringInfo();
    icon = InvalidDID;
    level = 0;
    kind = 0;
    flag = false;
    minimum = maximum = 0.0f;
    extra = 0;
    properties.Clear();
}

void CMapNoteRow::GetDependencies(DataIDSet& set)
{
    set.Add(icon);
    set.Add(description.GetTable());
}

bool CMapNoteRow::Verify()
{
    bool ok = CMapNoteBase::Verify();
    const RefString described = Describe();
    // A kind of 0 ends the check at once, because the kind decides which of the later checks
    // apply.
    if (kind == 0) {
        CheckFailed("CMapNoteRow::Verify: All mapnotes need a valid map note type. %s", described.CStr());
        return false;
    }
    // Linked notes skip the description, level and range checks. For the others, a bad description
    // or level does not stop the pass, so one run can log several failures.
    if (IsPlaceLinked()) return ok;
    if (!description.Resolve(false, false)) {
        const RefString shown = RefString::FromWideAnsi(description.GetText().CStr());
        CheckFailed("CMapNoteRow::Verify: All mapnotes need a valid StringInfo description. Ensure that "
                    "MapNote_StringInfo is a legitimate string (currently renders as: %s). %s",
                    shown.CStr(), described.CStr());
        ok = false;
    }
    if (level == 0) {
        CheckFailed("CMapNoteRow::Verify: All mapnotes need a valid map level. %s", described.CStr());
        ok = false;
    }
    // A minimum of 5.0001 with a maximum of 5 passes as equal; 5.01 with 5 fails.
    if (std::fabs(minimum - maximum) > kRangeTolerance && minimum > maximum) {
        LogPrintfChannel(kLogLevelError, kMapNoteCheckChannel, "CMapNoteRow::Verify: min [%.2f] greater than max [%.2f]. %s",
                         static_cast<double>(minimum), static_cast<double>(maximum), described.CStr());
        return false;
    }
    return ok;
}

// Looks the place up by the link's name and fills the link, not the note's own position. Results
// go to locals first, so a failed lookup leaves the old link whole.
bool CMapNoteRow::ResolvePlaceLink()
{
    if (!IsPlaceLinked()) return true;
    PlacesTable* places = PlacesTable::Acquire();
    if (places == nullptr) return false;
    const RefWString name = RefWString::FromAnsi(link.name.CStr());
    Position found;
    std::uint32_t placeArea = InvalidDID;
    const bool known = places->FindPosition(name, found) && places->FindArea(name, placeArea) && placeArea != InvalidDID;
    // Released before the result is tested, so both outcomes give back the acquired table.
    places->Release();
    if (!known) return false;
    link.position = found;
    link.did = placeArea;
    return true;
}

// --- Lists -----------------------------------------------------------------------------------

template <class Note> bool MapNoteListOf<Note>::Append(const Note& note)
{
    notes.push_back(note);
    return true;
}

// Costs one copy at most but does not keep the order: removing index 1 from A, B, C, D leaves A,
// D, C.
template <class Note> bool MapNoteListOf<Note>::RemoveAt(std::uint32_t index)
{
    if (index >= notes.size()) return false;
    if (index + 1 != notes.size()) notes[index] = notes.back();
    notes.pop_back();
    return true;
}

template <class Note> void MapNoteListOf<Note>::CollectDependencies(DataIDSet& set)
{
    for (Note& note : notes)
        note.GetDependencies(set);
}

template <class Note> void MapNoteListOf<Note>::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        // Runs from the end because RemoveAt fills the gap with the last note, which has then
        // already been checked. Going forward, the moved note would be skipped.
        for (std::uint32_t i = GetCount(); i-- > 0;)
            if (!notes[i].KeepOnSave()) RemoveAt(i);
    }
    // Taken after the removal above, so the stored count matches the notes written.
    std::uint32_t count = GetCount();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        notes.clear();
        // Every note takes bytes: a count beyond the bytes left is refused before anything
        // is allocated.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        notes.resize(count);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        notes[i].Serialize(archive);
        if (archive.IsInError()) {
            // Keeps just the notes read completely: an error in the note at index 2 leaves the
            // first two.
            if (archive.IsReading()) notes.resize(i);
            return;
        }
    }
}

// The template bodies live here, so these lines create the code other files link to; a list of
// another note type needs its own line.
template class MapNoteListOf<MapNoteWithProperties>;
template class MapNoteListOf<CMapNoteRow>;
