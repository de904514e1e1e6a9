/*
 * Asks the player a yes/no question about an item and runs the matching script on yes. Notices
 * from the player's entity start a question through AskKind1 or AskKind2, which watch the item,
 * open the dialog and keep the script's arguments in the fields. The dialog's answer or a notice
 * from the watched item ends it. One question is held at a time, and a new one replaces the old.
 * m_item links the steps: it must still be set when the item subscription is removed, so
 * StopWatchingItem comes before Reset.
 */
#include "game/client/ui/items/bags/ItemConfirmationPrompt.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

ItemPromptScripts g_defaultItemPromptScripts;
// Null selects the default scripts above.
ItemPromptScripts* g_itemPromptScripts = nullptr;

InstanceID EntityIdOf(Entity* entity)
{
    WorldEntity* world = FromNoticeEntity(entity);
    return world != nullptr ? world->instanceID : kInvalidEntityInstanceID;
}

} // namespace

void ItemPromptScripts::AcceptKind1(WorldEntity* player, InstanceID item, InstanceID other, std::int32_t value1,
                                    std::int32_t value2)
{
    InvokeEntityScript_092E_0006(player, item, other, value1, value2);
}

void ItemPromptScripts::AcceptKind2(WorldEntity* player, InstanceID item, std::int32_t value1, std::int32_t value2)
{
    InvokeEntityScript_092E_000A(player, item, value1, value2);
}

ItemPromptScripts& ItemPromptScripts::Get()
{
    return g_itemPromptScripts != nullptr ? *g_itemPromptScripts : g_defaultItemPromptScripts;
}

// Stores the pointer without taking ownership, so the object must live until Set is called again;
// null brings the defaults back.
void ItemPromptScripts::Set(ItemPromptScripts* scripts)
{
    g_itemPromptScripts = scripts;
}

ItemConfirmationPrompt::ItemConfirmationPrompt(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    // The root may be made after the login finished: a player already there is a login no
    // notice will announce again.
    if (GetLocalPlayerEntity() != nullptr) RecvNotice_LoginFinished();
    // A suspended interface hides the prompt with the rest of the game's handlers.
    SetSuspendable(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item confirmation prompt: built, %s\n",
                     IsWatchingPlayer() ? "watching the player's item notices" : "waiting for the player");
}

ItemConfirmationPrompt::~ItemConfirmationPrompt()
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
    // m_dialog closes an open dialog as it goes: nobody would be left to hear its answer.
}

// May run more than once, from the constructor and from the notice. The stored id makes a repeat
// for the same player do nothing, so no source is subscribed twice.
void ItemConfirmationPrompt::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const InstanceID id = EntityIdOf(AsNoticeEntity(player));
    if (id == m_player) return;
    ECM_Game61::SubscribeToSource(AsNoticeEntity(player), ECM_Game61::kId_100001EB, this);
    ECM_Game61::SubscribeToSource(AsNoticeEntity(player), ECM_Game61::kId_1000017E, this);
    const bool first = m_player == kInvalidEntityInstanceID;
    m_player = id;
    if (first) LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item confirmation prompt: the player is ready\n");
}

// False means the item has no live entity; the callers then ask nothing.
bool ItemConfirmationPrompt::WatchItem(InstanceID item)
{
    if (item == kInvalidEntityInstanceID) return false;
    WorldEntity* entity = GetLiveEntityByInstanceID(item);
    if (entity == nullptr) return false;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    return true;
}

// Finds the entity through m_item, so it has to run before Reset clears that field. An item that
// is already gone needs no unsubscribing here.
void ItemConfirmationPrompt::StopWatchingItem()
{
    if (m_item == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetLiveEntityByInstanceID(m_item))
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
}

void ItemConfirmationPrompt::Reset()
{
    m_dialog.Close();
    m_kind = 0;
    m_item = kInvalidEntityInstanceID;
    m_other = kInvalidEntityInstanceID;
    m_value1 = 0;
    m_value2 = 0;
}

// The text comes from the string table by token, with the item's name filled in as a variable.
void ItemConfirmationPrompt::Open(std::uint32_t token, const StringInfo& name)
{
    StringInfo text;
    text.SetTokenAndTable(token, kTextTable);
    text.SetVariableStringInfo(kNameVariable, name);
    PropertyCollection description;
    description.SetEnum(kDialogKind, kYesNoDialog);
    description.SetStringInfo(kDialogText, text);
    m_dialog.Show(this, description);
}

// The old question is withdrawn before the new item is checked, so a request for an item that is
// not live still closes the open dialog and leaves the prompt empty.
void ItemConfirmationPrompt::AskKind1(InstanceID item, const StringInfo& name, InstanceID other, std::int32_t value1,
                                      std::int32_t value2)
{
    StopWatchingItem();
    Reset();
    if (!WatchItem(item)) return;
    Open(kKind1Token, name);
    m_kind = 1;
    // Set only after WatchItem succeeded, so a valid m_item names an item this prompt has
    // subscribed to.
    m_item = item;
    m_other = other;
    m_value1 = value1;
    m_value2 = value2;
}

// Follows the same steps as AskKind1; this kind has no second item, and m_other stays invalid from
// Reset.
void ItemConfirmationPrompt::AskKind2(InstanceID item, const StringInfo& name, std::int32_t value1, std::int32_t value2)
{
    StopWatchingItem();
    Reset();
    if (!WatchItem(item)) return;
    Open(kKind2Token, name);
    m_kind = 2;
    m_item = item;
    m_value1 = value1;
    m_value2 = value2;
}

void ItemConfirmationPrompt::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // An answer m_dialog does not take leaves the current question and its item subscription
    // untouched.
    if (!m_dialog.TakeAnswer(request)) return;
    // Ends the subscription before the script runs, so a notice the script causes on the item
    // cannot clear the fields while they are in use.
    StopWatchingItem();
    WorldEntity* player = GetLocalPlayerEntity();
    if (confirmed != 0) {
        // Without a player the prompt is kept for the next one to replace; its dialog is gone.
        if (player == nullptr) return;
        if (m_kind == 1) ItemPromptScripts::Get().AcceptKind1(player, m_item, m_other, m_value1, m_value2);
        else if (m_kind == 2) ItemPromptScripts::Get().AcceptKind2(player, m_item, m_value1, m_value2);
    }
    // Reached after no as well as after yes; the fields are cleared only now because the scripts
    // read them.
    Reset();
}

// A notice from the watched item withdraws the question without running a script.
void ItemConfirmationPrompt::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source == nullptr || m_item == kInvalidEntityInstanceID || EntityIdOf(source) != m_item) return;
    // Uses the source directly because StopWatchingItem depends on a lookup that finds only live
    // entities.
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    Reset();
}

void ItemConfirmationPrompt::RecvNotice_100001EB(Entity*, std::uint64_t item, NoticeObject* name, std::int32_t value1,
                                                 std::int32_t value2)
{
    // Stays empty when the notice brings no name, and the question is still asked.
    StringInfo text;
    if (name != nullptr) text = *static_cast<const StringInfo*>(name);
    AskKind2(item, text, value1, value2);
}

void ItemConfirmationPrompt::RecvNotice_1000017E(Entity*, std::uint64_t item, NoticeObject* name, std::uint64_t other,
                                                 std::int32_t value1, std::int32_t value2)
{
    StringInfo text;
    if (name != nullptr) text = *static_cast<const StringInfo*>(name);
    AskKind1(item, text, other, value1, value2);
}
