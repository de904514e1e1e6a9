/*
 * Checks that native containers survive the trip into script containers and back. Native elements
 * become new script objects entered in the process-wide reference table, and the script side holds
 * only their handles. On the way back each handle is looked up again and dropped when it is null,
 * unknown or of another type, so a result can be shorter than its source. Most tests put a
 * leftover entry in the target first, to prove that a conversion replaces the contents and does
 * not append. The fixture supplies the two helpers that move between a value, its handle and its
 * payload.
 */
#include "game/client/scriptglue/ContainerMarshalling.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>

#include "engine/shared/interp/containers/ContainerTestSupport.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/containers/GameRecordContainers.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/GameValueDescriptors.h"

namespace {

class ContainerMarshalling : public container_test::RegisteredContainerTypes {
protected:
    // Builds a script object of the given type from the value and returns its handle in the
    // reference table. The type id must match what the pointer refers to, because the void pointer
    // carries no type of its own.
    static ScriptHandle Enter(std::uint32_t typeId, const void* value)
    {
        return ReferenceTable::Instance().Add(InterpCreateObject(typeId, value));
    }
    // Gives null for a handle the table does not know. The cast is unchecked, so T has to be the
    // payload type of the object's type id; a test that needs to be sure compares the type id
    // itself.
    template <class T> static const T* Payload(ScriptHandle handle)
    {
        const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
        return object != nullptr ? static_cast<const T*>(object->payload) : nullptr;
    }
};

TEST_F(ContainerMarshalling, textsCrossAsSharedTextsInNewObjects)
{
    Buffer<RefWString> texts;
    texts.Add(RefWString(u"a"));
    texts.Add(RefWString(u"bc"));
    Buffer<ScriptHandle> script;
    // The leftover handle shows that the conversion starts from an empty array: the count must
    // come out as 2, not 3.
    script.Add(77);
    ASSERT_TRUE(TextsToScriptArray(texts, script));
    ASSERT_EQ(2u, script.Count());
    EXPECT_NE(77, script[0]); // the earlier handle was dropped
    // Equal data pointers, not just equal characters, prove that the script string shares the
    // native text's storage.
    EXPECT_EQ(texts[1].GetView().data(), Payload<InterpString>(script[1])->text.GetView().data());

    // Back: -1 and a foreign object are skipped, so the native array is shorter.
    const Vec3 v(1, 2, 3);
    script.Add(kNullScriptHandle);
    // The array now holds two texts, a null handle and one vector. Reading it as texts gives two
    // elements, and reading the same array as triples below gives one, so the requested type alone
    // decides what is kept.
    script.Add(Enter(211, &v));
    Buffer<RefWString> back;
    ASSERT_TRUE(TextsFromScriptArray(script, back));
    ASSERT_EQ(2u, back.Count());
    EXPECT_EQ(u"bc", std::u16string(back[1].GetView()));

    Buffer<Vec3> triples;
    ASSERT_TRUE(TriplesFromScriptArray(script, triples));
    ASSERT_EQ(1u, triples.Count());
    EXPECT_EQ(3.0f, triples[0].z);
    Buffer<ScriptHandle> again;
    ASSERT_TRUE(TriplesToScriptArray(triples, again));
    EXPECT_EQ(2.0f, Payload<Vec3>(again[0])->y);
}

TEST_F(ContainerMarshalling, idRecordsCrossAsCopiesAndSkipFreedHandles)
{
    // The descriptor for type 379 is registered here, before any record is converted. The lookup
    // result is dereferenced directly, so a missing descriptor would crash the test instead of
    // failing it.
    ASSERT_TRUE(TypeRegistry::Register(*FindGameValueDescriptor(379)));
    Buffer<ScriptRecord379> records;
    records.Resize(2);
    records[0].recordID = 11;
    records[1].recordID = 12;
    Buffer<ScriptHandle> script;
    ASSERT_TRUE(RecordsToScriptArray(records, script));
    ASSERT_EQ(2u, script.Count());
    EXPECT_EQ(12u, Payload<ScriptRecord379>(script[1])->recordID);
    script.Add(kNullScriptHandle);
    // No object was entered under this number, so the lookup finds nothing. Together with the null
    // handle before it, four handles yield two records.
    script.Add(4000);
    Buffer<ScriptRecord379> back;
    ASSERT_TRUE(RecordsFromScriptArray(script, back));
    ASSERT_EQ(2u, back.Count());
    EXPECT_EQ(11u, back[0].recordID);
}

TEST_F(ContainerMarshalling, encounterMembersCrossAsCopiesInListOrder)
{
    ASSERT_TRUE(TypeRegistry::Register(*FindGameValueDescriptor(439)));
    List<MemberData> members;
    MemberData member;
    member.player = 0x0200000000000001ull;
    // The order values run 2 then 1, against the list order. The checks at the end would therefore
    // notice a conversion that sorted by this field.
    member.order = 2;
    members.PushBack(member);
    member.player = 0x0200000000000002ull;
    member.order = 1;
    members.PushBack(member);
    InterpHandleList script;
    script.PushBack(77);
    ASSERT_TRUE(RecordsToScriptList(members, script));
    ASSERT_EQ(2u, script.Count());
    // The payload stays owned by the script object; the pointer is only borrowed for the
    // comparisons that follow.
    const MemberData* second = Payload<MemberData>(script.Tail()->value);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0x0200000000000002ull, second->player);
    EXPECT_NE(&members.Tail()->value, second) << "a copy, not the native record";

