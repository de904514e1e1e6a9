// The notice natives as the interpreter calls them: arguments on a call's stack (slot 1
// nearest the frame base), a native frame entered, the contributed handler run; the notice's
// listeners are the generated probe on the test notice sources.
#include "game/client/scriptnatives/NoticeNatives.h"
#include "game/client/scriptnatives/NoticeNativeRegistration.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "fuzz/support/ScriptHost.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeProbe.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/scriptnatives/NoticeContainerNatives.h"
#include "game/client/state/scripts/PromptCallbacks.h"
#include "support/script/ScriptAssembler.h"

// Named, not anonymous: the script natives tests compile in batches with the rest of the
// area, where another source's helpers of the same names would meet these.
namespace notice_natives_test {

using Slots = std::vector<InterpValue>; // slot 1 first

InterpValue Word(std::uint32_t w)
{
    return InterpValue::Make(w, InterpTag::Int);
}
InterpValue Handle(ScriptHandle h)
{
    return InterpValue::MakeHandle(h);
}
// A two-slot argument: the high half in the lower-numbered slot.
void PushWide(Slots& slots, std::uint64_t bits, InterpTag tag)
{
    slots.push_back(InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), tag));
    slots.push_back(InterpValue::Make(static_cast<std::uint32_t>(bits), tag));
}

std::vector<std::string> SplitKinds(const char* text)
{
    std::vector<std::string> kinds;
    std::stringstream in(text);
    for (std::string kind; std::getline(in, kind, ',');) {
        kinds.push_back(kind);
    }
    return kinds;
}

class NoticeNativeCall : public ::testing::Test {
public:
    static constexpr std::uint32_t kCallerLocals = 4;
    static constexpr std::uint32_t kEntries = 24;
    static constexpr ScriptHandle kEntityHandle = 0;
    static inline const std::uint32_t kCallerCode[4] = {0, 0, 0, 0};

    void SetUp() override
    {
        block = std::make_unique<InterpStackBlock>();
        ReferenceTable::Instance().AttachEntries(entries.data(), kEntries);
        GameNativeContributions().ResetForTesting();
        ASSERT_EQ(0u, RegisterGameNoticeNatives());
        BindEntity(kEntityHandle, entity);
    }

    void TearDown() override
    {
        ReferenceTable::Instance().AttachEntries(nullptr, 0);
        GameNativeContributions().ResetForTesting();
    }

    // Handle `index` names a value object with the payload.
    ScriptHandle BindObject(ScriptHandle index, void* payload, std::uint32_t typeId = 300)
    {
        objects[index] = ScriptObject{};
        objects[index].typeId = typeId;
        objects[index].payload = payload;
        entries[index] = &objects[index];
        return index;
    }
    // Handle `index` names the script object of an entity.
    ScriptHandle BindEntity(ScriptHandle index, Entity* e)
    {
        BindObject(index, e, 0);
        objects[index].flags = ReferenceTable::kFlagRuntime;
        return index;
    }

    static NativeHandler HandlerOf(NativeId id)
    {
        const NativeContributionList& list = GameNativeContributions();
        const std::int32_t row = list.FindRow(id);
        return row >= 0 ? list.GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    // Pushes the slots (slot 1 last), enters a native frame of `passed` slots (all by default)
    // and runs the native's handler.
    NativeStatus Call(NativeId id, const Slots& slots, std::int32_t passed = -1)
    {
        context.base = block.get();
        context.fp = block->values;
        context.rec = block->records;
        context.sp = block->values + kCallerLocals;
        context.ip = kCallerCode;
        block->records[0] = {nullptr, block->values, 0};
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
            *context.sp++ = *it;
        }
        argumentStart = context.sp - slots.size();
        context.rec->savedIp = kCallerCode + 2;
        ++context.rec;
        const auto passedSlots =
            passed < 0 ? static_cast<std::uint32_t>(slots.size()) : static_cast<std::uint32_t>(passed);
        *context.rec = {nullptr, context.sp, passedSlots * 8};
        context.fp = context.sp;
        context.ip = nullptr;
        before = context;
        const NativeHandler handler = HandlerOf(id);
        EXPECT_NE(nullptr, handler) << std::hex << id;
        return handler != nullptr ? handler(&context) : NativeStatus::Error;
    }

    bool FrameUntouched() const
    {
        return context.sp == before.sp && context.fp == before.fp && context.ip == before.ip &&
               context.rec == before.rec;
    }
    // Status 3 with stack top, frame base, resume position and frame record as the call left them.
    bool Refused(NativeStatus status) const { return status == NativeStatus::Error && FrameUntouched(); }
    // The frame is popped back to the caller's, and `results` slots replace the arguments.
    void ExpectReturned(std::uint32_t results) const
    {
        EXPECT_EQ(argumentStart + results, context.sp);
        EXPECT_EQ(block->records, context.rec);
        EXPECT_EQ(block->values, context.fp);
        EXPECT_EQ(kCallerCode + 2, context.ip);
    }
    void ExpectBoolResult(bool value) const
    {
        ExpectReturned(1);
        EXPECT_EQ(value ? 1u : 0u, argumentStart[0].value);
        EXPECT_EQ(InterpTag::Int, argumentStart[0].Tag());
    }

    // The ten slots of native 0x012F0001: an id64, then handles 1 to 8 naming property collections
    // (the inspector reads each set as one).
    Slots SlotsOf012F0001()
    {
        Slots slots;
        PushWide(slots, 0x1122334455667788ull, InterpTag::Int64);
        for (ScriptHandle h = 1; h <= 8; ++h) {
            slots.push_back(Handle(BindObject(h, &payloads[h], kNoticePropertyCollectionType)));
        }
        return slots;
    }

    // Subscribes the probe to the notice, on the global source or on the entity.
    static bool Listen(NoticeTestSources&, GameNoticeProbe& probe, std::uint32_t eventId, Entity* on)
    {
        const NoticeRow* row = GameNoticeCatalogue().Find(eventId);
        if (row == nullptr) {
            return false;
        }
        const NoticeTableEntry* table = GameNoticeCatalogue().families[row->family].table;
        NoticeInterface* iface = probe.InterfaceFor(eventId);
        return row->fire == NoticeFireKind::ToSource ? NoticeSubscribeToSource(table, on, eventId, iface)
                                                     : NoticeSubscribe(table, eventId, iface);
    }

    Entity* entity = FakeNoticeEntity(3);
    std::unique_ptr<InterpStackBlock> block;
    InterpCallContext context;
    InterpCallContext before;
    InterpValue* argumentStart = nullptr;
    std::vector<ScriptObject> objects = std::vector<ScriptObject>(kEntries);
    std::vector<ScriptObject*> entries = std::vector<ScriptObject*>(kEntries, nullptr);
    int payloads[kEntries] = {};
};

