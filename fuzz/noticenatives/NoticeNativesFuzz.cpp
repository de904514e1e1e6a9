// Compiled scripts calling the notice natives: the input picks a native, the objects the first
// eight handles name (free, value object, an entity's script object, an entry without payload,
// a plain script object), how many argument slots the call passes and the slot words. A probe
// listens to every notice on the global source and on the entity. A native either fails with
// status 3 and leaves the frame as it was, or returns with its arguments replaced by its result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "fuzz/support/FuzzInput.h"
#include "game/client/notice/ids/GameNoticeProbe.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/natives/NoticeNatives.h"

namespace {

constexpr std::uint32_t kHandles = 8;
constexpr std::uint32_t kMaxSlots = 16;

struct Natives {
    Natives()
    {
        RegisterGameNoticeNatives();
        for (const NoticeNativeRow& row : GameGeneratedNoticeNatives())
            rows.push_back(row);
        for (const NoticeNativeRow& row : GameHandWrittenNoticeNativeRows())
            rows.push_back(row);
    }
    std::vector<NoticeNativeRow> rows;
};

void Check(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Natives natives;
    fuzzsupport::FuzzInput in(data, size);
    const NoticeNativeRow& row = natives.rows[in.U16() % natives.rows.size()];

    NoticeTestSources sources;
    Entity* entity = FakeNoticeEntity(1);
    GameNoticeProbe probe;
    const NoticeCatalogue& catalogue = GameNoticeCatalogue();
    const NoticeRow* notice = catalogue.Find(row.eventId);
    Check(notice != nullptr);
    const NoticeTableEntry* table = catalogue.families[notice->family].table;
    if (notice->fire == NoticeFireKind::ToSource) {
        NoticeSubscribeToSource(table, entity, row.eventId, probe.InterfaceFor(row.eventId));
    } else {
        NoticeSubscribe(table, row.eventId, probe.InterfaceFor(row.eventId));
    }

    int payloads[kHandles] = {};
    ScriptObject objects[kHandles];
    ScriptObject* entries[kHandles] = {};
    for (std::uint32_t h = 0; h < kHandles; ++h) {
        switch (in.Byte() % 5) {
        case 0: break; // free
        case 1:
            objects[h].typeId = 300;
            objects[h].payload = &payloads[h];
            entries[h] = &objects[h];
            break;
        case 2:
            objects[h].flags = ReferenceTable::kFlagRuntime;
            objects[h].payload = entity;
            entries[h] = &objects[h];
            break;
        case 3: entries[h] = &objects[h]; break; // no payload
        default:
            objects[h].payload = &payloads[h];
            entries[h] = &objects[h];
            break;
        }
    }
    ReferenceTable::Instance().AttachEntries(entries, kHandles);

    const std::uint32_t passed = in.Byte() % (kMaxSlots + 1);
    auto block = std::make_unique<InterpStackBlock>();
    InterpCallContext context;
    context.base = block.get();
    context.rec = block->records;
    block->records[0] = {nullptr, block->values, 0};
    context.sp = block->values + 2; // two caller locals
    for (std::uint32_t i = 0; i < passed; ++i) {
        *context.sp++ = InterpValue::Make(in.U32(), static_cast<InterpTag>(in.Byte()));
    }
    InterpValue* const argumentStart = context.sp - passed;
    static const std::uint32_t kCode[2] = {0, 0};
    context.rec->savedIp = kCode + 1;
    ++context.rec;
    *context.rec = {nullptr, context.sp, passed * 8};
    context.fp = context.sp;
    context.ip = nullptr;
    const InterpCallContext before = context;
    std::vector<InterpValue> arguments(argumentStart, context.sp);

    const NativeStatus status = row.handler(&context);

    if (status == NativeStatus::Error) {
        Check(context.sp == before.sp && context.fp == before.fp && context.ip == before.ip &&
              context.rec == before.rec);
        for (std::uint32_t i = 0; i < passed; ++i) {
            Check(argumentStart[i].value == arguments[i].value && argumentStart[i].tag == arguments[i].tag);
        }
        Check(probe.heard.empty());
    } else {
        Check(status == NativeStatus::Done);
        Check(context.rec == block->records && context.fp == block->values && context.ip == kCode + 1);
        const bool stores = row.id >> 16 != 0x0E5A;
        Check(context.sp == argumentStart + (stores ? 1 : 0));
        if (stores) Check(argumentStart[0].value == (probe.heard.empty() ? 0u : 1u));
    }
    ReferenceTable::Instance().AttachEntries(nullptr, 0);
    return 0;
}
