// GameContainerTransfer: how the call stubs hand native containers of game code to scripts and
// take them back. Each pair fills a new, empty script container of one value type from the
// native container and copies a script container back into the native one (the native
// target is replaced). Element rules are those of ContainerMarshalling: records and texts
// become new objects, and handles that name nothing usable are skipped on the way back.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "core/string/RefWString.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/records/containers/GameRecordContainers.h"
#include "game/client/scriptglue/ContainerMarshalling.h"

class ScriptRecord379;

// Value type 17: an array of words.
bool WordsToScript(const Buffer<std::uint32_t>& source, WordBuffer& target);
bool WordsFromScript(const WordBuffer& source, Buffer<std::uint32_t>& target);
// Value type 104: an array of 64-bit words.
bool LongWordsToScript(const Buffer<std::uint64_t>& source, LongWordBuffer& target);
bool LongWordsFromScript(const LongWordBuffer& source, Buffer<std::uint64_t>& target);
// Value type 25: a list of words.
bool WordListToScript(const List<std::uint32_t>& source, InterpWordList& target);
bool WordListFromScript(const InterpWordList& source, List<std::uint32_t>& target);
// Value type 176 holding records of type 379, or texts (type 225).
bool Records379ToScript(const Buffer<ScriptRecord379>& source, HandleBuffer& target);
bool Records379FromScript(const HandleBuffer& source, Buffer<ScriptRecord379>& target);
bool TextsToScript(const Buffer<RefWString>& source, HandleBuffer& target);
bool TextsFromScript(const HandleBuffer& source, Buffer<RefWString>& target);
// Value type 11: a map of words to words; value type 18: a set of words.
bool WordMapToScript(const WordMap& source, InterpHashMap11& target);
bool WordMapFromScript(const InterpHashMap11& source, WordMap& target);
bool LongWordListToScript(const List<std::uint64_t>& source, InterpLongWordList& target);
bool LongWordListFromScript(const InterpLongWordList& source, List<std::uint64_t>& target);
bool IdMapToScript(const WordKeyIdMap& source, InterpHashMap23& target);
bool IdMapFromScript(const InterpHashMap23& source, WordKeyIdMap& target);
bool KeySetToScript(const WordKeySet& source, InterpHashSet18& target);
bool KeySetFromScript(const InterpHashSet18& source, WordKeySet& target);
// Value type 3261: a map from position objects (type 160) to floats. Back from the script,
// key objects holding equal positions give one entry, the first met.
bool PositionMapToScript(const PositionHashMap<float>& source, InterpHashMap3261& target);
bool PositionMapFromScript(const InterpHashMap3261& source, PositionHashMap<float>& target);
// Value types 176 (array) and 182 (list) holding objects of one value type: each element
// becomes a new object of ElementType; on the way back only handles naming a live object of
// that type are copied.
template <std::uint32_t ElementType, class Native, class Script>
bool HandlesToScript(const Native& source, Script& target)
{
    return MarshalToHandles<ElementType>(source, target);
}
template <class Element, std::uint32_t ElementType, class Script, class Native>
bool HandlesFromScript(const Script& source, Native& target)
{
    return MarshalFromHandles<Element, ElementType>(source, target);
}