TEST_F(NoticeNativeCall, registrationBindsAll513NoticeNativesOfTheCatalogueOnce)
{
    std::set<NativeId> fromCatalogue;
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    for (std::uint32_t i = 0; i < catalogue.rowCount; ++i) {
        if (catalogue.rows[i].nativeId != 0) {
            fromCatalogue.insert(catalogue.rows[i].nativeId);
        }
    }
    std::set<NativeId> bound;
    for (const NoticeNativeRow& row : GameGeneratedNoticeNatives()) {
        EXPECT_EQ(row.id, catalogue.Find(row.eventId)->nativeId);
        bound.insert(row.id);
    }
    EXPECT_EQ(479u, bound.size());
    std::vector<NativeId> handWritten;
    for (const NoticeNativeRow& row : GameHandWrittenNoticeNativeRows()) {
        EXPECT_EQ(row.id, catalogue.Find(row.eventId)->nativeId);
        handWritten.push_back(row.id);
        bound.insert(row.id);
    }
    EXPECT_EQ(std::vector<NativeId>(GameHandWrittenNoticeNatives().begin(), GameHandWrittenNoticeNatives().end()),
              handWritten);
    EXPECT_EQ(fromCatalogue, bound);
    EXPECT_EQ(513u, bound.size());
    for (const NativeId id : bound) {
        EXPECT_NE(nullptr, HandlerOf(id)) << std::hex << id;
    }
    EXPECT_EQ(513u, RegisterGameNoticeNatives()) << "a second registration finds every row bound";
}

TEST_F(NoticeNativeCall, everyGeneratedNativeFiresItsNoticeWithItsArgumentsReadByKind)
{
    for (const NoticeNativeRow& row : GameGeneratedNoticeNatives()) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << row.id << " notice 0x" << row.eventId);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, row.eventId, entity));

        const std::uint32_t seed = row.eventId & 0xFFFFu;
        Slots slots;
        std::vector<std::uint64_t> expected;
        bool toSource = false;
        ScriptHandle nextHandle = 1;
        const std::vector<std::string> kinds = SplitKinds(row.arguments);
        for (std::uint32_t p = 0; p < kinds.size(); ++p) {
            const std::string& k = kinds[p];
            if (k == "source") {
                toSource = true;
                slots.push_back(Handle(kEntityHandle));
            } else if (k == "int") {
                const std::uint32_t w = 0x80000000u | (seed << 8) | p;
                slots.push_back(Word(w));
                expected.push_back(w);
            } else if (k == "bool") {
                slots.push_back(Word(p % 2 != 0 ? 2u : 0xFFFFFFFFu)); // any non-zero word is true
                expected.push_back(1);
            } else if (k == "float") {
                const float f = static_cast<float>(seed + p) + 0.5f;
                slots.push_back(InterpValue::MakeFloat(f));
                expected.push_back(std::bit_cast<std::uint32_t>(f));
            } else if (k == "double") {
                const double d = static_cast<double>(seed) + p / 7.0 + 1e-12;
                PushWide(slots, std::bit_cast<std::uint64_t>(d), InterpTag::Double);
                expected.push_back(std::bit_cast<std::uint64_t>(d));
            } else if (k == "id64") {
                const std::uint64_t id = (std::uint64_t{0xA0000000u | seed} << 32) | (0x0B000000u | p);
                PushWide(slots, id, InterpTag::Int64);
                expected.push_back(id);
            } else if (k == "object" || k == "objectOrNone") {
                const ScriptHandle h = BindObject(nextHandle++, &payloads[p]);
                slots.push_back(Handle(h));
                expected.push_back(reinterpret_cast<std::uintptr_t>(&payloads[p]));
            } else if (k == "untypedRecord") {
                // Any object the script gives: the listener reads none.
                const ScriptHandle h = BindObject(nextHandle++, &payloads[p]);
                slots.push_back(Handle(h));
                expected.push_back(0);
            } else if (const std::map<std::string, std::uint32_t> typed =
                           {{"effectRecord", kScriptEffectRecordType},
                            {"propertyValueObject", kNoticePropertyValueType},
                            {"stringInfoObject", interp_natives::kStringInfoType},
                            {"housePermissionsObject", HousePermissions::kScriptType},
                            {"infoBlockObject", kNoticeInfoBlockType},
                            {"infoBlockKeyObject", kNoticeInfoBlockKeyType},
                            {"collectionObject", kNoticePropertyCollectionType},
                            {"namedLocationObject", kNoticeNamedLocationType},
                            {"queryResultObject", kNoticeQueryResultType},
                            {"contactRecordObject", kNoticeContactRecordTypes[0]},
                            {"entityPointObject", kNoticeEntityPointType},
                            {"scriptTextObject", interp_natives::kStringType}};
                       typed.contains(k)) {
                const std::uint32_t type = typed.at(k);
                const ScriptHandle h = BindObject(nextHandle++, &payloads[p], type);
                slots.push_back(Handle(h));
                expected.push_back(reinterpret_cast<std::uintptr_t>(&payloads[p]));
            } else {
                FAIL() << "kind " << k;
            }
        }
        const NoticeRow* notice = GameNoticeCatalogue().Find(row.eventId);
        EXPECT_EQ(notice->fire == NoticeFireKind::ToSource, toSource);

        ASSERT_EQ(NativeStatus::Done, Call(row.id, slots));
        ExpectBoolResult(true);
        EXPECT_EQ(std::vector<std::uint32_t>{row.eventId}, probe.heard);
        EXPECT_EQ(expected, probe.args);
        if (toSource) {
            EXPECT_EQ(std::vector<Entity*>{entity}, probe.sources);
        }
    }
}

// The source object of a per-source native (0x01300001: source, int) that is no entity.
struct BadSource {
    const char* what;
    ScriptHandle handle;
};

class NoticeNativeBadSource : public NoticeNativeCall, public ::testing::WithParamInterface<BadSource> {};

TEST_P(NoticeNativeBadSource, failsWithStatus3BeforeAnyListenerRuns)
{
    BindObject(5, nullptr, 0);          // entry without payload
    BindObject(6, &payloads[6]);        // a value object
    BindObject(7, &payloads[7], 0);     // a plain script object, bound to no engine object
    BindEntity(8, FakeNoticeEntity(8)); // an entity
    objects[9] = objects[8];
    objects[9].flags |= ReferenceTable::kFlagFromDataId; // made from a data id
    entries[9] = &objects[9];
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x10000024, entity));
    const BadSource& c = GetParam();

    EXPECT_TRUE(Refused(Call(0x01300001, {Handle(c.handle), Word(7)}))) << c.what;
    EXPECT_EQ(static_cast<std::uint32_t>(c.handle), argumentStart[1].value) << "arguments stay";
    EXPECT_EQ(7u, argumentStart[0].value);
    EXPECT_TRUE(probe.heard.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeNativeBadSource,
                         ::testing::Values(BadSource{"handle -1", -1}, BadSource{"free entry", 4},
                                           BadSource{"entry without payload", 5}, BadSource{"value object", 6},
                                           BadSource{"plain script object", 7},
                                           BadSource{"object made from a data id", 9},
                                           BadSource{"handle at the table's end", NoticeNativeCall::kEntries},
                                           BadSource{"handle far beyond the table", 0x7FFFFFFF}));