    const Vec3 v(1, 2, 3);
    script.PushBack(kNullScriptHandle);
    script.PushBack(Enter(211, &v)); // an object of another type
    script.PushBack(4000);           // a freed handle
    List<MemberData> back;
    // A default record placed in the target must vanish. Five handles go in, two of them are
    // valid, and a count of 3 would mean the old record was kept.
    back.PushBack(MemberData());
    ASSERT_TRUE(RecordsFromScriptList(script, back));
    ASSERT_EQ(2u, back.Count());
    EXPECT_EQ(2u, back.Head()->value.order);
    EXPECT_EQ(1u, back.Tail()->value.order);
}

TEST_F(ContainerMarshalling, anEmptySourceEmptiesAScriptArrayButKeepsItsStorage)
{
    Buffer<ScriptHandle> script;
    script.Add(5);
    const ScriptHandle* storage = script.Data();
    // The source is a temporary empty buffer, so nothing is written and only the clearing of the
    // target can be seen.
    ASSERT_TRUE(TextsToScriptArray(Buffer<RefWString>(), script));
    EXPECT_EQ(0u, script.Count());
    EXPECT_EQ(storage, script.Data());
    // This reads a slot beyond the count, which works only because the storage was kept. The old
    // handle 5 must have been zeroed, so that no stale handle stays behind in the spare slots.
    EXPECT_EQ(0, script.Data()[0]);
}

TEST_F(ContainerMarshalling, wordListsAndPropertyValuesCrossInOrder)
{
    InterpWordList words;
    words.PushBack(4);
    words.PushBack(5);
    Buffer<ScriptHandle> script;
    script.Add(Enter(25, &words));
    // This handle was never entered, so only the word list before it arrives and the result has
    // one list.
    script.Add(12345);
    Buffer<List<std::uint32_t>> lists;
    ASSERT_TRUE(ListsFromScriptArray(script, lists));
    ASSERT_EQ(1u, lists.Count());
    EXPECT_EQ(5u, lists[0].Tail()->value);

    List<PropertyValue> values;
    values.PushBack(PropertyValue());
    values.PushBack(PropertyValue());
    InterpHandleList handles;
    ASSERT_TRUE(PropertyValuesToScriptList(values, handles));
    EXPECT_EQ(2u, handles.Count());
    handles.PushBack(kNullScriptHandle);
    List<PropertyValue> back;
    // Both directions are covered by the count: the null handle must not add a third value, and
    // this earlier value must be gone.
    back.PushBack(PropertyValue());
    ASSERT_TRUE(PropertyValuesFromScriptList(handles, back));
    EXPECT_EQ(2u, back.Count());

    List<std::uint32_t> target;
    // The copy replaces what the target held. With 9 in front the head would not be 4 and the
    // count would be 3.
    target.PushBack(9);
    ASSERT_TRUE(CopyWordList(lists[0], target));
    EXPECT_EQ(2u, target.Count());
    EXPECT_EQ(4u, target.Head()->value);
    List<std::uint64_t> pairs, pairCopy;
    // The value needs more than 32 bits. A copy that went through a 32-bit word would come back as
    // 2.
    pairs.PushBack(0x100000002ull);
    ASSERT_TRUE(CopyPairList(pairs, pairCopy));
    EXPECT_EQ(0x100000002ull, pairCopy.Head()->value);
}

