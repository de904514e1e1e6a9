#include "engine/shared/entity/EntityParamBlock.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

bool ParamSubRecord::Assign(std::uint32_t type, const void* source, CloneFn clone, DestroyFn destroy)
{
    // The clone is made before the old copy goes: the source may be what this one holds.
    void* copy = source != nullptr && clone != nullptr && destroy != nullptr ? clone(source) : nullptr;
    Reset();
    if (copy == nullptr) return source == nullptr;
    m_type = type;
    m_payload = copy;
    m_clone = clone;
    m_destroy = destroy;
    return true;
}

void ParamSubRecord::Reset() noexcept
{
    if (m_payload != nullptr) m_destroy(m_payload);
    m_type = 0;
    m_payload = nullptr;
    m_clone = nullptr;
    m_destroy = nullptr;
}

void EntityParamBlock::SetAnswerObject(IUnknown* object)
{
    if (answerObject.Get() != object) answerObject = object;
    answerWord = 0;
}

// The interface object and the sub-records are live state: they are not saved, and a loaded
// block has none.
void EntityParamBlock::Serialize(Archive& archive)
{
    for (float& f : leading)
        SerializeFloatField(archive, f);
    SerializeUInt64Field(archive, targetId);
    targetPosition.SerializeCompact(archive);
    archive.SerializeUInt32(answerWord);
    for (float& f : numeric)
        SerializeFloatField(archive, f);
    SerializeFloatField(archive, angle);
    archive.SerializeUInt32(targetMode);
    archive.SerializeUInt32(flags);
    archive.SerializeUInt32(listKind);
    std::uint32_t count = static_cast<std::uint32_t>(idList.size());
    if (archive.SerializeUInt32(count) != nullptr && archive.IsReading()) {
        // The count comes from outside: nothing is allocated for ids that are not there.
        if (count > archive.GetBytesLeft() / 8) {
            archive.SetError(E_FAIL);
            count = 0;
        }
        idList.assign(count, kInvalidEntityInstanceID);
    }
    for (InstanceID& id : idList)
        if (!SerializeUInt64Field(archive, id)) break;
    if (archive.IsReading()) answerObject.Reset();
}
