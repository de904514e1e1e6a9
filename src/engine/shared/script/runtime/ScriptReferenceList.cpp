/*
 * Keeps counted references to script objects and carries them through a saved state as ids.
 * Writing fills the pending buffer from the held objects and empties it again. Reading leaves the
 * ids there until Resolve turns them into references, so Resolve must follow a read.
 */
#include "engine/shared/script/runtime/ScriptReferenceList.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"

void ScriptReferenceList::StateId::Serialize(Archive& archive)
{
    // The low half goes first: 0x0000000100000002 travels as 2, then 1.
    std::uint32_t low = static_cast<std::uint32_t>(id);
    std::uint32_t high = static_cast<std::uint32_t>(id >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    id = (std::uint64_t{high} << 32) | low;
}

void ScriptReferenceList::Add(ScriptReferable* object)
{
    if (object == nullptr) return;
    if (closed) {
        object->StopFromList(word);
        return;
    }
    // Clear releases one reference per entry, so an object the buffer refuses must not gain one.
    if (!m_objects.Add(object)) return;
    object->AddRef();
}

void ScriptReferenceList::Clear()
{
    for (std::uint32_t i = 0; i < m_objects.Count(); ++i)
        m_objects[i]->Release();
    m_objects.Clear();
    m_pending.Clear();
    m_hasPending = false;
}

void ScriptReferenceList::Serialize(Archive& archive)
{
    archive.SerializeBool(closed);
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting())
            *p = byte;
        else
            byte = *p;
    }
    archive.SerializeUInt32(word);
    if (archive.IsInError()) return;

    if (archive.IsWriting()) {
        m_pending.Clear();
        for (std::uint32_t i = 0; i < m_objects.Count(); ++i)
            if ((m_objects[i]->GetStateFlags() & ScriptReferable::kNotSaved) == 0)
                m_pending.Add(StateId{m_objects[i]->GetStateId()});
        // Set even when no id was gathered, so an empty list is written as a present array.
        m_hasPending = true;
    }
    archive.SerializeBool(m_hasPending);
    if (m_hasPending && !archive.IsInError()) SerializeBuffer(archive, m_pending);
    if (archive.IsWriting() || archive.IsInError()) {
        // Written ids are not kept; a failed read leaves nothing to resolve.
        m_pending.Clear();
        m_hasPending = false;
    }
}

void ScriptReferenceList::Resolve(ScriptObjectLookup& lookup)
{
    if (!m_hasPending) return;
    for (std::uint32_t i = 0; i < m_pending.Count(); ++i) {
        ScriptReferable* object = lookup.FindObject(m_pending[i].id);
        // An id the lookup does not know is skipped, so a restored list can be shorter than the
        // saved one.
        if (object == nullptr || !m_objects.Add(object)) continue;
        object->AddRef();
    }
    m_pending.Clear();
    m_hasPending = false;
}