TEST_F(ContainerMarshalling, exactCopiesKeepTheBucketCountAndCountedCopiesResize)
{
    // The large bucket request makes the two kinds of copy distinguishable. The exact copy keeps
    // the source's bucket count, while the counted copy sizes itself for the two entries and ends
    // at 11 buckets.
    WordMap source(200);
    source.Set(1, 10);
    source.Set(2, 20);
    WordMap exact;
    ASSERT_TRUE(CopyWordMap(source, exact));
    EXPECT_EQ(source.BucketCount(), exact.BucketCount());
    EXPECT_EQ(20u, *exact.FindValue(2));
    WordMap counted;
    ASSERT_TRUE(CopyWordMapByCount(source, counted));
    EXPECT_EQ(11u, counted.BucketCount());
    EXPECT_EQ(2u, counted.Count());

    IdKeySet ids(100);
    ids.InsertKey(7);
    IdKeySet idCopy;
    // Key 8 must be gone after the copy, which is why the count is checked along with the new key.
    idCopy.InsertKey(8);
    ASSERT_TRUE(CopyIdKeySet(ids, idCopy));
    EXPECT_EQ(1u, idCopy.Count());
    EXPECT_TRUE(idCopy.Contains(7));

    WordKeySet keys;
    keys.InsertKey(1);
    WordKeySet more;
    more.InsertKey(1);
    more.InsertKey(3);
    // Unlike the copies above, this merges into the target. Key 1 is in both sets and is stored
    // once, so {1} plus {1, 3} gives two keys.
    ASSERT_TRUE(AddKeys(more, keys));
    EXPECT_EQ(2u, keys.Count());
}

TEST_F(ContainerMarshalling, mapsCrossBothWaysSizedByCountAndSkipHandlesOfAnotherType)
{
    // Words to a script map of words: 30 entries rehash the target to 47 buckets.
    WordMap words;
    for (std::uint32_t key = 1; key <= 30; ++key)
        words.Set(key, key * 2);
    InterpHashMap11 scriptWords;
    ASSERT_TRUE(MarshalCopy(words, scriptWords));
    EXPECT_EQ(47u, scriptWords.BucketCount());
    EXPECT_EQ(30u, scriptWords.Count());
    // The target starts small and with a foreign key 99. Passing the script map as the source
    // selects the opposite direction, and key 99 must not survive it.
    WordMap back(3);
    back.Set(99, 1);
    ASSERT_TRUE(MarshalCopy(scriptWords, back));
    EXPECT_EQ(30u, back.Count());
    EXPECT_FALSE(back.Contains(99));
    EXPECT_EQ(60u, *back.FindValue(30));

    // Elements to a script map of handles and back; a value of another type is skipped.
    HashTable<HashMapNode<std::uint32_t, Vec3>> points;
    points.Insert(1, Vec3(1, 0, 0));
    points.Insert(2, Vec3(2, 0, 0));
    InterpHashMap35 handles;
    // The template argument is the type id given to the created objects; it has to describe the
    // map's value type, here a vector.
    ASSERT_TRUE(MarshalToHandles<211>(points, handles));
    ASSERT_EQ(2u, handles.Count());
    const ScriptHandle two = handles.FindNode(2)->value;
    EXPECT_EQ(2.0f, Payload<Vec3>(two)->x);
    const InterpString text{RefWString(u"not a point")};
    InterpHashMap35 mixed;
    // Three entries go in: a vector, a text and a null handle. Only key 1 can be read as a vector,
    // so one entry comes out.
    mixed.InsertUnique(1, handles.FindNode(1)->value);
    mixed.InsertUnique(3, ReferenceTable::Instance().Add(InterpCreateObject(225, &text)));
    mixed.InsertUnique(4, kNullScriptHandle);
    HashTable<HashMapNode<std::uint32_t, Vec3>> read;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    ASSERT_TRUE((MarshalFromHandles<Vec3, 211>(mixed, read)));
    ASSERT_EQ(1u, read.Count());
    EXPECT_EQ(1.0f, read.FindNode(1)->value.x);
}