TEST_F(NoticeNativeCall, anEntityWithoutNoticeSourceIsHeardByNobody)
{
    NoticeTestSources sources;
    sources.RemoveNoticeSource(entity);
    ASSERT_EQ(NativeStatus::Done, Call(0x01300001, {Handle(kEntityHandle), Word(7)}));
    ExpectBoolResult(false);
}

TEST_F(NoticeNativeCall, aNoticeWithoutListenersStoresFalseWhereTheDeepestArgumentWas)
{
    NoticeTestSources sources;
    ASSERT_EQ(NativeStatus::Done, Call(0x012E0002, {Word(5)}));
    ExpectBoolResult(false);
    // Before the global event handler exists (or after it is gone) the answer is the same.
    sources.DestroyGlobal();
    ASSERT_EQ(NativeStatus::Done, Call(0x012E0002, {Word(5)}));
    ExpectBoolResult(false);
}

TEST_F(NoticeNativeCall, aNativeWithoutArgumentsPushesItsResult)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x10000169, nullptr));
    ASSERT_EQ(NativeStatus::Done, Call(0x01350001, {}));
    ExpectBoolResult(true);
    EXPECT_EQ(block->values + kCallerLocals + 1, context.sp);
}

TEST_F(NoticeNativeCall, shortArgumentListsAreRefused)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x10000024, entity));
    ASSERT_TRUE(Listen(sources, probe, 0x100000C5, nullptr));
    const Slots ten = SlotsOf012F0001();

    EXPECT_TRUE(Refused(Call(0x01300001, {Handle(kEntityHandle), Word(7)}, 1)));
    EXPECT_TRUE(Refused(Call(0x012F0001, ten, 9)));
    EXPECT_TRUE(Refused(Call(0x0E5A0001, {Word(1), Word(2), Word(3), Word(4), Word(5)})));
    EXPECT_TRUE(probe.heard.empty());
}

TEST_F(NoticeNativeCall, id64HalvesComeHighFirstAndEveryObjectSlotMustResolve)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x100000C5, nullptr));
    const Slots slots = SlotsOf012F0001();

    ASSERT_EQ(NativeStatus::Done, Call(0x012F0001, slots));
    ExpectBoolResult(true);
    ASSERT_EQ(9u, probe.args.size());
    EXPECT_EQ(0x1122334455667788ull, probe.args[0]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&payloads[8]), probe.args[8]);

    for (const std::size_t failing : {std::size_t{2}, std::size_t{9}}) {
        probe.heard.clear();
        Slots broken = slots;
        broken[failing] = Handle(-1);
        EXPECT_TRUE(Refused(Call(0x012F0001, broken))) << "slot " << failing + 1;
        EXPECT_TRUE(probe.heard.empty());
    }
}

// The effect notices' listeners read their object as an effect record: the natives that raise
// them (added, removed, changed) pass nothing else on.
TEST_F(NoticeNativeCall, anEffectNoticeTakesOnlyAnEffectRecord)
{
    const std::pair<std::uint32_t, std::uint32_t> effectNatives[] = {
        {0x01350004, 0x10000180}, {0x01350005, 0x10000206}, {0x01350006, 0x10000097}};
    for (const auto& [native, eventId] : effectNatives) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << native);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, eventId, entity));
        const std::pair<const char*, ScriptHandle> refused[] = {
            {"another value type", BindObject(1, &payloads[1], 300)},
            {"no payload", BindObject(2, nullptr, kScriptEffectRecordType)},
            {"no object", -1},
        };
        for (const auto& [what, handle] : refused) {
            EXPECT_TRUE(Refused(Call(native, {Handle(kEntityHandle), Handle(handle)}))) << what;
        }
        EXPECT_TRUE(probe.heard.empty());
        ScriptEffectRecord record;
        const ScriptHandle effect = BindObject(3, &record, kScriptEffectRecordType);
        ASSERT_EQ(NativeStatus::Done, Call(native, {Handle(kEntityHandle), Handle(effect)}));
        ExpectBoolResult(true);
        EXPECT_EQ(std::vector<std::uint32_t>{eventId}, probe.heard);
        EXPECT_EQ((std::vector<std::uint64_t>{reinterpret_cast<std::uintptr_t>(&record)}), probe.args);
    }
}

