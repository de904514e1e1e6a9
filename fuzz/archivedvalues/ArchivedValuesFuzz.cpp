// Small values carried inside saved state, database objects and messages, each read alone from
// its stored form: version lists, headings, damped floats and waveforms, boxes, transforms and
// cell spheres, message addresses, the game's plain script records, sound descriptions and the
// game's third-person camera. The first byte picks the reader; what reads through is written
// back and read again.
#include <cstddef>
#include <cstdint>

#include "core/math/Heading.h"
#include "core/serialize/VersionList.h"
#include "engine/client/sound/SoundData.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "engine/shared/geometry/ScaledTransform.h"
#include "engine/shared/position/Position.h"
#include "fuzz/support/ArchiveRoundTrip.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/scriptglue/GameCameraControllers.h"
#include "net/message/NetMessage.h"

namespace {

using fuzzsupport::ArchiveBytes;
using fuzzsupport::ReadCounted;
using fuzzsupport::ReadPlain;

void ReadVersionHeader(ArchiveBytes bytes)
{
    VersionList list;
    MemoryArchive archive = fuzzsupport::ReaderOf(bytes);
    list.SerializeHeader(archive);
}

// A damped float whose owner gives no start-time shift, as one read before its entity is there.
void ReadShiftedDampedFloat(ArchiveBytes bytes)
{
    DampedFloat value;
    MemoryArchive archive = fuzzsupport::ReaderOf(bytes);
    value.SerializeShifted(nullptr, archive);
    if (archive.IsInError()) return;
    MemoryArchive out;
    out.InitForWrite();
    value.SerializeShifted(nullptr, out);
}

// The input's first byte picks one of these: keep the order, append new ones.
using ValueReader = void (*)(ArchiveBytes);
constexpr ValueReader kValueReaders[] = {
    ReadPlain<VersionList>,
    ReadVersionHeader,
    ReadPlain<Heading, &Heading::SerializeAsByte>,
    ReadShiftedDampedFloat,
    ReadPlain<WaveformVector3>,
    ReadPlain<OrientedBox>,
    ReadPlain<ScaledTransform>,
    ReadPlain<CellSphere>,
    ReadPlain<MessageAddress>,
    ReadPlain<ScriptRecord379>,
    ReadPlain<ScriptRecord1935>,
    ReadPlain<ScriptRecord1942>,
    ReadPlain<TimedIdEntry>,
    ReadPlain<ScriptRecord3911>,
    ReadPlain<WordTriple>,
    ReadPlain<GameRecord3710>,
    ReadPlain<DescriptionChoice>,
    ReadPlain<DescriptionChoiceList>,
    ReadPlain<GameRecord3346>,
    ReadPlain<PropertyDataEntry>,
    ReadPlain<ColoredTextRecord>,
    ReadPlain<NamedIdRecord>,
    ReadPlain<DualTextRecord>,
    ReadPlain<IdFlagRecord>,
    ReadPlain<TargetReference>,
    ReadPlain<TimedProgress>,
    ReadCounted<sound::SoundDescription>,
    ReadPlain<gmThirdPersonCameraController>,
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(archivedvalues)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    kValueReaders[data[0] % std::size(kValueReaders)](ArchiveBytes(data + 1, size - 1));
    return 0;
}
