/*
 * Carries a placement record through an archive in both directions, copies its extended form, and
 * gives the attached marker object its identity and lifetime. The flags word goes first because it
 * decides which parts follow, and an archive error stops the remaining steps. The extended record
 * runs the base form before adding its own byte, so the two layouts must change together.
 */
#include "engine/shared/physics/placement/ResolvedPosition.h"

#include <cmath>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"

void ResolvedPosition::Serialize(Archive& archive)
{
    WriteVarUInt(flags, archive);
    if (archive.IsInError()) return;
    // Flags 0x01 bring the position alone, 0x05 the position and the search settings; with flags 0
    // the position member is left untouched.
    if (flags != 0) position.SerializeCompact(archive);
    if ((flags & kPlaceSearchFreeSpot) != 0) {
        SerializeFloatField(archive, searchStep);
        // The counts travel as unsigned words, so a negative one cannot slip under the limit when
        // read: -1 becomes 0xFFFFFFFF, far above 64.
        std::uint32_t rings = static_cast<std::uint32_t>(ringCount);
        std::uint32_t samples = static_cast<std::uint32_t>(samplesPerRing);
        archive.SerializeUInt32(rings);
        archive.SerializeUInt32(samples);
        ringCount = static_cast<std::int32_t>(rings);
        samplesPerRing = static_cast<std::int32_t>(samples);
        // A record from outside must not ask the ring search for an unbounded walk.
        if (archive.IsReading() && !archive.IsInError() &&
            (!std::isfinite(searchStep) || rings > kMaxPlacementRingSetting || samples > kMaxPlacementRingSetting))
            archive.SetError(E_FAIL);
    }
    if (archive.HasFlag4000() || archive.IsInError()) return;
    SerializeDoubleField(archive, time);
    SerializeInterface(archive, attachment);
}

ResolvedPositionEx& ResolvedPositionEx::operator=(const ResolvedPositionEx& source)
{
    if (this == &source) return *this;
    position = source.position;
    time = source.time;
    flags = source.flags;
    searchStep = source.searchStep;
    samplesPerRing = source.samplesPerRing;
    ringCount = source.ringCount;
    // When both sides share the attachment, the target keeps its own word even if the source's
    // differs; copy construction does copy the word.
    if (attachment.Get() != source.attachment.Get()) {
        attachment = source.attachment;
        attachmentWord = 0;
    }
    flag = source.flag;
    return *this;
}

void ResolvedPositionEx::Serialize(Archive& archive)
{
    ResolvedPosition::Serialize(archive);
    // Flag 0x4000 ends the base form early without an error, so the byte still follows.
    if (archive.IsInError()) return;
    SerializeByteField(archive, flag);
}

HRESULT EntityPositionAttachment::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == PositionAttachment::InterfaceId || iid == IID_Base) {
        *out = static_cast<PositionAttachment*>(this);
    } else if (iid == SerializableObject::InterfaceId) {
        *out = static_cast<SerializableObject*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t EntityPositionAttachment::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void RegisterEntityPositionAttachmentClass()
{
    RegisterClassFactoryOnce<EntityPositionAttachment>(EntityPositionAttachment::ClassId);
    SerializableClassRegistry::RegisterFor(PositionAttachment::InterfaceId, EntityPositionAttachment::ClassId);
}
