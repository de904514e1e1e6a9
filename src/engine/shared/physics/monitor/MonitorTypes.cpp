/*
 * Gives monitors a byte order over their GUIDs, keeps per-object lists sorted by it, derives a
 * move threshold from a box, and stores identities and descriptions through an Archive. Search and
 * insertion in a list share one lower-bound lookup, so the list stays sorted without a separate
 * sort. A description is read into a copy that replaces the original only at the end. Persistent
 * listeners own themselves through a reference count.
 */
#include "engine/shared/physics/monitor/MonitorTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/GuidText.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/physics/shape/ShapeDescription.h"

// Shifts build the bytes, so the order is the same whatever the machine's byte order. It is not
// numeric order: Data1 of 0x00000100 packs as 00 01 00 00 and sorts before 0x00000001, packed as
// 01 00 00 00. Equal GUIDs give false, as sorted containers and lower_bound require.
bool MonitorGuidLess(const GUID& a, const GUID& b) noexcept
{
    std::uint8_t left[16];
    std::uint8_t right[16];
    // The stored form: Data1, Data2, Data3 little-endian, then Data4.
    const auto pack = [](const GUID& g, std::uint8_t* out) {
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<std::uint8_t>(g.Data1 >> (8 * i));
        out[4] = static_cast<std::uint8_t>(g.Data2);
        out[5] = static_cast<std::uint8_t>(g.Data2 >> 8);
        out[6] = static_cast<std::uint8_t>(g.Data3);
        out[7] = static_cast<std::uint8_t>(g.Data3 >> 8);
        std::memcpy(out + 8, g.Data4, 8);
    };
    pack(a, left);
    pack(b, right);
    return std::memcmp(left, right, 16) < 0;
}

MonitorID MonitorID::Make(InstanceID owner, std::uint64_t key)
{
    MonitorID id;
    id.owner = owner;
    id.key = key;
    CreateGuid(&id.guid);
    return id;
}

RefString MonitorID::Format() const
{
    RefString text;
    // The casts match the 64-bit conversions, since variadic arguments are not converted; the
    // temporary GUID text lives until this call has returned.
    text.Format("0x%016I64X:0x%016I64X:%s", static_cast<unsigned long long>(owner),
                static_cast<unsigned long long>(key), FormatGuid(guid).CStr());
    return text;
}

void MonitorID::Serialize(Archive& archive)
{
    std::uint64_t ownerWord = owner;
    if (!SerializeUInt64Field(archive, ownerWord) || !SerializeUInt64Field(archive, key)) return;
    if (!SerializeGuidRecord(archive, guid)) return;
    // The owner passes through a plain 64-bit word and is taken over only once the GUID has been
    // read too.
    if (archive.IsReading()) owner = ownerWord;
}

std::vector<MonitorListEntry>::iterator MonitorEntryList::LowerBound(const GUID& guid)
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), guid,
                            [](const MonitorListEntry& e, const GUID& g) { return MonitorGuidLess(e.id.guid, g); });
}

const MonitorListEntry* MonitorEntryList::Find(const GUID& guid) const
{
    auto it = const_cast<MonitorEntryList*>(this)->LowerBound(guid);
    // The lower bound is merely the first entry not less than the GUID, so equality must still be
    // checked. The pointer lasts until an entry is inserted or erased.
    return it != m_entries.end() && it->id.guid == guid ? &*it : nullptr;
}

std::int32_t MonitorEntryList::Add(const MonitorID& id)
{
    auto it = LowerBound(id.guid);
    // A repeated add only raises the count; the entry keeps the owner and key it was first added
    // with.
    if (it != m_entries.end() && it->id.guid == id.guid) return ++it->count;
    m_entries.insert(it, MonitorListEntry{id, 1});
    return 1;
}

std::int32_t MonitorEntryList::Remove(const GUID& guid)
{
    auto it = LowerBound(guid);
    if (it == m_entries.end() || !(it->id.guid == guid)) return -1;
    // Copied out first, because erasing the entry invalidates the iterator.
    const std::int32_t count = --it->count;
    if (count <= 0) m_entries.erase(it);
    return count;
}

