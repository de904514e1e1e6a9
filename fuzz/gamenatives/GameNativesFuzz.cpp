// Compiled scripts calling the game's record id, utility, service and record accessor natives,
// the counter, stored-location, private-encounter, property-value and enumeration natives,
// and the notice natives with container arguments (those that fire on the global registry):
// the input picks a native, what each of the first ten handles names (free, an entry without
// payload whose ten fields hold the handles 0-9, so that a reference argument naming one of its
// fields names that object, an entity's script object, a value object of one of the record, text and value
// types these natives accept, or a script container whose elements are handles or words the
// input gives), how many argument slots the call passes and the slot words.
// A native either fails with status 3 and leaves the frame and its arguments as they were, or
// returns with its arguments replaced by at most two result slots.
// The gameplay options profile natives come last: a profile, an options collection and a
// profile file name are among the handles, and what the input leaves over is the profile
// file that import reads (export writes it), in the profile folder of a private home.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "fuzz/gamenatives/GameNativeRows.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "fuzz/support/NativeCallFrame.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptnatives/GameNativeConventions.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptnatives/NoticeContainerNatives.h"
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/scriptnatives/record/GameplayOptionsNatives.h"
#include "support/TempHome.h"

namespace {

constexpr std::uint32_t kGameHandles = 10;
constexpr std::uint32_t kGameMaxSlots = 12;

struct GameNatives {
    GameNatives()
    {
        RegisterBuiltInGameRecordIdTypes();
        // First the container notices, so that the seeds name them by their first word.
        rows = gamenatives::Rows();
        SetGameplayOptionsXml(&GameplayOptionsXmlFiles());
        ResolveOptionsProfilePath(kGameProfileName, profilePath);
        std::filesystem::create_directories(std::filesystem::path(profilePath).parent_path());
    }
    static constexpr std::u16string_view kGameProfileName = u"fuzz-profile.xml";
    // Import and export read and write the user's documents folder: a private one.
    testsupport::TempHome home;
    std::string profilePath;
    std::vector<interp_natives::NativeRow> rows;
};

// One of every payload the natives accept, fresh for each input.
struct Payloads {
    ProfessionInfo profession;
    Recipe recipe;
    RecipeIngredient ingredient;
    NamedLocation location;
    ScriptQuerySelection selection;
    ScriptRecord379 record379;
    ScriptEntityPoint point;
    GameRecord3346 record3346;
    StringInfo text;
    Position position;
    InterpString string;
    PropertyValue value;
    ScriptTextEntry entry;
    HandleBuffer handles;
    WordBuffer words;
    InterpHandleList handleList;
    InterpWordList wordList;
    InterpHashMap11 wordMap;
    InterpHashMap23 longMap;
    InterpHashMap97 idMap;
    InterpHashMap35 handleMap;
    GameplayOptionsProfile profile;
    PropertyCollection options;
    Shortcut shortcut;
    InterpString profileName;
    // An entity without components: natives read its properties, which it has none of.
    WorldEntity entity;
    InterpValue fields[kGameHandles];
};

using fuzzsupport::Check;

void BindValue(ScriptObject& object, void* payload, std::uint32_t typeId)
{
    object.typeId = typeId;
    object.payload = payload;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(gamenatives)(const std::uint8_t* data, std::size_t size)
{
    static GameNatives natives;
    fuzzsupport::FuzzInput in(data, size);
    const interp_natives::NativeRow& row = natives.rows[in.U16() % natives.rows.size()];

    auto payloads = std::make_unique<Payloads>();
    for (std::uint32_t h = 0; h < kGameHandles; ++h) payloads->fields[h] = InterpValue::MakeHandle(static_cast<ScriptHandle>(h));
    // The containers' elements: handles of this table (or beyond it), and words.
    for (std::uint32_t n = in.Byte() % 6; n > 0; --n) {
        const ScriptHandle h = static_cast<ScriptHandle>(in.Byte() % (kGameHandles + 2)) - 1;
        payloads->handles.values.Add(h);
        payloads->handleList.PushBack(h);
        payloads->handleMap.InsertUnique(in.Byte(), h);
        payloads->words.values.Add(in.U32());
        payloads->wordList.PushBack(in.U32());
        payloads->wordMap.InsertUnique(in.Byte(), in.U32());
        payloads->longMap.InsertUnique(in.Byte(), std::uint64_t{in.U32()} << 32);
        payloads->idMap.InsertUnique(std::uint64_t{in.U32()} << 32 | in.Byte(), in.U32());
    }
    ScriptObject objects[kGameHandles];
    ScriptObject* entries[kGameHandles] = {};
    for (std::uint32_t h = 0; h < kGameHandles; ++h) {
        ScriptObject& o = objects[h];
        entries[h] = &o;
        switch (in.Byte() % 29) {
        case 0: entries[h] = nullptr; break;
        case 1: // no payload; fields a reference argument may name
            o.slots = payloads->fields;
            o.slotCount = kGameHandles;
            break;
        case 2:
            o.flags = ReferenceTable::kFlagRuntime;
            o.payload = &payloads->entity;
            break;
        case 3: BindValue(o, &payloads->profession, 288); break;
        case 4: BindValue(o, &payloads->recipe, 289); break;
        case 5: BindValue(o, &payloads->ingredient, 299); break;
        case 6: BindValue(o, &payloads->location, 300); break;
        case 7: BindValue(o, static_cast<ScriptQueryResult*>(&payloads->selection), 301); break;
        case 8: BindValue(o, &payloads->selection, 1802); break;
        case 9: BindValue(o, &payloads->record379, 379); break;
        case 10: BindValue(o, &payloads->point, 386); break;
        case 11: BindValue(o, &payloads->record3346, 3346); break;
        case 12: BindValue(o, &payloads->text, 199); break;
        case 13: BindValue(o, &payloads->position, 160); break;
        case 14: BindValue(o, &payloads->string, 225); break;
        case 15: BindValue(o, &payloads->handles, 176); break;
        case 16: BindValue(o, &payloads->words, 17); break;
        case 17: BindValue(o, &payloads->handleList, 182); break;
        case 18: BindValue(o, &payloads->wordList, 25); break;
        case 19: BindValue(o, &payloads->wordMap, 11); break;
        case 20: BindValue(o, &payloads->longMap, 23); break;
        case 21: BindValue(o, &payloads->idMap, 97); break;
        case 22: BindValue(o, &payloads->handleMap, 35); break;
        case 23: BindValue(o, &payloads->entry, 388); break;
        case 25: BindValue(o, &payloads->profile, 415); break;
        case 26: BindValue(o, &payloads->options, 166); break;
        case 27: BindValue(o, &payloads->shortcut, 454); break;
        case 28: BindValue(o, &payloads->profileName, 225); break;
        default: BindValue(o, &payloads->value, 39); break;
        }
    }
    ReferenceTable::Instance().AttachEntries(entries, kGameHandles);

    const std::uint32_t passed = in.Byte() % (kGameMaxSlots + 1);
    fuzzsupport::NativeCallFrame frame(
        passed, [&](std::uint32_t) { return InterpValue::Make(in.U32() % 16, static_cast<InterpTag>(in.Byte())); });
    const std::u16string_view name = GameNatives::kGameProfileName;
    payloads->profileName.text = RefWString::FromChars(name.data(), static_cast<std::uint32_t>(name.size()));
    std::error_code ignored;
    std::filesystem::remove(natives.profilePath, ignored);
    if (const std::span<const std::uint8_t> file = in.Rest(); !file.empty())
        fuzzsupport::WriteWholeFile(natives.profilePath, file);
    const NativeStatus status = frame.Run(row.handler);
    if (status == NativeStatus::Error) {
        Check(frame.Refused());
    } else {
        Check(status == NativeStatus::Done && frame.Returned(0, 2));
    }
    ReferenceTable::Instance().AttachEntries(nullptr, 0);
    return 0;
}
