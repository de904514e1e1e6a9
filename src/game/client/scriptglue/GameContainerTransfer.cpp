#include "game/client/scriptglue/GameContainerTransfer.h"

#include "game/client/records/PlainScriptRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"

bool WordsToScript(const Buffer<std::uint32_t>& source, WordBuffer& target)
{
    target.values = source;
    return target.values.Count() == source.Count();
}

bool WordsFromScript(const WordBuffer& source, Buffer<std::uint32_t>& target)
{
    target = source.values;
    return target.Count() == source.values.Count();
}

bool LongWordsToScript(const Buffer<std::uint64_t>& source, LongWordBuffer& target)
{
    target.values = source;
    return target.values.Count() == source.Count();
}

bool LongWordsFromScript(const LongWordBuffer& source, Buffer<std::uint64_t>& target)
{
    target = source.values;
    return target.Count() == source.values.Count();
}

bool WordListToScript(const List<std::uint32_t>& source, InterpWordList& target)
{
    target.Clear();
    bool all = true;
    for (auto* node = source.Head(); node != nullptr; node = node->next) all = target.PushBack(node->value) && all;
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
