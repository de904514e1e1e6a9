#include "game/client/scriptglue/GameContainerTransfer.h"

#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"

namespace container_transfer_detail {

// A plain word array either way: the whole buffer is copied; false when it could not grow.
template <class T> bool CopyWords(const Buffer<T>& source, Buffer<T>& target)
{
    target = source;
    return target.Count() == source.Count();
}

} // namespace container_transfer_detail

using container_transfer_detail::CopyWords;

bool WordsToScript(const Buffer<std::uint32_t>& source, WordBuffer& target)
{
    return CopyWords(source, target.values);
}

bool WordsFromScript(const WordBuffer& source, Buffer<std::uint32_t>& target)
{
    return CopyWords(source.values, target);
}

bool LongWordsToScript(const Buffer<std::uint64_t>& source, LongWordBuffer& target)
{
    return CopyWords(source, target.values);
}

bool LongWordsFromScript(const LongWordBuffer& source, Buffer<std::uint64_t>& target)
{
    return CopyWords(source.values, target);
}

bool WordListToScript(const List<std::uint32_t>& source, InterpWordList& target)
{
    target.Clear();
    bool all = true;
    for (auto* node = source.Head(); node != nullptr; node = node->next)
        all = target.PushBack(node->value) && all;
    return all;
}

bool WordListFromScript(const InterpWordList& source, List<std::uint32_t>& target)
{
    target.Clear();
    return CopyWordList(source.Items(), target);
}

bool Records379ToScript(const Buffer<ScriptRecord379>& source, HandleBuffer& target)
{
    return RecordsToScriptArray(source, target.values);
}

bool Records379FromScript(const HandleBuffer& source, Buffer<ScriptRecord379>& target)
{
    return RecordsFromScriptArray(source.values, target);
}

bool TextsToScript(const Buffer<RefWString>& source, HandleBuffer& target)
{
    return TextsToScriptArray(source, target.values);
}

bool TextsFromScript(const HandleBuffer& source, Buffer<RefWString>& target)
{
    return TextsFromScriptArray(source.values, target);
}
