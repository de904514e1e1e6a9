/*
 * Reads and writes a run's parameters with one routine for both directions. The flag word comes
 * first, then a 16-bit mask that tells which optional members follow. Writing builds the mask from
 * members that differ from their defaults; reading restores the default of absent ones such as the
 * two objects, the mode and the intensity. The order of the calls is the format, and it does not
 * follow the order of the bits.
 */
#include "engine/shared/entity/access/ScriptRunParams.h"

#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/stringtable/StringInfoVariable.h"

namespace {

// These bits are part of the archived form, so renumbering one breaks existing data. A run that
// differs from the defaults only in its tag and a delay of 0.5 writes the mask 0x0060.
enum : std::uint16_t {
    kRunFirstObject = 0x0001,
    kRunProperties = 0x0002,
    kRunMode = 0x0008,
    kRunIntensity = 0x0010,
    kRunTag = 0x0020,
    kRunDelay = 0x0040,
    kRunChannel = 0x2000,
    kRunSecondObject = 0x4000,
};

bool IsCompactArchive(const Archive& archive) { return (archive.GetFlags() & Archive::kFlagCompact) != 0; }

// The channel, mode and tag words: 4 bytes, or the compact number form in compact archives.
void RunParamsWord(Archive& archive, std::uint32_t& value)
{
    if (IsCompactArchive(archive))
        SerializeCompactUInt32(archive, value);
    else
        archive.SerializeUInt32(value);
}

void RunParamsInstance(Archive& archive, InstanceID& id)
{
    std::uint64_t value = id;
    // The id changes only when the field came through, so a failed read keeps the old one.
    if (SerializeUInt64Field(archive, value)) id = value;
}

} // namespace

void ScriptRunParams::Serialize(Archive& archive)
{
    const bool compact = IsCompactArchive(archive);
    const bool writing = archive.IsWriting();
    if (compact) {
        // The compact form has room for eight flag bits, and writing cuts the member as well:
        // 0x10A becomes 0x0A in the archive and in this object.
        if (writing) flags &= 0xFF;
        std::uint8_t low = static_cast<std::uint8_t>(flags);
        SerializeByteField(archive, low);
        flags = low;
    } else {
        archive.SerializeUInt32(flags);
    }

    std::uint16_t mask = 0;
    if (writing) {
        if (target != kInvalidEntityInstanceID) mask |= kRunFirstObject;
        if (properties.Count() != 0) mask |= kRunProperties;
        if (mode != kDefaultMode) mask |= kRunMode;
        if (!(intensity == 1.0f)) mask |= kRunIntensity;
        if (tag != kNoTag) mask |= kRunTag;
        // Delays within 0.0002 of zero count as none: 0.0001 is left out, while 0.001 and -0.5 are
        // written.
        if (std::fabs(delay) > 0.0002f) mask |= kRunDelay;
        if (channelId != 0) mask |= kRunChannel;
        if (secondObject != kInvalidEntityInstanceID) mask |= kRunSecondObject;
    }
    // A mask that could not be read counts as empty, so no optional field is taken from the
    // archive after it.
    if (!SerializeUInt16Field(archive, mask)) mask = 0;

    if (mask & kRunDelay) SerializeFloatField(archive, delay);
    if (mask & kRunChannel) {
        // Reading starts from fresh info so nothing of an earlier override survives. The next line
        // serves writing: a channel set without info goes out with priority 0 and not
        // interruptable.
        if (!writing) scriptInfo = std::make_unique<ScriptChannelInfo>();
        if (!scriptInfo) scriptInfo = std::make_unique<ScriptChannelInfo>();
        RunParamsWord(archive, channelId);
        std::uint32_t priority = static_cast<std::uint32_t>(scriptInfo->priority);
        if (compact)
            SerializeCompactUInt32(archive, priority);
        else
            archive.SerializeUInt32(priority);
        scriptInfo->priority = static_cast<std::int32_t>(priority);
        archive.SerializeBool(scriptInfo->interruptable);
    } else if (!writing) {
        scriptInfo.reset();
    }
    if (mask & kRunFirstObject)
        RunParamsInstance(archive, target);
    else if (!writing)
        target = kInvalidEntityInstanceID;
    if (mask & kRunSecondObject)
        RunParamsInstance(archive, secondObject);
    else if (!writing)
        secondObject = kInvalidEntityInstanceID;
    if (mask & kRunProperties)
        properties.Serialize(archive);
    else if (!writing)
        properties.Clear();
    if (mask & kRunMode) {
        std::uint32_t word = static_cast<std::uint32_t>(mode);
        RunParamsWord(archive, word);
        mode = static_cast<std::int32_t>(word);
    } else if (!writing) {
        mode = kDefaultMode;
    }
    if (mask & kRunIntensity)
        SerializeFloatField(archive, intensity);
    else if (!writing)
        intensity = 1.0f;
    // The start time has no mask bit and is present in every record, between the intensity and the
    // tag.
    SerializeDoubleField(archive, startTime);
    if (mask & kRunTag) RunParamsWord(archive, tag);
}
