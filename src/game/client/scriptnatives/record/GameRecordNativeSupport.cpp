/*
 * Backs the game record natives with property reads that cannot fail, a replaceable source of
 * integer settings and the loop that contributes native rows. The reads share one pattern: a local
 * starts at the fallback, and the getter's answer decides whether that local or the fallback is
 * returned. The settings reader is one process-wide pointer, so it has to be installed before a
 * setting is read for its real value.
 */
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"

#include "game/client/scriptglue/GameNativeRegistry.h"

namespace game_record_natives {

std::int32_t IntOr(const PropertyCollection& p, PropertyID id, std::int32_t fallback)
{
    // What a failed GetInt leaves in v does not matter, because the fallback itself is returned
    // then.
    std::int32_t v = fallback;
    return p.GetInt(id, v) ? v : fallback;
}

std::uint32_t UIntOr(const PropertyCollection& p, PropertyID id, std::uint32_t fallback)
{
    std::uint32_t v = fallback;
    return p.GetUInt(id, v) ? v : fallback;
}

std::uint32_t EnumOr(const PropertyCollection& p, PropertyID id, std::uint32_t fallback)
{
    std::uint32_t v = fallback;
    return p.GetEnum(id, v) ? v : fallback;
}

bool BoolOr(const PropertyCollection& p, PropertyID id, bool fallback)
{
    bool v = fallback;
    return p.GetBool(id, v) ? v : fallback;
}

double TimeOr(const PropertyCollection& p, PropertyID id, double fallback)
{
    double v = fallback;
    return p.GetDouble(id, v) ? v : fallback;
}

InstanceID IdOr(const PropertyCollection& p, PropertyID id, InstanceID fallback)
{
    std::uint64_t v = fallback;
    return p.GetInstanceID(id, v) ? v : fallback;
}

StringInfo TextOf(const PropertyCollection& p, PropertyID id)
{
    StringInfo text;
    if (!p.GetStringInfo(id, text)) return StringInfo();
    return text;
}

namespace {
GameSettingIntReader g_settingReader = nullptr;
}

void SetGameSettingIntReader(GameSettingIntReader reader) noexcept { g_settingReader = reader; }

bool HasGameSettingIntReader() noexcept { return g_settingReader != nullptr; }

std::int32_t GetGameSettingInt(std::uint32_t number)
{
    return g_settingReader != nullptr ? g_settingReader(number) : 0;
}

std::uint32_t ContributeGameRows(std::span<const NativeRow> rows)
{
    std::uint32_t refused = 0;
    // A refused row does not stop the loop; later rows are still contributed.
    for (const NativeRow& row : rows) refused += ContributeGameNative(row.id, row.handler) ? 0 : 1;
    return refused;
}

} // namespace game_record_natives
