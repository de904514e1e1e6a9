/*
 * Gives each pair of native and script containers the marshalling template that fits its elements,
 * and returns that template's bool unchanged. Word containers, sets and word-keyed maps go through
 * MarshalCopy, which works from the argument types alone; records, texts and positions travel as
 * handles and need the handle templates. No state is kept between calls, so either direction can
 * run on its own.
 */
#include "game/client/scriptglue/GameContainerTransfer.h"

#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"

bool WordsToScript(const Buffer<std::uint32_t>& source, WordBuffer& target)
{
    return MarshalCopy(source, target);
}

bool WordsFromScript(const WordBuffer& source, Buffer<std::uint32_t>& target)
{
    return MarshalCopy(source, target);
}

bool LongWordsToScript(const Buffer<std::uint64_t>& source, LongWordBuffer& target)
{
    return MarshalCopy(source, target);
}

bool LongWordsFromScript(const LongWordBuffer& source, Buffer<std::uint64_t>& target)
{
    return MarshalCopy(source, target);
}

bool WordListToScript(const List<std::uint32_t>& source, InterpWordList& target)
{
    return MarshalCopy(source, target);
}

bool WordListFromScript(const InterpWordList& source, List<std::uint32_t>& target)
{
    return MarshalCopy(source, target);
}

// A HandleBuffer does not say in its type what its handles name, so the caller must pair this with
// Records379FromScript and not with TextsFromScript. The header only forward-declares
// ScriptRecord379; the include of PlainScriptRecords.h supplies the class itself.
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

bool WordMapToScript(const WordMap& source, InterpHashMap11& target)
{
    return MarshalCopy(source, target);
}

bool WordMapFromScript(const InterpHashMap11& source, WordMap& target)
{
    return MarshalCopy(source, target);
}

bool LongWordListToScript(const List<std::uint64_t>& source, InterpLongWordList& target)
{
    return MarshalCopy(source, target);
}

bool LongWordListFromScript(const InterpLongWordList& source, List<std::uint64_t>& target)
{
    return MarshalCopy(source, target);
}

bool IdMapToScript(const WordKeyIdMap& source, InterpHashMap23& target)
{
    return MarshalCopy(source, target);
}

bool IdMapFromScript(const InterpHashMap23& source, WordKeyIdMap& target)
{
    return MarshalCopy(source, target);
}

bool KeySetToScript(const WordKeySet& source, InterpHashSet18& target)
{
    return MarshalCopy(source, target);
}

bool KeySetFromScript(const InterpHashSet18& source, WordKeySet& target)
{
    return MarshalCopy(source, target);
}

bool PositionMapToScript(const PositionHashMap<float>& source, InterpHashMap3261& target)
{
    // Only the object type of the keys, 160, has to be spelled out; the containers are deduced
    // from the arguments.
    return MarshalToHandles<160>(source, target);
}

bool PositionMapFromScript(const InterpHashMap3261& source, PositionHashMap<float>& target)
{
    // The way back also names Position, since a handle does not tell the template which native
    // class to read from the object.
    return MarshalFromHandles<Position, 160>(source, target);
}