// Listeners that read their object as one class (the stat value notice's and an item's request
// to show its entry a property value, a roster notice its house's permissions, a member's
// addition its name, a player's target its name, a record's block notice its block, a popup's,
// a tooltip's, a catalogue's and a category list's notices their property collection, and the
// texts of the character screen, chat, companion, player listing and kind notices): their
// natives pass no object of another value type on.
TEST_F(NoticeNativeCall, theNoticesWhoseListenersReadATypedObjectTakeOnlyThatType)
{
    PropertyValue value;
    StringInfo name;
    HousePermissions roster;
    struct Case {
        std::uint32_t native, eventId;
        std::vector<std::uint64_t> leading; // the numbers before the object, as the probe hears them
        bool wideFirst;                     // the first number is an id of two slots
        std::uint32_t type;
        void* object;
        bool fromEntity = false;                 // a source notice: the entity comes first
        std::vector<std::uint64_t> wide = {};    // ids of two slots after the first number, before the object
        std::vector<std::int32_t> trailing = {}; // the numbers after the object
    };
    const Case cases[] = {
        {0x0A510002, 0x1000039C, {7, 3, 1, 1}, false, kNoticePropertyValueType, &value},
        {0x0167001A, 0x100001AF, {0x7A000001ull << 32 | 5, 9}, true, kNoticePropertyValueType, &value},
        {0x01430015, 0x1000025C, {4, 6}, false, HousePermissions::kScriptType, &roster},
        {0x01430017, 0x1000025D, {0x0200000000000007ull}, true, interp_natives::kStringInfoType, &name},
        // A player's target changed and named: the source's id, the target's, its name and flags.
        {0x07460001, 0x10000234, {0x0200000000000001ull}, true, interp_natives::kStringInfoType, &name, true,
         {0x5000000000000040ull}, {0xF}},
        {0x07460002, 0x10000233, {0x0200000000000001ull}, true, interp_natives::kStringInfoType, &name, true,
         {0x5000000000000040ull}, {0xF}},
        // A record's block noticed.
        {0x01640005, 0x1000020B, {}, false, kNoticeInfoBlockType, &payloads[4], true},
        // Sets read as property collections: an information popup's content, an object tooltip's
        // extra properties, a catalogue group's record and a category list's data.
        {0x07EC0001, 0x10000269, {}, false, kNoticePropertyCollectionType, &payloads[5], true},
        {0x013E0008, 0x10000240, {0x0300000000000C01ull, 5}, true, kNoticePropertyCollectionType, &payloads[5]},
        {0x01430022, 0x10000273, {4}, false, kNoticePropertyCollectionType, &payloads[5]},
        {0x01430020, 0x10000270, {2}, false, kNoticePropertyCollectionType, &payloads[5]},
        // Texts: a notice on the character screen, a special chat message, a companion's name, a
        // listed player's comment and second text, and the text shown for an entity's kind.
        {0x01670001, 0x10000040, {}, false, interp_natives::kStringInfoType, &name, false, {}, {1}},
        {0x01670015, 0x1000002F, {0x0200000000000003ull}, true, interp_natives::kStringInfoType, &name},
        {0x0E70000A, 0x100004E2, {0x0200000000000003ull}, true, interp_natives::kStringInfoType, &name},
        {0x01460004, 0x100000CE, {0x0200000000000003ull}, true, interp_natives::kStringInfoType, &name},
        {0x01460006, 0x100000CD, {0x0200000000000003ull}, true, interp_natives::kStringInfoType, &name},
        {0x01530001, 0x10000078, {0x0200000000000003ull, 6}, true, interp_natives::kStringInfoType, &name, false,
         {0x5000000000000040ull}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << c.native);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, c.eventId, entity));
        const auto call = [&](ScriptHandle object) {
            Slots slots;
            if (c.fromEntity) slots.push_back(Handle(kEntityHandle));
            for (std::size_t i = 0; i < c.leading.size(); ++i) {
                if (i == 0 && c.wideFirst)
                    PushWide(slots, c.leading[0], InterpTag::Int64);
                else
                    slots.push_back(Word(static_cast<std::int32_t>(c.leading[i])));
            }
            for (std::uint64_t id : c.wide) PushWide(slots, id, InterpTag::Int64);
            slots.push_back(Handle(object));
            for (std::int32_t number : c.trailing) slots.push_back(Word(number));
            return Call(c.native, slots);
        };
        const std::pair<const char*, ScriptHandle> refused[] = {
            {"another value type", BindObject(1, &payloads[1], 300)},
            {"no payload", BindObject(2, nullptr, c.type)},
            {"no object", -1},
        };
        for (const auto& [what, handle] : refused)
            EXPECT_TRUE(Refused(call(handle))) << what;
        EXPECT_TRUE(probe.heard.empty());
        const ScriptHandle held = BindObject(3, c.object, c.type);
        ASSERT_EQ(NativeStatus::Done, call(held));
        ExpectBoolResult(true);
        EXPECT_EQ(std::vector<std::uint32_t>{c.eventId}, probe.heard);
        std::vector<std::uint64_t> args = c.leading;
        args.insert(args.end(), c.wide.begin(), c.wide.end());
        args.push_back(reinterpret_cast<std::uintptr_t>(c.object));
        for (std::int32_t number : c.trailing) args.push_back(static_cast<std::uint64_t>(number));
        EXPECT_EQ(args, probe.args);
    }
}

// The timed offer's listener reads its record as its own C++ record, which no script value type
// is: whatever object a script gives, the notice reaches the offer with its ids and no record.
TEST_F(NoticeNativeCall, theOfferNoticePassesNoScriptObjectAsTheOffersRecord)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x10000261, entity));
    const std::pair<const char*, ScriptHandle> objects[] = {
        {"an untyped object", BindObject(1, &payloads[1])},
        {"a property value", BindObject(2, &payloads[2], kNoticePropertyValueType)},
        {"no object", -1},
    };
    for (const auto& [what, handle] : objects) {
        SCOPED_TRACE(what);
        probe.heard.clear();
        probe.args.clear();
        ASSERT_EQ(NativeStatus::Done, Call(0x0143001A, {Word(41), Word(7), Handle(handle), Word(1)}));
        ExpectBoolResult(true);
        EXPECT_EQ(std::vector<std::uint32_t>{0x10000261}, probe.heard);
        EXPECT_EQ((std::vector<std::uint64_t>{41, 7, 0, 1}), probe.args);
    }
}

// The player's collection notice is read by its listener as a property collection: an object of
// another value type, or none, is refused before the listener hears anything.
TEST_F(NoticeNativeCall, theCollectionNoticeTakesOnlyAPropertyCollection)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x10000142, entity));
    const std::pair<const char*, ScriptHandle> refused[] = {
        {"untyped", BindObject(1, &payloads[1])},
        {"a property value", BindObject(2, &payloads[2], kNoticePropertyValueType)},
        {"no object", -1},
    };
    for (const auto& [what, handle] : refused)
        EXPECT_TRUE(Refused(Call(0x013F0010, {Handle(kEntityHandle), Handle(handle)}))) << what;
    EXPECT_TRUE(probe.heard.empty());
    const ScriptHandle values = BindObject(3, &payloads[3], kNoticePropertyCollectionType);
    ASSERT_EQ(NativeStatus::Done, Call(0x013F0010, {Handle(kEntityHandle), Handle(values)}));
    EXPECT_EQ(std::vector<std::uint32_t>{0x10000142}, probe.heard);
    EXPECT_EQ((std::vector<std::uint64_t>{reinterpret_cast<std::uintptr_t>(&payloads[3])}), probe.args);
}

// A global notice whose listeners read its object as one class (the gated panel's reply and the
// tooltips read a property collection, the entity slot and panel a property value): an object of
// another value type, or none, is refused before any listener hears it.
TEST_F(NoticeNativeCall, theReplyAndEntityValueNoticesTakeOnlyTheirObjectsType)
{
    struct Case {
        std::uint32_t native, eventId;
        bool withWord;
        std::uint32_t type, otherType;
    };
    const Case cases[] = {
        {0x013E0004, 0x10000201, true, kNoticePropertyCollectionType, kNoticePropertyValueType},
        {0x08660021, 0x100004E7, false, kNoticePropertyValueType, kNoticePropertyCollectionType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << c.native);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, c.eventId, nullptr));
        const auto call = [&](ScriptHandle object) {
            Slots slots;
            PushWide(slots, 0x0300000000000C01ull, InterpTag::Int64);
            if (c.withWord) slots.push_back(Word(4));
            slots.push_back(Handle(object));
            return Call(c.native, slots);
        };
        const std::pair<const char*, ScriptHandle> refused[] = {
            {"untyped", BindObject(1, &payloads[1])},
            {"another type", BindObject(2, &payloads[2], c.otherType)},
            {"no object", -1},
        };
        for (const auto& [what, handle] : refused)
            EXPECT_TRUE(Refused(call(handle))) << what;
        EXPECT_TRUE(probe.heard.empty());
        ASSERT_EQ(NativeStatus::Done, call(BindObject(3, &payloads[3], c.type)));
        EXPECT_EQ(std::vector<std::uint32_t>{c.eventId}, probe.heard);
    }
}