bool MonitorBox::IsValid() const noexcept
{
    const float values[6] = {minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z};
    // Comparisons alone would let an infinite maximum through. A flat box, with a maximum equal to
    // its minimum, is valid.
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return maximum.x >= minimum.x && maximum.y >= minimum.y && maximum.z >= minimum.z;
}

void MonitorDesc::SetBox(const MonitorBox& newBox)
{
    box = newBox;
    if (thresholdSet) return;
    // A third of the box's largest extent, so small volumes follow their owner closely.
    const float tx = (box.maximum.x - box.minimum.x) / 3.0f;
    const float ty = (box.maximum.y - box.minimum.y) / 3.0f;
    const float tz = (box.maximum.z - box.minimum.z) / 3.0f;
    // Extents 6, 3 and 9 give r = 3 and a threshold of 9; an extent of 60 is capped at 12, giving
    // 144; an extent of 0.03 gives 0.0001, raised to 0.0002.
    const float r = std::min(std::max({tx, ty, tz}), 12.0f);
    squaredMoveThreshold = std::max(r * r, 0.0002f);
}

void MonitorDesc::SetThreshold(float radius)
{
    squaredMoveThreshold = radius * radius;
    // From here on SetBox stores new boxes but leaves the threshold alone.
    thresholdSet = true;
}

void MonitorDesc::Serialize(Archive& archive)
{
    // Every early return below drops this copy, which is what leaves the description untouched
    // after a failed read.
    MonitorDesc read = *this;
    InterfaceHolder<ShapeDescription> source;
    if (archive.IsWriting()) {
        source.QueryFromPointer(shapeSource.Get());
        // A source that cannot be stored as a shape description would come back as none.
        if (shapeSource && !source) archive.SetError(E_FAIL);
    }
    SerializeInterface(archive, read.filter);
    SerializeInterface(archive, read.listener);
    SerializeInterface(archive, source);
    for (Vec3* v : {&read.box.minimum, &read.box.maximum})
        for (float* f : {&v->x, &v->y, &v->z})
            if (archive.IsInError() || !SerializeFloatField(archive, *f)) return;
    read.position.SerializeCompact(archive);
    std::uint8_t flags[7] = {singleCell, followOwner, thresholdSet, wrapListener, scriptForward, ignoreVisibility,
                             holdCells};
    std::uint8_t portal = portalMode;
    if (archive.IsInError() || !SerializeByteField(archive, flags[0]) || !SerializeByteField(archive, flags[1]) ||
        !SerializeFloatField(archive, read.squaredMoveThreshold))
        return;
    // The threshold sits between the second and third flag in the stream, so the remaining flags
    // continue from index 2.
    for (std::size_t i = 2; i < 7; ++i)
        if (!SerializeByteField(archive, flags[i])) return;
    std::uint64_t key = monitorKey;
    if (archive.SerializeUInt32(read.handlerID) == nullptr || archive.IsInError() ||
        !SerializeUInt64Field(archive, key) || !SerializeByteField(archive, portal))
        return;
    if (archive.IsWriting()) return;
    if (!std::isfinite(read.squaredMoveThreshold)) {
        archive.SetError(E_FAIL);
        return;
    }
    read.shapeSource = source.Get();
    read.singleCell = flags[0] != 0;
    read.followOwner = flags[1] != 0;
    read.thresholdSet = flags[2] != 0;
    read.wrapListener = flags[3] != 0;
    read.scriptForward = flags[4] != 0;
    read.ignoreVisibility = flags[5] != 0;
    read.holdCells = flags[6] != 0;
    read.portalMode = portal != 0;
    read.monitorKey = key;
    *this = std::move(read);
}

HRESULT PersistentMonitorListener::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // The base id is answered through the MonitorListener side, so repeated queries give the same
    // pointer.
    if (iid == MonitorListener::InterfaceId || iid == IUnknown::InterfaceId) {
        *out = static_cast<MonitorListener*>(this);
    } else if (iid == SerializableObject::InterfaceId) {
        *out = static_cast<SerializableObject*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t PersistentMonitorListener::Release()
{
    // Kept in a local because the member is gone after the delete.
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}
