#include "engine/shared/entity/EntityParamBlock.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void EntityParamBlock::SetAnswerObject(IUnknown* object)
{
    if (answerObject.Get() != object) answerObject = object;
    answerWord = 0;
}

// The interface object is live state: it is not saved, and a loaded block has none.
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
    if (archive.IsReading()) answerObject.Reset();
}