// The entity inspector reads the inspection's eight sets and the singleton's two as property
// collections, and the singleton's description as a text: an object of another value type in any
// of those places is refused before the inspector hears it.
TEST_F(NoticeNativeCall, theInspectionNoticesTakeOnlyPropertySetsAndTheSingletonsText)
{
    struct Case {
        std::uint32_t native, eventId;
        bool withId;                      // the inspected entity's id comes first
        std::vector<std::uint32_t> types; // the objects' value types, in argument order
    };
    const Case cases[] = {
        {0x012F0001, 0x100000C5, true, std::vector<std::uint32_t>(8, kNoticePropertyCollectionType)},
        {0x012F0002, 0x10000141, false,
         {interp_natives::kStringInfoType, kNoticePropertyCollectionType, kNoticePropertyCollectionType}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << c.native);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, c.eventId, nullptr));
        // Each argument's object is of its own type but the one at `wrong`.
        const auto call = [&](std::size_t wrong) {
            Slots slots;
            if (c.withId) PushWide(slots, 0x0300000000000C01ull, InterpTag::Int64);
            for (std::size_t i = 0; i < c.types.size(); ++i) {
                const std::uint32_t other = c.types[i] == kNoticePropertyCollectionType
                                                ? interp_natives::kStringInfoType
                                                : kNoticePropertyCollectionType;
                const auto index = static_cast<ScriptHandle>(1 + i);
                slots.push_back(Handle(BindObject(index, &payloads[1 + i], i == wrong ? other : c.types[i])));
            }
            return Call(c.native, slots);
        };
        for (std::size_t wrong = 0; wrong < c.types.size(); ++wrong)
            EXPECT_TRUE(Refused(call(wrong))) << "argument " << wrong;
        EXPECT_TRUE(probe.heard.empty());
        ASSERT_EQ(NativeStatus::Done, call(c.types.size()));
        EXPECT_EQ(std::vector<std::uint32_t>{c.eventId}, probe.heard);
    }
}

// The web page and survey windows read their request's texts as the script's own texts: an object
// of another value type in any of those places is refused before a window hears it.
TEST_F(NoticeNativeCall, theWebPageAndSurveyRequestsTakeOnlyTheScriptsTexts)
{
    struct Case {
        std::uint32_t native, eventId;
        std::size_t texts, numberAt; // the number stands among the texts at numberAt
    };
    const Case cases[] = {{0x01350027, 0x10000119, 4, 3}, {0x015F0001, 0x100001D6, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << c.native);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, c.eventId, nullptr));
        // Each text is a script text but the one at `wrong`.
        const auto call = [&](std::size_t wrong) {
            Slots slots;
            for (std::size_t i = 0, text = 0; i <= c.texts; ++i) {
                if (i == c.numberAt) {
                    slots.push_back(Word(7));
                    continue;
                }
                const auto index = static_cast<ScriptHandle>(1 + text);
                const std::uint32_t type = text == wrong ? interp_natives::kStringInfoType : interp_natives::kStringType;
                slots.push_back(Handle(BindObject(index, &payloads[1 + text], type)));
                ++text;
            }
            return Call(c.native, slots);
        };
        for (std::size_t wrong = 0; wrong < c.texts; ++wrong)
            EXPECT_TRUE(Refused(call(wrong))) << "text " << wrong;
        EXPECT_TRUE(probe.heard.empty());
        ASSERT_EQ(NativeStatus::Done, call(c.texts));
        EXPECT_EQ(std::vector<std::uint32_t>{c.eventId}, probe.heard);
    }
}

// The chat window and the contact and name lists read the contact notices' record as a player's
// record (either of its two value types), and the chat window the named contact's name as a text;
// the vitals' listeners and the entity point cache read the point as the vital's record. An object of another value type in any of those places is refused before a
// listener hears it.
TEST_F(NoticeNativeCall, theContactAndVitalNoticesTakeOnlyTheRecordsTheirListenersRead)
{
    struct Case {
        std::uint32_t native, eventId;
        bool toSource;                    // the entity whose vital it is comes first
        std::vector<std::uint32_t> types; // the objects' value types, in argument order
    };
    const std::uint32_t record = kNoticeContactRecordTypes[0], otherRecord = kNoticeContactRecordTypes[1];
    const Case cases[] = {
        {0x013D0001, 0x10000102, false, {record}},
        {0x013D0001, 0x10000102, false, {otherRecord}},
        {0x013D0002, 0x10000082, false, {otherRecord, interp_natives::kStringInfoType}},
        {0x01350002, 0x100000FA, true, {kNoticeEntityPointType}},
        {0x01350029, 0x10000242, false, {kNoticeEntityPointType}},
        {0x01400001, 0x10000059, true, {record}},
        {0x01400004, 0x10000155, true, {otherRecord}},
        {0x01400005, 0x10000015, true, {record}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << c.native << " type " << std::dec << c.types[0]);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, c.eventId, c.toSource ? entity : nullptr));
        // Each argument's object is of its own type but the one at `wrong`, which is a text where a
        // record belongs and a player's record where anything else does.
        const auto call = [&](std::size_t wrong) {
            Slots slots;
            if (c.toSource) slots.push_back(Handle(kEntityHandle));
            for (std::size_t i = 0; i < c.types.size(); ++i) {
                const bool isRecord = c.types[i] == record || c.types[i] == otherRecord;
                const std::uint32_t other = isRecord ? interp_natives::kStringInfoType : record;
                const auto index = static_cast<ScriptHandle>(1 + i);
                slots.push_back(Handle(BindObject(index, &payloads[1 + i], i == wrong ? other : c.types[i])));
            }
            return Call(c.native, slots);
        };
        for (std::size_t wrong = 0; wrong < c.types.size(); ++wrong)
            EXPECT_TRUE(Refused(call(wrong))) << "argument " << wrong;
        EXPECT_TRUE(probe.heard.empty());
        ASSERT_EQ(NativeStatus::Done, call(c.types.size()));
        EXPECT_EQ(std::vector<std::uint32_t>{c.eventId}, probe.heard);
    }
}

