/*
 * Follows the player's owned-object property to decide whether the panel shows, and on a button
 * press asks a game script about that object. An answer goes through a replaceable sender, which
 * by default broadcasts a game notice. The object id is the state that links the two halves:
 * property changes write it, Query reads it. Unlike the visibility, the script's answer is not
 * stored.
 */
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectActionPanel.h"

namespace {

// The answer goes out as the game notice the tabbed view window opens on.
class OwnedObjectGameNotice final : public OwnedObjectAnswerNotice {
public:
    // The signed script values are passed on with their bits unchanged, so -1 arrives as
    // 0xFFFFFFFF.
    void Send(InstanceID object, std::int32_t first, std::int32_t second) override
    {
        ECM_Game51::SendNotice_10000267(object, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second));
    }
};

OwnedObjectGameNotice g_ownedObjectGameNotice;
OwnedObjectAnswerNotice* g_answerNotice = &g_ownedObjectGameNotice;

} // namespace

void SetOwnedObjectAnswerNotice(OwnedObjectAnswerNotice* notice)
{
    // The pointer is borrowed and not deleted here, so an installed sender must live until another
    // one, or null, is installed. Null selects the built-in sender.
    g_answerNotice = notice != nullptr ? notice : &g_ownedObjectGameNotice;
}

OwnedObjectAnswerNotice* GetOwnedObjectAnswerNotice()
{
    return g_answerNotice;
}

bool IsBuiltInOwnedObjectAnswerNotice()
{
    return g_answerNotice == &g_ownedObjectGameNotice;
}

OwnedObjectQueryPanel::OwnedObjectQueryPanel(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (GetLocalPlayerEntity() != nullptr) OnPlayerAttached();
}

OwnedObjectQueryPanel::~OwnedObjectQueryPanel()
{
    // Looked up by id, so a player that is already gone needs no removal.
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
}

void OwnedObjectQueryPanel::RecvNotice_LoginFinished()
{
    OnPlayerAttached();
}

void OwnedObjectQueryPanel::OnPlayerAttached()
{
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player->instanceID != m_player) {
        m_player = player->instanceID;
        EntityProperties::AddListener(player, kOwnedObjectProperty, this, true);
        SubscribeToPlayerPresence(*this, player);
    }
    // Placed outside the test so that it also runs when the player is absent or already attached.
    // Until a valid object id has arrived, this hides the panel.
    SetVisible(m_objectId != kInvalidEntityInstanceID);
}

void OwnedObjectQueryPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (WorldEntity* entity = FromNoticeEntity(source)) EntityProperties::RemoveAllListeners(entity, this);
}

void OwnedObjectQueryPanel::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnOwnedObjectChanged(true, value);
}

void OwnedObjectQueryPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnOwnedObjectChanged(true, newValue);
}

void OwnedObjectQueryPanel::OnOwnedObjectChanged(bool changed, const PropertyValue& value)
{
    if (!changed || value.GetPropertyID() != kOwnedObjectProperty) return;
    // A value that is not an instance id gives the invalid id here, so the next line hides the
    // panel.
    m_objectId = OwnedObjectOf(value);
    SetVisible(m_objectId != kInvalidEntityInstanceID);
}

void OwnedObjectQueryPanel::Query()
{
    if (m_objectId == kInvalidEntityInstanceID) return;
    // Both values start as InvalidDID so that they are defined even if the call leaves one
    // unwritten.
    std::int32_t first = static_cast<std::int32_t>(InvalidDID), second = static_cast<std::int32_t>(InvalidDID);
    // A script call that returns false ends the query here: nothing is logged or sent.
    if (!InvokeScript_07A6_002E(m_objectId, first, second) || g_answerNotice == nullptr) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OwnedObjectQueryPanel 0x%08X: the scripts answered 0x%08X 0x%08X for 0x%016llX\n",
                     GetElementID(), static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second),
                     static_cast<unsigned long long>(m_objectId));
    g_answerNotice->Send(m_objectId, first, second);
}

int OwnedObjectQueryPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed && message.targetId == kQueryButton) Query();
    return UIElement_Type14::HandleMessage(message);
}
