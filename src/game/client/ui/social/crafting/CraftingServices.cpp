/*
 * Fills a table of function pointers with thin wrappers around script stubs, the enumeration
 * mapper and the UI, and keeps the single table in use. A caller takes the table from
 * GetCraftingServices and calls through its pointers, so replacing the table redirects calls
 * without touching the caller. Wrappers that take a player test it for null before they invoke the
 * script and then answer false or do nothing. Ids are unsigned on this side and cast to signed
 * 32-bit values for the stubs.
 */
#include "game/client/ui/social/crafting/CraftingServices.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

// The naming dialog: a text entry of at most 32 characters under the crafting texts' prompt.
constexpr PropertyID kDialogKind = 0x517, kDialogModal = 0x11C, kDialogPrompt = 0x3C7, kDialogMaxLength = 0x1D;
constexpr std::uint32_t kTextEntryDialog = 4, kCraftingTable = 0x10000044, kNamePromptToken = 0x026D4464;
constexpr std::int32_t kNameMaxLength = 32;

UIElement* MakeCraftingElement(UIElement* parent, std::uint32_t layoutKey, UIElementID id)
{
    return CreateUIElementFromMappedLayout(parent, layoutKey, id);
}

bool LoadProfessionByScript(WorldEntity* player, std::uint32_t profession, ProfessionInfo& out)
{
    return player != nullptr && InvokeEntityScript_0107_0001(player, static_cast<std::int32_t>(profession), out);
}

bool LoadRecipeByScript(WorldEntity* player, std::uint32_t recipe, std::uint32_t tierIndex, Recipe& out)
{
    return player != nullptr && InvokeEntityScript_0107_0002(player, static_cast<std::int32_t>(recipe),
                                                             static_cast<std::int32_t>(tierIndex), out);
}

bool ProfessionsByScript(WorldEntity* player, Buffer<std::uint32_t>& values, StringInfo& name)
{
    return player != nullptr && InvokeEntityScript_0107_0003(player, values, name);
}

bool CooldownByScript(std::uint32_t recipe, double& start, float& duration)
{
    return InvokeScript_0106_0001(static_cast<std::int32_t>(recipe), start, duration);
}

std::uint32_t HeldCountByScript(std::uint32_t item)
{
    return InvokeScript_092E_0007(static_cast<std::int32_t>(item));
}

// An entry that exists but holds an empty text counts as not found, so a caller that gets true has
// something to show. The text may have been written to out even when the answer is false.
bool EnumTextFromMapper(std::uint32_t enumeration, std::uint32_t value, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(enumeration, value, out) && !out.IsEmpty();
}

void StartCraftingByScript(WorldEntity* player, std::uint32_t recipe, std::uint32_t tierValue, std::uint32_t tierIndex,
                           const Buffer<std::uint32_t>& optional, std::uint32_t quantity, bool alternative)
{
    // Nothing is reported back: without a player the request is simply dropped.
    if (player == nullptr) return;
    InvokeEntityScript_0107_0004(player, static_cast<std::int32_t>(recipe), static_cast<std::int32_t>(tierValue),
                                 static_cast<std::int32_t>(tierIndex), optional, static_cast<std::int32_t>(quantity),
                                 alternative);
}

// Describes the dialog entirely through properties and returns the request number at once, before
// the player has typed anything. The host has to keep that number to match the later answer to
// this dialog.
std::uint32_t OpenNamingDialogInUI(UIMessageHandlerBase* host)
{
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, kTextEntryDialog);
    properties.SetBool(kDialogModal, true);
    StringInfo prompt;
    prompt.SetTokenAndTable(kNamePromptToken, kCraftingTable);
    properties.SetStringInfo(kDialogPrompt, prompt);
    properties.SetInt(kDialogMaxLength, kNameMaxLength);
    return ShowUIDialog(host, properties);
}

bool NameItemByScript(std::uint64_t item, const RefWString& name)
{
    return InvokeScript_0107_0008(item, name);
}

StringInfo ItemNameByScript(std::uint32_t item)
{
    return InvokeScript_010F_0005(static_cast<std::int32_t>(item), 1);
}

// Two conditions must hold: the script ran to its end, and it left a bound value in out. The &&
// keeps the order, so IsBound is read only after the call has had its chance to fill out.
bool ResultValueByScript(std::uint32_t result, std::uint32_t tierValue, PropertyValue& out)
{
    return InvokeScript_0107_003B(static_cast<std::int32_t>(result), static_cast<std::int32_t>(tierValue), out) ==
               RunStatus::Finished &&
           out.IsBound();
}

// The first script gates the second: when it answers false, the recipe itself is not asked.
bool RecipeMarkableByScript(std::uint32_t recipe)
{
    return InvokeScript_09E7_000C() && InvokeScript_0107_0035(static_cast<std::int32_t>(recipe));
}

// Filled during static initialisation, so code that runs at that stage in another source file must
// not count on the pointers being set yet.
CraftingServices g_craftingServices = DefaultCraftingServices();

} // namespace

CraftingServices DefaultCraftingServices()
{
    // The initialiser is positional and must follow the field order of CraftingServices. Two
    // neighbours with the same signature would swap without a compile error.
    return {GetLocalPlayerEntity, MakeCraftingElement, LoadProfessionByScript, LoadRecipeByScript,
            ProfessionsByScript, CooldownByScript, HeldCountByScript, EnumTextFromMapper,
            StartCraftingByScript, OpenNamingDialogInUI, NameItemByScript, ItemNameByScript,
            ResultValueByScript, RecipeMarkableByScript};
}

const CraftingServices& GetCraftingServices()
{
    // Hands out the live table, not a copy: a reference kept across SetCraftingServices sees the
    // new functions.
    return g_craftingServices;
}

CraftingServices SetCraftingServices(const CraftingServices& services)
{
    // The old table is copied before it is overwritten, so passing the returned value back in
    // restores it.
    const CraftingServices previous = g_craftingServices;
    g_craftingServices = services;
    return previous;
}