// The player's group notices are read by their listeners as the group query's records: the
// group (0x10000072) as its ScriptQueryResult, a member's entry (0x10000212, after the member's
// id) as its NamedLocation. An object of another value type, the other group record among them,
// or none, is refused before any listener hears it.
TEST_F(NoticeNativeCall, theGroupNoticesTakeOnlyTheGroupQuerysRecords)
{
    struct Case {
        std::uint32_t native, eventId;
        bool withId;
        std::uint32_t type, otherType;
    };
    const Case cases[] = {
        {0x013F0001, 0x10000072, false, kNoticeQueryResultType, kNoticeNamedLocationType},
        {0x013F0001, 0x10000072, false, kNoticeQueryResultType, kNoticePropertyCollectionType},
        {0x013F0003, 0x10000212, true, kNoticeNamedLocationType, kNoticeQueryResultType},
        {0x013F0003, 0x10000212, true, kNoticeNamedLocationType, kNoticeInfoBlockType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << c.native << " other type 0x" << c.otherType);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, c.eventId, entity));
        const auto call = [&](ScriptHandle object) {
            Slots slots{Handle(kEntityHandle)};
            if (c.withId) PushWide(slots, 0x0300000000000C01ull, InterpTag::Int64);
            slots.push_back(Handle(object));
            return Call(c.native, slots);
        };
        const std::pair<const char*, ScriptHandle> refused[] = {
            {"an object of no record type", BindObject(1, &payloads[1], 1)},
            {"another type", BindObject(2, &payloads[2], c.otherType)},
            {"no object", -1},
        };
        for (const auto& [what, handle] : refused)
            EXPECT_TRUE(Refused(call(handle))) << what;
        EXPECT_TRUE(probe.heard.empty());
        ASSERT_EQ(NativeStatus::Done, call(BindObject(3, &payloads[3], c.type)));
        EXPECT_EQ(std::vector<std::uint32_t>{c.eventId}, probe.heard);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&payloads[3]), probe.args.back());
    }
}

// The player's block notices (a block listed, a block taken out) are read by their listeners as
// an info block and its key: a block or key of another value type is refused, in either place.
TEST_F(NoticeNativeCall, theBlockNoticesTakeOnlyAnInfoBlockAndItsKey)
{
    for (const auto& [native, eventId] : {std::pair{0x01640001u, 0x1000009Du}, std::pair{0x01640002u, 0x1000019Cu}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << native);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, eventId, entity));
        const ScriptHandle block = BindObject(1, &payloads[1], kNoticeInfoBlockType);
        const ScriptHandle key = BindObject(2, &payloads[2], kNoticeInfoBlockKeyType);
        const ScriptHandle untyped = BindObject(3, &payloads[3]);
        EXPECT_TRUE(Refused(Call(native, {Handle(kEntityHandle), Handle(key), Handle(key)}))) << "a key as the block";
        EXPECT_TRUE(Refused(Call(native, {Handle(kEntityHandle), Handle(block), Handle(block)})))
            << "a block as the key";
        EXPECT_TRUE(Refused(Call(native, {Handle(kEntityHandle), Handle(untyped), Handle(key)}))) << "untyped";
        EXPECT_TRUE(probe.heard.empty());
        ASSERT_EQ(NativeStatus::Done, Call(native, {Handle(kEntityHandle), Handle(block), Handle(key)}));
        EXPECT_EQ(std::vector<std::uint32_t>{eventId}, probe.heard);
        EXPECT_EQ((std::vector<std::uint64_t>{reinterpret_cast<std::uintptr_t>(&payloads[1]),
                                              reinterpret_cast<std::uintptr_t>(&payloads[2])}),
                  probe.args);
    }
}

TEST_F(NoticeNativeCall, objectOrNonePassesNullForAnUnresolvedHandle)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x100000D5, nullptr));
    ASSERT_EQ(NativeStatus::Done, Call(0x01490002, {Word(42), Handle(-1)}));
    ExpectBoolResult(true);
    EXPECT_EQ((std::vector<std::uint64_t>{42, 0}), probe.args);
}

TEST_F(NoticeNativeCall, aDoubleIsAssembledFromTwoSlotsAndAFloatKeepsItsBits)
{
    // 0x01670011: id64, int, object, double (slots 5-6), float (slot 7), int.
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x1000004B, nullptr));
    const double precise = 1.0 + 1e-15;
    const float tiny = 1e-40f; // subnormal: any conversion through double arithmetic would show
    Slots slots;
    PushWide(slots, 7, InterpTag::Int64);
    slots.push_back(Word(3));
    slots.push_back(Handle(BindObject(1, &payloads[1])));
    PushWide(slots, std::bit_cast<std::uint64_t>(precise), InterpTag::Double);
    slots.push_back(InterpValue::MakeFloat(tiny));
    slots.push_back(Word(9));

    ASSERT_EQ(NativeStatus::Done, Call(0x01670011, slots));
    ExpectBoolResult(true);
    EXPECT_EQ(
        (std::vector<std::uint64_t>{7, 3, reinterpret_cast<std::uintptr_t>(&payloads[1]),
                                    std::bit_cast<std::uint64_t>(precise), std::bit_cast<std::uint32_t>(tiny), 9}),
        probe.args);
}

TEST_F(NoticeNativeCall, boolArgumentsArePassedAsZeroOrOne)
{
    // 0x01350008: source, bool.
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x10000176, entity));
    for (const std::uint32_t word : {0u, 1u, 2u, 0xFFFFFFFFu, 0x100u}) {
        probe.args.clear();
        ASSERT_EQ(NativeStatus::Done, Call(0x01350008, {Handle(kEntityHandle), Word(word)}));
        EXPECT_EQ(std::vector<std::uint64_t>{word != 0 ? 1u : 0u}, probe.args) << word;
    }
}

TEST_F(NoticeNativeCall, nativeOf10000443FiresAndStoresNoResult)
{
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(Listen(sources, probe, 0x10000443, nullptr));
    ASSERT_EQ(NativeStatus::Done, Call(0x0E5A0002, {}));
    ExpectReturned(0);
    EXPECT_EQ(std::vector<std::uint32_t>{0x10000443}, probe.heard);
}

// A data cache without data files whose master map answers one key of one map.
class MappedDIDCache final : public DBCacheInterface {
public:
    DBFileSource* GetDiskController(const DataID&, std::uint64_t) override { return nullptr; }
    DID LookupMappedDID(std::uint32_t key, std::uint32_t selector) override
    {
        return key == 0x10000042 && selector == 15 ? mapped : InvalidDID;
    }
    DID mapped = InvalidDID;
};

