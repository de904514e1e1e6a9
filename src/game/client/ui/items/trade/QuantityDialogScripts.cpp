/*
 * Answers the quantity dialog's questions about limits and prompts, mostly by passing them to
 * scripts; the description limit is read from the database instead. Get returns the installed
 * replacement if there is one, otherwise the built-in object.
 */
#include "game/client/ui/items/trade/QuantityDialogScripts.h"

#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {
QuantityDialogScripts g_defaultQuantityScripts;
QuantityDialogScripts* g_quantityScripts = nullptr;
} // namespace

std::uint32_t QuantityDialogScripts::FirstLimit(WorldEntity* item)
{
    return InvokeEntityScript_0170_000B(item);
}

std::uint32_t QuantityDialogScripts::SecondLimit(WorldEntity* item)
{
    return InvokeEntityScript_0170_0009(item);
}

// The script writes into a default-constructed text, which is returned as it stands if nothing is
// written.
StringInfo QuantityDialogScripts::ItemPrompt(WorldEntity* item, std::uint32_t count)
{
    StringInfo prompt;
    InvokeEntityScript_01D6_0033(item, static_cast<std::int32_t>(count), prompt);
    return prompt;
}

StringInfo QuantityDialogScripts::DescriptionPrompt(DID description, std::uint32_t count)
{
    return InvokeScript_0199_000B(static_cast<std::int32_t>(description), static_cast<std::int32_t>(count));
}

std::int32_t QuantityDialogScripts::DescriptionLimit(DID description)
{
    constexpr PropertyID kLimit = 0x1000082D;
    PropertyValue value;
    std::int32_t limit = 0;
    // A missing property and one that does not read as an int both give 0, so callers cannot tell
    // either from a stored 0.
    if (!InqDBProperty(description, kLimit, value) || !value.GetInt(limit)) return 0;
    return limit;
}

QuantityDialogScripts& QuantityDialogScripts::Get()
{
    return g_quantityScripts != nullptr ? *g_quantityScripts : g_defaultQuantityScripts;
}

void QuantityDialogScripts::Set(QuantityDialogScripts* scripts)
{
    g_quantityScripts = scripts;
}
