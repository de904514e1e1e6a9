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
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/NativeCallFrame.h"
#include "game/client/notice/ids/GameNoticeProbe.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptnatives/NoticeNatives.h"
#include "game/client/scriptnatives/NoticeNativeRegistration.h"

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

using fuzzsupport::Check;

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(noticenatives)(const std::uint8_t* data, std::size_t size)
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
    fuzzsupport::NativeCallFrame frame(
        passed, [&](std::uint32_t) { return InterpValue::Make(in.U32(), static_cast<InterpTag>(in.Byte())); });
    const NativeStatus status = frame.Run(row.handler);

    if (status == NativeStatus::Error) {
        Check(frame.Refused());
        Check(probe.heard.empty());
    } else {
        Check(status == NativeStatus::Done);
        const bool stores = row.id >> 16 != 0x0E5A;
        Check(frame.Returned(stores ? 1 : 0, stores ? 1 : 0));
        if (stores) Check(frame.argumentStart[0].value == (probe.heard.empty() ? 0u : 1u));
    }
    ReferenceTable::Instance().AttachEntries(nullptr, 0);
    return 0;
}
