// What compiled scripts leave on the stack for the call stubs to read: the status of the run,
// the result slots (any value, any tag) and the by-reference variables (any value, or the
// handle of a live object of some type). A stand-in interpreter plays the script; the objects
// live in a started interpreter's reference table.
// The input is a sequence of calls: 1 byte choosing the stub (the byte modulo kStubs) and how
// many variable slots the script leaves (the byte divided by kStubs, modulo 9), 1 byte for the
// status (1, 2 or 3), 1 byte n (0..7) for the result slots, then n slots and eight variable slots of 5 bytes
// each (a tag byte and a little-endian word; tag byte 0xFF makes the word choose one of the
// live objects instead).
#include <cstdint>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MinimalScriptImage.h"
#include "fuzz/support/ScriptHost.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/containers/GameRecordContainers.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "support/script/ScriptStubProbe.h"

namespace {

constexpr std::uint32_t kMaxStubCalls = 32;
constexpr std::uint32_t kVariables = 8;
constexpr std::uint32_t kStubs = 27;

InterpValue Slot(fuzzsupport::FuzzInput& input, const std::vector<ScriptHandle>& objects)
{
    const std::uint8_t tag = input.Byte();
    const std::uint32_t word = input.U32();
    if (tag == 0xFF && !objects.empty()) return InterpValue::MakeHandle(objects[word % objects.size()]);
    return InterpValue::Make(word, static_cast<InterpTag>(tag));
}

// One stub of each result and by-reference kind, containers included.
void CallStub(std::uint8_t which, const WorldEntity* entity)
{
    switch (which % kStubs) {
    case 0: (void)InvokeScript_0194_0005(1); break;
    case 1: (void)InvokeScript_09E7_0061(); break;
    case 2: (void)InvokeScript_00F8_002E(1); break;
    case 3: (void)InvokeScript_019C_0001(entity); break;
    case 4: {
        std::int32_t a = 1, b = 2, c = 3, d = 4;
        StringInfo text;
        (void)InvokeScript_01CE_0004(entity, 5, 6, a, b, c, text, d);
        break;
    }
    case 5: {
        std::uint64_t x = 1, y = 2;
        std::uint8_t a = 0, b = 0, c = 0, d = 0;
        (void)InvokeScript_00FE_0013(1, x, y, a, b, c, d);
        break;
    }
    case 6: {
        Buffer<std::uint32_t> words;
        words.PushBack(7);
        (void)InvokeScript_01CC_0001(1, words);
        break;
    }
    case 7: {
        List<std::uint32_t> list;
        list.PushBack(7);
        bool out = false;
        (void)InvokeScript_018A_0003(1, list, out);
        break;
    }
    case 8: {
        Buffer<ScriptRecord379> records;
        records.PushBack(ScriptRecord379());
        (void)InvokeScript_0185_000E(records);
        break;
    }
    case 9: {
        Buffer<RefWString> a, b, c;
        a.PushBack(RefWString(u"a"));
        (void)InvokeScript_0BE4_0010(1, a, b, c);
        break;
    }
    case 12: (void)InvokeScript_0BE4_0005(); break; // a key set copied out of the returned handle
    case 13: {
        WordMap limits;
        limits.Set(1, 2);
        (void)InvokeScript_01CE_0053(entity, limits);
        break;
    }
    case 10: {
        RefWString text(u"t");
        (void)InvokeScript_00F5_0007(entity, RefWString(u"q"), text);
        break;
    }
    case 14: {
        double d = 1.5;
        float f = 2.5f;
        (void)InvokeScript_0106_0001(1, d, f);
        break;
    }
    case 15: {
        bool b = true;
        (void)InvokeScript_017A_013F(1, b);
        break;
    }
    case 16: InvokeScript_011D_0001(); break;
    case 17: (void)InvokeScript_07A6_0057(); break;
    case 18: {
        List<DualTextRecord> texts;
        texts.PushBack(DualTextRecord());
        (void)InvokeScript_010B_0002(1, texts);
        break;
    }
    case 19: {
        RefWString text(u"t");
        (void)InvokeScript_0102_0070(1, text);
        break;
    }
    case 20: (void)InvokeScript_0769_0009(); break; // a word buffer copied out of the returned handle
    case 21: {
        std::int32_t listId = 3;
        Buffer<ScriptRecord2283> records;
        records.PushBack(ScriptRecord2283());
        (void)InvokeScript_0107_001D(1, listId, records);
        break;
    }
    case 22: {
        std::int32_t listId = 3;
        Buffer<ScriptRecord290> records;
        (void)InvokeScript_0107_0005(1, listId, records);
        break;
    }
    case 23: {
        Buffer<PlayerPropertyRecord> records;
        records.PushBack(PlayerPropertyRecord());
        (void)InvokeEntityScript_0102_0010(entity, 1, records);
        break;
    }
    case 24: (void)InvokeScript_0179_0005(Shortcut()); break; // a status-2 run keeps its call
    case 25: {
        PositionHashMap<float> places;
        places.Insert(Position(), 1.0f);
        (void)InvokeScript_011F_007D(1, places); // position objects as the map's keys
        break;
    }
    case 26: (void)InvokeScript_0D8E_001E(); break; // a map of bit sets copied out
    default: {
        StringInfo out;
        (void)InvokeScript_0199_0003(entity, out);
        break;
    }
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(scriptstubs)(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        return true;
    }();
    (void)registered;
    ScriptImage image;
    if (!fuzzsupport::LoadMinimalScriptImage(image)) return 0;
    fuzzsupport::InterpreterScope interpreter(image, 4096);
    if (!interpreter.Started()) return 0;

    // Live objects of the types the stubs read back, and of types they must refuse.
    std::vector<ScriptHandle> objects;
    for (const std::uint32_t type : {199u, 225u, 160u, 39u, 17u, 25u, 176u, 104u, 211u, 11u, 18u, 3261u, 35u, 57u}) {
        ScriptObject* object = InterpCreateEmptyObject(type);
        if (object == nullptr) continue;
        const ScriptHandle handle = ReferenceTable::Instance().Add(object);
        if (handle == kNullScriptHandle) continue;
        ReferenceTable::Instance().AddGlobalRoot(handle);
        objects.push_back(handle);
    }

    ScriptCallRecorder recorder;
    const HostedEntity hosted(recorder.Runtime());

    fuzzsupport::FuzzInput input(data, size);
    for (std::uint32_t call = 0; call < kMaxStubCalls && input.Remaining() >= 3; ++call) {
        const std::uint8_t which = input.Byte();
        recorder.status = static_cast<RunStatus>(1 + input.Byte() % 3);
        const std::uint32_t results = input.Byte() % 8;
        recorder.results.clear();
        for (std::uint32_t i = 0; i < results; ++i)
            recorder.results.push_back(Slot(input, objects));
        std::vector<InterpValue> variables;
        for (std::uint32_t i = 0; i < kVariables; ++i)
            variables.push_back(Slot(input, objects));
        recorder.editVariables = [&variables, &recorder](InterpValue* slots) {
            // Only the slots the stub pushed before its arguments are its variables; the
            // recorder keeps exactly as many as the stub's call left there.
            for (std::uint32_t i = 0; i < recorder.variableSlots; ++i)
                slots[i] = variables[i];
        };
        // The variables a stub pushes are at most eight slots; the count comes from the input
        // too, so a script that leaves fewer or more slots than expected is played as well.
        recorder.variableSlots = which / kStubs % (kVariables + 1);
        CallStub(which, hosted.entity.get());
    }
    for (ScriptHandle h : objects)
        ReferenceTable::Instance().ReleaseGlobalRoot(h);
    return 0;
}
