/*
 * Alert bindings get their input through one path here: whatever arrives is named by an
 * AlertSource and an id, checked with AlertEventHeard, and passed to DeliverAlertEvent only if
 * something listens. The constructor takes the global subscriptions, which need no player.
 * Listeners on the player's own entity wait for RecvNotice_LoginFinished, which also repeats
 * HearFrames and WatchWorld in case the UI manager or the world's properties were not ready
 * earlier. The destructor has to undo each kind of registration in its own way, since notices,
 * properties and frame requests are held in different places.
 */
#include "game/client/program/gameplay/ProgramAlertEvents.h"

#include <algorithm>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/ui/alerts/AlertBinding.h"

ProgramAlertEvents::ProgramAlertEvents()
{
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game20::Subscribe(ECM_Game20::kId_1000049A, this);
    ECM_Game20::Subscribe(ECM_Game20::kId_1000049C, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002EE, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002ED, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100004E0, this);
    HearFrames();
    WatchWorld();
}

ProgramAlertEvents::~ProgramAlertEvents()
{
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    for (PropertyID id : m_world)
        WorldProperties::RemoveListener(id, this);
    // The global notices and the player's own (the player may be gone: its sources went with it).
    DetachAll();
    // The player may be gone already: its listeners went with it.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player) EntityProperties::RemoveAllListeners(m_player, this);
    // A frame request exists only if HearFrames found a manager, and the manager may itself be
    // gone by now, so both are tested.
    if (m_frames)
        if (UIElementManager* manager = GetUIElementManager())
            manager->RemoveUpdateRequest(this, UIElementManager::kRequestFrame);
    DetachObserver();
}

void ProgramAlertEvents::HearFrames()
{
    // The flag keeps this to one request however often it is called; with no manager it stays
    // false, so the next login tries again.
    if (m_frames) return;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    manager->AddUpdateRequest(this, UIElementManager::kRequestFrame);
    m_frames = true;
}

// Again at each login: the world's property source may have come after the relay.
void ProgramAlertEvents::WatchWorld()
{
    for (PropertyID id : m_world) {
        // Removing first keeps a repeated call from registering the relay twice for the same id.
        WorldProperties::RemoveListener(id, this);
        WorldProperties::AddListener(id, this);
    }
}

void ProgramAlertEvents::WatchWorldProperty(PropertyID id)
{
    // Each id is held once, so ScriptPropertyID may ask for the same property repeatedly without
    // growing the list that WatchWorld walks at each login.
    if (std::find(m_world.begin(), m_world.end(), id) != m_world.end()) return;
    m_world.push_back(id);
    WorldProperties::AddListener(id, this);
}

void ProgramAlertEvents::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == UIElementManager::kRequestFrame && AlertEventHeard(AlertSource::Update, kind))
        DeliverAlertEvent(AlertSource::Update, kind);
}

void ProgramAlertEvents::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    if (!AlertEventHeard(AlertSource::ClientNotice, kDialogAnswer)) return;
    // The word sits on the stack and the collection is the sender's, so the event is good only
    // while it is being delivered.
    const std::uint64_t words[] = {request};
    DeliverAlertEvent(AlertSource::ClientNotice, kDialogAnswer, AlertEvent{words, properties});
}

void ProgramAlertEvents::RecvNotice_LoginFinished()
{
    HearFrames();
    WatchWorld();
    WorldEntity* player = GetLocalPlayerEntity();
    // A further login with the same player entity stops here, so its listeners are added once; a
    // new entity gets the full set.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    std::uint32_t watched = 0;
    for (PropertyID id : kWatched)
        if (EntityProperties::AddListener(player, id, this, false)) ++watched;
    Entity* source = AsNoticeEntity(player);
    ECM_Game81::SubscribeToSource(source, ECM_Game81::kId_10000179, this);
    ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_1000019F, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game99::SubscribeToSource(source, ECM_Game99::kId_100003BB, this);
    ECM_Game05::SubscribeToSource(source, ECM_Game05::kId_1000045B, this);
    for (std::uint32_t id : {ECM_Game03::kId_10000212, ECM_Game03::kId_1000005A, ECM_Game03::kId_10000072,
                             ECM_Game03::kId_100000E0})
        ECM_Game03::SubscribeToSource(source, id, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "AlertEvents: the alerts hear the game's tray, offer and event notices and the player's own\n");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "AlertEvents: the alerts hear %s, the dialog answers and %u of the player's properties\n",
                     m_frames ? "every frame" : "no frames", watched);
}

void ProgramAlertEvents::RelayNotice(std::uint32_t id, std::span<const std::uint64_t> words)
{
    if (AlertEventHeard(AlertSource::Notice, id)) DeliverAlertEvent(AlertSource::Notice, id, AlertEvent{words});
}

void ProgramAlertEvents::RecvNotice_1000045B(Entity*, NoticeObject* entries)
{
    if (!AlertEventHeard(AlertSource::Notice, 0x1000045B)) return;
    // The notice declares its argument as a plain NoticeObject, so the cast goes through void to
    // reach the array value it carries.
    const auto* list = static_cast<const PropertyValue*>(static_cast<const void*>(entries));
    std::uint32_t count = 0;
    if (list == nullptr || !list->GetArraySize(count)) count = 0;
    std::vector<std::uint64_t> words(count);
    // Each word is just the entry's index: three entries give {0, 1, 2}, and a null or non-array
    // value gives an empty list that is still relayed.
    for (std::uint32_t i = 0; i < count; ++i) words[i] = i;
    RelayNotice(0x1000045B, std::span<const std::uint64_t>(words));
}

void ProgramAlertEvents::Relay(PropertyID id)
{
    // Only the id is passed on, so a binding can't tell an added, changed or removed property
    // apart and must read the current value itself.
    if (AlertEventHeard(AlertSource::Property, id)) DeliverAlertEvent(AlertSource::Property, id);
}