class PromptWordListener final : public ECM_Game02 {
public:
    void RecvNotice_10000444(std::uint32_t did, std::int32_t a, std::int32_t b, float x, float y, float z,
                             NoticeObject* object) override
    {
        words = {did, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
        floats = {x, y, z};
        void* found = nullptr;
        if (FAILED(static_cast<IUnknown*>(object)->QueryInterface(PromptCallback::InterfaceId, &found))) return;
        auto* prompt = static_cast<PromptCallback*>(found);
        value = prompt->Word();
        references = static_cast<std::int32_t>(prompt->Release());
    }
    std::vector<std::uint32_t> words;
    std::vector<float> floats;
    std::int32_t value = 0;
    std::int32_t references = 0;
};

TEST_F(NoticeNativeCall, nativeOf10000444FiresOnlyWithAMappedDataIdAndStoresNoResult)
{
    NoticeTestSources sources;
    PromptWordListener listener;
    ASSERT_TRUE(ECM_Game02::Subscribe(ECM_Game02::kId_10000444, &listener));
    const Slots slots{Word(77),
                      Word(0),
                      Word(5),
                      InterpValue::MakeFloat(1.5f),
                      InterpValue::MakeFloat(2.5f),
                      InterpValue::MakeFloat(-3.5f)};

    // No data cache, then a cache that maps nothing: the notice is not raised.
    ASSERT_EQ(NativeStatus::Done, Call(0x0E5A0001, slots));
    ExpectReturned(0);
    {
        MappedDIDCache cache;
        ASSERT_EQ(NativeStatus::Done, Call(0x0E5A0001, slots));
        ExpectReturned(0);
        EXPECT_TRUE(listener.words.empty());

        cache.mapped = 0x0600ABCD;
        ASSERT_EQ(NativeStatus::Done, Call(0x0E5A0001, slots));
        ExpectReturned(0);
    }
    EXPECT_EQ((std::vector<std::uint32_t>{0x0600ABCD, 0x100021EA, 5}), listener.words);
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f, -3.5f}), listener.floats);
    EXPECT_EQ(77, listener.value);
    EXPECT_EQ(1, listener.references) << "the raiser holds the only reference during the call";

    MappedDIDCache cache;
    cache.mapped = 0x0600ABCD;
    EXPECT_TRUE(AskWithCallback(1, 2, 0, 0, 0, 0));
    EXPECT_EQ((std::vector<std::uint32_t>{0x0600ABCD, 2, 0x100021E9}), listener.words);
}

// Compiled script code calls the natives: the interpreter links them through the game's
// native registrar and runs them with the call-native instruction.
class NoticeNativeThroughScript : public ::testing::Test {
public:
    void SetUp() override
    {
        GameNativeContributions().ResetForTesting();
        ASSERT_EQ(0u, RegisterGameNoticeNatives());
    }
    void TearDown() override
    {
        InterpShutdown();
        TypeRegistry::Shutdown();
        if (m_natives != nullptr) {
            m_natives->Release();
        }
        GameNativeContributions().ResetForTesting();
    }

    void Start()
    {
        ASSERT_TRUE(m_as.Load(m_image));
        m_natives = new GameNativeRegistry();
        InterpStartupOptions options;
        options.natives = m_natives;
        options.valueTypes = &m_types;
        options.tableEntries = 64;
        options.cacheLimit = 4;
        ASSERT_TRUE(InterpStartup(m_image, options));
    }
    RunStatus Run(std::uint32_t offset)
    {
        m_call = InterpOpenCall(InterpCurrentRuntime());
        return m_call != nullptr ? InterpRunByOffset(m_call, offset) : RunStatus::Failed;
    }

    testsupport::ScriptAssembler m_as;
    ScriptImage m_image;
    fuzzsupport::EngineValueTypes m_types;
    GameNativeRegistry* m_natives = nullptr;
    InterpCallContext* m_call = nullptr;
};

TEST_F(NoticeNativeThroughScript, aScriptGetsTheFireResultAndAnUnresolvedSourceEndsTheRun)
{
    const std::uint32_t fire = m_as.Here();
    m_as.Enter(0, 0).PushInt(5).CallNative(0x012E0002, 8).Op(17); // return notice 0x10000019(5)
    const std::uint32_t fireToNobody = m_as.Here();
    m_as.Enter(0, 0).PushInt(7).PushInt(-1).CallNative(0x01300001, 16).Op(17); // source -1
    Start();
    NoticeTestSources sources;
    GameNoticeProbe probe;
    ASSERT_TRUE(ECM_Game16::Subscribe(ECM_Game16::kId_10000019, &probe));

    ASSERT_EQ(RunStatus::Finished, Run(fire));
    EXPECT_EQ(1u, m_call->base->values[0].value);
    EXPECT_EQ(InterpTag::Int, m_call->base->values[0].Tag());
    EXPECT_EQ(std::vector<std::uint64_t>{5}, probe.args);

    EXPECT_EQ(RunStatus::Failed, Run(fireToNobody));
    EXPECT_EQ(std::vector<std::uint32_t>{0x10000019}, probe.heard);
}

// The notice natives with container arguments, each called with empty script containers of
// the value types it reads: it fires once; a handle of -1 in any container slot, or a container
// of another value type there, refuses the call before anything fires.
TEST_F(NoticeNativeCall, everyContainerNativeFiresWithItsContainersAndRefusesOneThatIsMissing)
{
    HandleBuffer handles;
    WordBuffer words;
    InterpHandleList handleList;
    InterpWordList wordList;
    InterpHashMap11 wordMap;
    InterpHashMap23 longMap;
    InterpHashMap97 idMap;
    InterpHashMap35 handleMap;
    InterpHashMap117 idHandleMap;
    const struct {
        const char* kind;
        void* payload;
        std::uint32_t type;
    } containers[] = {{"array176", &handles, 176}, {"array17", &words, 17},  {"list182", &handleList, 182},
                      {"list25", &wordList, 25},   {"map11", &wordMap, 11},  {"map23", &longMap, 23},
                      {"map97", &idMap, 97},       {"map35", &handleMap, 35},
                      {"map117", &idHandleMap, 117}};
    EXPECT_EQ(32u, GameContainerNoticeNativeRows().size());
    for (const NoticeNativeRow& row : GameContainerNoticeNativeRows()) {
        SCOPED_TRACE(::testing::Message() << std::hex << "native 0x" << row.id);
        NoticeTestSources sources;
        GameNoticeProbe probe;
        ASSERT_TRUE(Listen(sources, probe, row.eventId, entity));
        Slots slots;
        std::vector<std::size_t> containerSlots;
        ScriptHandle next = 1;
        for (const std::string& k : SplitKinds(row.arguments)) {
            if (k == "source") {
                slots.push_back(Handle(kEntityHandle));
            } else if (k == "word" || k == "bool") {
                slots.push_back(Word(1));
            } else if (k == "id64") {
                PushWide(slots, 5, InterpTag::Int64);
            } else if (k == "object") {
                slots.push_back(Handle(BindObject(next++, &payloads[0])));
            } else {
                bool found = false;
                for (const auto& c : containers) {
                    if (k == c.kind) {
                        containerSlots.push_back(slots.size());
                        slots.push_back(Handle(BindObject(next++, c.payload, c.type)));
                        found = true;
                    }
                }
                ASSERT_TRUE(found) << k;
            }
        }
        ASSERT_FALSE(containerSlots.empty());
        ASSERT_EQ(NativeStatus::Done, Call(row.id, slots));
        ExpectBoolResult(true);
        EXPECT_EQ(std::vector<std::uint32_t>{row.eventId}, probe.heard);
        for (const std::size_t slot : containerSlots) {
            Slots missing = slots;
            missing[slot] = Handle(-1);
            EXPECT_TRUE(Refused(Call(row.id, missing))) << "slot " << slot + 1;
            Slots foreign = slots;
            foreign[slot] = Handle(BindObject(next, &payloads[1], 300)); // a value object, no container
            EXPECT_TRUE(Refused(Call(row.id, foreign))) << "slot " << slot + 1;
        }
        EXPECT_EQ(1u, probe.heard.size());
    }
}

