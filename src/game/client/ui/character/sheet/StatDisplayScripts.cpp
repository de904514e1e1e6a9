/*
 * Leads the call ids that the stat displays keep as data to typed script stubs, each method
 * passing the arguments its stub takes. An id that a method does not know yields 0 or false and
 * leaves the outputs untouched. Callers reach the methods through GetStatDisplayScripts, which
 * returns one object shared by the whole program, the default unless SetStatDisplayScripts has
 * installed another.
 */
#include "game/client/ui/character/sheet/StatDisplayScripts.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

StatDisplayScripts g_default;
// Never null, since the setter replaces null with the default. It does not own the object: an
// installed one must stay alive until it is replaced.
StatDisplayScripts* g_scripts = &g_default;

} // namespace

float StatDisplayScripts::Convert(std::uint32_t callId, float value, PropertyID second, float& extra)
{
    // The stubs take the property id as a signed key. Only the three-argument calls below use it,
    // and 0x0D8E0016 ignores extra as well.
    const auto key = static_cast<std::int32_t>(second);
    switch (callId) {
    case 0x0D8E0016: return InvokeScript_0D8E_0016(value);
    case 0x0100003A: return InvokeScript_0100_003A(value, key, extra);
    case 0x0100003B: return InvokeScript_0100_003B(value, key, extra);
    case 0x0100003E: return InvokeScript_0100_003E(value, key, extra);
    case 0x0100001A: return InvokeScript_0100_001A(value, extra);
    case 0x0100001B: return InvokeScript_0100_001B(value, extra);
    case 0x0100001C: return InvokeScript_0100_001C(value, extra);
    case 0x01000025: return InvokeScript_0100_0025(value, extra);
    case 0x01000026: return InvokeScript_0100_0026(value, extra);
    case 0x01000027: return InvokeScript_0100_0027(value, extra);
    case 0x0100005A: return InvokeScript_0100_005A(value, extra);
    default: return 0.0f;
    }
}

bool StatDisplayScripts::TwoValues(std::uint32_t callId, float value, float& x, float& y)
{
    // The id is compared first, so a different one runs no script and leaves x and y alone.
    return callId == 0x01000024 && InvokeScript_0100_0024(value, x, y);
}

float StatDisplayScripts::Constant(std::uint32_t callId)
{
    return callId == 0x0100005B ? InvokeScript_0100_005B() : 0.0f;
}

bool StatDisplayScripts::WrittenValue(std::uint32_t callId, float value, float& out)
{
    return callId == 0x01000042 && InvokeScript_0100_0042(value, out);
}

bool StatDisplayScripts::FourValues(std::uint32_t callId, PropertyID stat, float& a, float& b, float& c, float& e)
{
    // These ids are the ones in the parts column of the gated rows in the member table.
    switch (callId) {
    case 0x01000021: return InvokeScript_0100_0021(a, b, c, e);
    case 0x01000022: return InvokeScript_0100_0022(a, b, c, e);
    case 0x01000023: return InvokeScript_0100_0023(static_cast<std::int32_t>(stat), a, b, c, e);
    default: return false;
    }
}

bool StatDisplayScripts::EntityValue(const WorldEntity* entity, PropertyID id, PropertyValue& out)
{
    // A null entity answers false before the script is called.
    return entity != nullptr && InvokeEntityScript_010B_000D(entity, static_cast<std::int32_t>(id), out);
}

float StatDisplayScripts::ModeValue(std::int32_t mode, float& second)
{
    return InvokeScript_0100_003F(mode, second);
}

float StatDisplayScripts::ObjectValue(std::uint64_t id)
{
    return InvokeScript_0100_0040(id);
}

StringInfo StatDisplayScripts::ModeCaption()
{
    return InvokeScript_0185_00B4();
}

float StatDisplayScripts::RateLimit(std::int32_t key)
{
    return InvokeScript_0BD6_0013(key);
}

void SetStatDisplayScripts(StatDisplayScripts* scripts)
{
    g_scripts = scripts != nullptr ? scripts : &g_default;
}

StatDisplayScripts& GetStatDisplayScripts()
{
    return *g_scripts;
}
