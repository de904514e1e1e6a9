/*
 * Forwards each question of the quest dialog to a generated script stub, and a few others to the
 * property database, the UI layout and the dialog service. Callers reach it through Get, which
 * returns the installed replacement or else the built-in default, so both the choice of
 * implementation and its lifetime rest on one file-level pointer. Results pass through as the
 * stubs give them; the methods that add logic of their own are the level state, the player's int
 * and the reward choice.
 */
#include "game/client/ui/dialogs/quest/QuestDialogScripts.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/records/rewards/RewardList.h"

namespace {
QuestDialogScripts g_defaultQuestScripts;
// A borrowed pointer: nothing here deletes it, so whoever installs an object must keep it alive
// until Set is called again.
QuestDialogScripts* g_questScripts = nullptr;
constexpr std::uint32_t kDialogLayout = 0x1000004F;
constexpr std::int32_t kOfferCheck = 5;

// Script parameters are signed, record ids unsigned. The cast keeps the 32 bits, so 0x80000001
// goes out as -2147483647 and still names the same record.
std::int32_t Word(DID record)
{
    return static_cast<std::int32_t>(record);
}
} // namespace

bool QuestDialogScripts::SharedOffer(DID record, PropertyValue& data)
{
    return InvokeScript_011F_00AD(Word(record), data);
}

bool QuestDialogScripts::ObjectOffer(WorldEntity* object, DID record, PropertyValue& data)
{
    return InvokeEntityScript_011F_001A(object, Word(record), data);
}

void QuestDialogScripts::AnswerShared(InstanceID object, DID record, bool accepted)
{
    InvokeScript_011F_0003(object, Word(record), accepted);
}

bool QuestDialogScripts::PageText(DID record, const PropertyValue& data, std::uint32_t kindToken, StringInfo& out)
{
    return InvokeScript_011F_0018(Word(record), data, static_cast<std::int32_t>(kindToken), out);
}

bool QuestDialogScripts::OfferAccepted(DID record, const PropertyValue& data)
{
    return InvokeScript_011F_0011(Word(record), data, kOfferCheck);
}

bool QuestDialogScripts::OfferChosen(DID record, const PropertyValue& data)
{
    return InvokeScript_011F_0046(Word(record), data);
}

void QuestDialogScripts::PageShown(InstanceID object, DID record, const PropertyValue& data)
{
    InvokeScript_011F_001E(object, Word(record), data);
}

bool QuestDialogScripts::Answer(InstanceID object, DID record, const PropertyCollection& response)
{
    return InvokeScript_011E_0001(object, Word(record), response);
}

bool QuestDialogScripts::Shareable(DID record)
{
    // The stub requires an output argument; only its return value answers the question here.
    std::int32_t unused = 0;
    return InvokeScript_09E8_0012(Word(record), unused);
}

bool QuestDialogScripts::ShareAllowed()
{
    return InvokeScript_011F_00FB();
}

bool QuestDialogScripts::NeedsRequirements()
{
    return InvokeScript_09E7_000C();
}

bool QuestDialogScripts::AcceptTooltip(DID record, StringInfo& out)
{
    return InvokeScript_09E8_0021(Word(record), out);
}

bool QuestDialogScripts::KeepsRecord(DID record)
{
    return InvokeScript_011F_00CA(Word(record));
}

void QuestDialogScripts::DropRecord(DID record)
{
    InvokeScript_011F_00C6(Word(record));
}

bool QuestDialogScripts::ShareText(StringInfo& out)
{
    return InvokeScript_011F_00FD(out);
}

bool QuestDialogScripts::ClosesOnChange(DID record)
{
    return InvokeScript_011F_00CB(Word(record));
}

std::uint32_t QuestDialogScripts::LevelState(std::int32_t level)
{
    // The stub's return value is not looked at, so a call that writes nothing yields state 0.
    std::int32_t state = 0;
    InvokeScript_0104_0002(level, state);
    return static_cast<std::uint32_t>(state);
}

bool QuestDialogScripts::RecordTest(DID)
{
    // The game layer's record test has no owner yet: no record is held back.
    return false;
}

bool QuestDialogScripts::LoadQuest(DID record, PropertyCollection& out)
{
    return LoadDBProperties(DataID(record), out);
}

std::int32_t QuestDialogScripts::PlayerInt(WorldEntity* player, PropertyID property)
{
    PropertyValue value;
    std::int32_t number = 0;
    // No player, no such property and a value that is not an int all give 0, so the caller cannot
    // tell them from a real 0.
    if (player == nullptr || !EntityProperties::Inq(player, property, value) || !value.GetInt(number)) return 0;
    return number;
}

UIElement* QuestDialogScripts::MakeReward(UIElementID id)
{
    return CreateUIElementFromMappedLayout(nullptr, kDialogLayout, id);
}

// True stops the answer, so it is returned only when there is a list with entries and no current
// item. An element that is not a RewardList, or one without entries, has nothing to choose and
// returns false with `choice` untouched.
bool QuestDialogScripts::ChoiceMissing(UIElement* chooser, PropertyCollection& choice)
{
    auto* rewards = dynamic_cast<RewardList*>(chooser);
    if (rewards == nullptr || !rewards->HasEntries() || rewards->GetList() == nullptr) return false;
    const UIElement* chosen = rewards->GetList()->GetCurrentItem();
    if (chosen == nullptr) return true;
    // The chosen item carries its identity as its own properties; they are copied out so the
    // caller can merge them into the response.
    for (const auto& node : chosen->GetOwnProperties().GetMap()) choice.Set(node.key, node.value);
    return false;
}

void QuestDialogScripts::ShowDialog(const PropertyCollection& description)
{
    ShowUIDialog(nullptr, description);
}

// The dialogs are matched by a property value, not by a request number, so the caller need not
// remember which dialogs it opened.
void QuestDialogScripts::CloseDialogsWith(const PropertyValue& value)
{
    CloseUIDialogsWithProperty(value);
}

QuestDialogScripts& QuestDialogScripts::Get()
{
    return g_questScripts != nullptr ? *g_questScripts : g_defaultQuestScripts;
}

void QuestDialogScripts::Set(QuestDialogScripts* scripts)
{
    g_questScripts = scripts;
}