// Notice 0x10000178 as a listener sees it: the script list converted into a native list of
// records, holding copies of the live records only, and the word.
class RecordListListener final : public ECM_Game23 {
public:
    void RecvNotice_10000178(NoticeObjectList* list, std::uint32_t word) override
    {
        const auto* records = reinterpret_cast<const List<AuctionListing>*>(list);
        owners.clear();
        for (auto* node = records->Head(); node != nullptr; node = node->next)
            owners.push_back(node->value.owner);
        this->word = word;
        ++heard;
    }
    std::vector<std::uint64_t> owners;
    std::uint32_t word = 0;
    int heard = 0;
};

TEST_F(NoticeNativeCall, aScriptListOfRecordsReachesTheListenerAsANativeListOfTheLiveOnes)
{
    NoticeTestSources sources;
    RecordListListener listener;
    const NoticeRow* row = GameNoticeCatalogue().Find(0x10000178);
    ASSERT_NE(nullptr, row);
    ASSERT_TRUE(NoticeSubscribe(GameNoticeCatalogue().families[row->family].table, 0x10000178,
                                static_cast<ECM_Game23*>(&listener)));
    InterpHandleList script;
    ASSERT_EQ(NativeStatus::Done, Call(0x01330007, {Handle(BindObject(1, &script, 182)), Word(9)}));
    ExpectBoolResult(true);
    EXPECT_TRUE(listener.owners.empty()) << "an empty list fires with an empty native list";

    AuctionListing first;
    first.owner = 0x11;
    AuctionListing second;
    second.owner = 0x22;
    script.PushBack(BindObject(2, &first, 393));
    script.PushBack(kNullScriptHandle);
    script.PushBack(BindObject(3, nullptr, 393));      // no payload
    script.PushBack(BindObject(4, &payloads[0], 300)); // another value type
    script.PushBack(BindObject(5, &second, 393));
    ASSERT_EQ(NativeStatus::Done, Call(0x01330007, {Handle(1), Word(7)}));
    ExpectBoolResult(true);
    EXPECT_EQ((std::vector<std::uint64_t>{0x11, 0x22}), listener.owners);
    EXPECT_EQ(7u, listener.word);
    EXPECT_EQ(2, listener.heard);
    EXPECT_TRUE(Refused(Call(0x01330007, {Handle(-1), Word(7)})));
    EXPECT_EQ(2, listener.heard);
}

// Notice 0x10000456 to the entity: the members of a choice, their InstanceIDs to their texts.
class MemberTextsListener final : public ECM_Game80 {
public:
    void RecvNotice_10000456(Entity* source, NoticeRecord* members) override
    {
        const auto* map = reinterpret_cast<const HashTable<HashMapNode<std::uint64_t, StringInfo>>*>(members);
        from = source;
        for (auto it = map->Begin(); it != map->End(); ++it)
            texts[it->key] = std::u16string(it->value.GetRawLiteral().GetView());
    }
    Entity* from = nullptr;
    std::map<std::uint64_t, std::u16string> texts;
};

TEST_F(NoticeNativeCall, theMembersOfAChoiceReachTheEntitysListenerAsTextsByInstanceID)
{
    NoticeTestSources sources;
    MemberTextsListener listener;
    const NoticeRow* row = GameNoticeCatalogue().Find(0x10000456);
    ASSERT_NE(nullptr, row);
    ASSERT_TRUE(NoticeSubscribeToSource(GameNoticeCatalogue().families[row->family].table, entity, 0x10000456,
                                        static_cast<ECM_Game80*>(&listener)));
    StringInfo name;
    name.SetRawLiteral(RefWString(u"Aric"));
    InterpHashMap117 members;
    members.InsertUnique(0x7000000100000002ull, BindObject(2, &name, 199));
    members.InsertUnique(0x7000000100000003ull, kNullScriptHandle);
    ASSERT_EQ(NativeStatus::Done, Call(0x0DEF0001, {Handle(kEntityHandle), Handle(BindObject(1, &members, 117))}));
    ExpectBoolResult(true);
    EXPECT_EQ(entity, listener.from);
    EXPECT_EQ((std::map<std::uint64_t, std::u16string>{{0x7000000100000002ull, u"Aric"}}), listener.texts);
}

// The game table's families: classes that are game value types, classes whose every native
// fires a notice (the event classes) and the rest, by class and by native.
TEST_F(NoticeNativeCall, theGameTableSplitsInto103ValueType98EventAnd28OtherClasses)
{
    std::set<std::uint32_t> valueTypes;
    const ValueTypeContributionList& types = GameValueTypeContributions();
    for (std::uint32_t i = 0; i < types.GetCount(); ++i) valueTypes.insert(types.GetRow(i).typeId);
    // Bound here are exactly the notice natives.
    const NativeContributionList& rows = GameNativeContributions();
    std::map<std::uint32_t, bool> allFire; // class -> every native fires a notice
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const NativeId id = rows.GetRow(i).id;
        const bool fires = rows.GetContributed(i) != nullptr;
        auto [it, added] = allFire.emplace(NativeClassOf(id), fires);
        if (!added) it->second = it->second && fires;
    }
    std::map<std::string, std::pair<int, int>> families; // classes, natives
    for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
        const std::uint32_t cls = NativeClassOf(rows.GetRow(i).id);
        const std::string family = valueTypes.count(cls) != 0 ? "value type" : allFire[cls] ? "event" : "other";
        families[family].second += 1;
    }
    for (const auto& [cls, fires] : allFire)
        families[valueTypes.count(cls) != 0 ? "value type" : fires ? "event" : "other"].first += 1;
    EXPECT_EQ((std::pair<int, int>{103, 1121}), families["value type"]);
    EXPECT_EQ((std::pair<int, int>{98, 511}), families["event"]);
    EXPECT_EQ((std::pair<int, int>{28, 176}), families["other"]);
}

} // namespace notice_natives_test