TEST_F(ContainerMarshalling, positionMapsCrossWithThePositionsAsKeyObjects)
{
    Position here;
    here.region = 1;
    here.blockX = 3;
    here.blockY = 4;
    here.cell = 1;
    Position there = here;
    // The two positions differ only in this block coordinate, so it can serve as the plain key
    // when the result is compared.
    there.blockY = 5;
    PositionHashMap<float> places;
    places.Insert(here, 1.5f);
    places.Insert(there, -2.25f);
    InterpHashMap3261 script;
    ASSERT_TRUE(MarshalToHandles<160>(places, script));
    ASSERT_EQ(2u, script.Count());
    // An ordered map takes the entries, so the comparison does not depend on the order in which
    // the hash map yields them.
    std::map<int, float> seen; // block y -> value
    for (auto it = script.Core().Begin(); it != script.Core().End(); ++it) {
        const ScriptObject* key = ReferenceTable::Instance().Lookup(it->key.handle);
        ASSERT_NE(nullptr, key);
        EXPECT_EQ(160u, key->typeId);
        // The script map stores a 32-bit word, and the float travels as its bit pattern. A numeric
        // conversion would lose the fraction of 1.5 and the sign of -2.25.
        seen[static_cast<const Position*>(key->payload)->blockY] = std::bit_cast<float>(it->value);
    }
    EXPECT_EQ((std::map<int, float>{{4, 1.5f}, {5, -2.25f}}), seen);

    // Back: keys of another type are skipped, keys with equal positions (frames within
    // 0.0002) give the entry met first, and the earlier contents are replaced.
    Position nearHere = here;
    nearHere.frame.origin.x += 0.0001f;
    const InterpString text{RefWString(u"not a place")};
    InterpHashMap3261 answer;
    answer.InsertUnique(InterpHandleKey(Enter(160, &here)), std::bit_cast<std::uint32_t>(7.0f));
    answer.InsertUnique(InterpHandleKey(Enter(160, &nearHere)), std::bit_cast<std::uint32_t>(8.0f));
    answer.InsertUnique(InterpHandleKey(Enter(225, &text)), std::bit_cast<std::uint32_t>(9.0f));
    // Which of the two equal positions comes first depends on the iteration order of the map. The
    // expected value, 7 or 8, is therefore found by walking the map and stopping at the first
    // position key.
    float first = 0.0f;
    for (auto it = answer.Core().Begin(); it != answer.Core().End(); ++it) {
        if (ReferenceTable::Instance().Lookup(it->key.handle)->typeId == 160) {
            first = std::bit_cast<float>(it->value);
            break;
        }
    }
    ASSERT_TRUE((MarshalFromHandles<Position, 160>(answer, places)));
    ASSERT_EQ(1u, places.Count());
    // The lookup uses the shifted position on purpose: it must find the one stored entry whichever
    // of the two keys was kept.
    ASSERT_NE(nullptr, places.FindValue(nearHere));
    EXPECT_EQ(first, *places.FindValue(here));
    EXPECT_EQ(nullptr, places.FindValue(there));
}

TEST_F(ContainerMarshalling, textMapsCrossAsPairsOfNewTextObjects)
{
    TextMap texts;
    texts.Insert(RefWString(u"north"), RefWString(u"cold"));
    texts.Insert(RefWString(u"south"), RefWString(u"warm"));
    texts.Insert(RefWString(u"east"), RefWString(u""));
    ScriptHandleMap script;
    const RefWString staleText(u"stale");
    const InterpString stale{staleText};
    script.InsertUnique(InterpHandleKey(Enter(225, &stale)), Enter(225, &stale));
    // The stale pair and the oversized table are both set up to be undone. The conversion must
    // drop the pair and size the table for the three new entries.
    script.Rehash(200);

    ASSERT_TRUE(TextMapToScript(texts, script));
    EXPECT_EQ(3u, script.Count());
    EXPECT_EQ(PrimeBucketCountFor(3), script.BucketCount());
    std::map<std::u16string, std::u16string> seen;
    for (auto it = script.Begin(); it != script.End(); ++it)
        seen[std::u16string(Payload<InterpString>(it->key.handle)->text.GetView())] =
            std::u16string(Payload<InterpString>(it->value)->text.GetView());
    const std::map<std::u16string, std::u16string> expected = {{u"north", u"cold"}, {u"south", u"warm"}, {u"east", u""}};
    EXPECT_EQ(expected, seen);

    // Back: pairs whose key or value is -1 or of another type stay out.
    const Vec3 v(1, 2, 3);
    const RefWString odd(u"odd");
    const InterpString oddText{odd};
    script.InsertUnique(InterpHandleKey(Enter(225, &oddText)), kNullScriptHandle);
    // Each of the two added pairs is wrong on one side only: the first has a null value, the
    // second a vector as key. Both halves of a pair must therefore be checked.
    script.InsertUnique(InterpHandleKey(Enter(211, &v)), Enter(225, &oddText));
    TextMap back;
    back.Insert(RefWString(u"old"), RefWString(u"gone"));
    ASSERT_TRUE(HandleMapFromScript(script, 225, 225, back));
    EXPECT_EQ(3u, back.Count());
    // The table is sized for the five pairs of the script map before any are filtered out,
    // although only three arrive.
    EXPECT_EQ(PrimeBucketCountFor(5), back.BucketCount());
    ASSERT_NE(nullptr, back.FindNode(RefWString(u"south")));
    EXPECT_EQ(u"warm", std::u16string(back.FindNode(RefWString(u"south"))->value.GetView()));
    EXPECT_EQ(nullptr, back.FindNode(RefWString(u"old")));
    EXPECT_EQ(nullptr, back.FindNode(RefWString(u"odd")));

    // Other payload types: the values must be vectors here, so no text pair qualifies.
    HashTable<HashMapNode<RefWString, Vec3>> vectors;
    // The two type ids are for the key and the value. The pair with the vector has it as its key,
    // so it does not qualify either.
    ASSERT_TRUE(HandleMapFromScript(script, 225, 211, vectors));
    EXPECT_EQ(0u, vectors.Count());
}

TEST_F(ContainerMarshalling, setsJoinIntoSpacedTexts)
{
    IdKeySet ids;
    EXPECT_EQ(u"", std::u16string(JoinInstanceIDSetText(ids).GetView()));
    ids.InsertKey(0x0000000100000002ull);
    // The 64-bit id is written as four groups of four hex digits, highest first, and a space
    // follows even the last id.
    EXPECT_EQ(u"0000:0001:0000:0002 ", std::u16string(JoinInstanceIDSetText(ids).GetView()));

    WordKeySet dataIds;
    dataIds.InsertKey(0);
    EXPECT_EQ(u"<INVALID_DID> ", std::u16string(JoinDataIDSetText(dataIds).GetView()));
    // Every other id has the empty text: only its space remains.
    dataIds.InsertKey(0x10000005);
    // The marker for id 0 takes 13 characters and its space one more; the second id adds one,
    // which makes 15. Comparing the length avoids depending on which id the set yields first.
    EXPECT_EQ(15u, JoinDataIDSetText(dataIds).GetView().size());
}

} // namespace
