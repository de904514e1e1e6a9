/*
 * Keeps a record view pointed at the record named by the local player. BindPlayer does the whole
 * start: it subscribes, asks the script for the player's value and refreshes, and it runs from the
 * constructor or, if there was no player yet, from the login notice. From then on each value
 * notice brings the new id with it.
 */
#include "game/client/ui/blocks/lists/PlayerRecordViewElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"

PlayerRecordViewElement::PlayerRecordViewElement(LayoutDesc* layout, const ElementDesc& desc)
    : RecordViewElement(layout, desc)
{
    BindPlayer(BindLocalPlayerOrWait(*this));
}

PlayerRecordViewElement::~PlayerRecordViewElement()
{
    DetachAll();
}

void PlayerRecordViewElement::BindPlayer(WorldEntity* player)
{
    // Null means that there is no player yet; the id and the rows stay as they are until the login
    // notice calls again.
    if (player == nullptr) return;
    SubscribeToPlayer();
    // The plain field setter is used because SetRecordId would refresh too, and the rows would be
    // filled twice.
    SetRecordIdField(InvokeScript_0194_0004(player));
    Refresh();
}

void PlayerRecordViewElement::SubscribeToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    SubscribeToPlayerPresence(*this, player);
    ECM_Game07::SubscribeToSource(AsNoticeEntity(player), kPlayerValueNotice, this);
}

void PlayerRecordViewElement::ApplyProperty(const PropertyValue& value)
{
    RecordViewElement::ApplyProperty(value);
    if (value.GetPropertyID() != kPlaySound) return;
    bool on = false;
    // The flag is true only for a Bool property that reads as true; another type or a failed read
    // switches the sound off. GetBool has to stand before the last operand, which reads what it
    // stored.
    m_soundFlag = value.GetType() == PropertyType::Bool && value.GetBool(on) && on;
}

bool PlayerRecordViewElement::DescribeProperties(PropertyCollection& out)
{
    const bool base = RecordViewElement::DescribeProperties(out);
    DeclareElementProperties(out, {kPlaySound});
    return base;
}

void PlayerRecordViewElement::RecvNotice_LoginFinished()
{
    BindPlayer(GetLocalPlayerEntity());
}

void PlayerRecordViewElement::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    DetachAll();
}

// Replaces the base's handler, which keeps its id and only refreshes; here the notice's value
// becomes the id first.
void PlayerRecordViewElement::RecvNotice_100000F7(Entity*, std::int32_t value)
{
    SetRecordIdField(static_cast<std::uint32_t>(value));
    Refresh();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlayerRecordViewElement: the player's record is now %u, heard by 0x%08X\n",
                     static_cast<std::uint32_t>(value), static_cast<unsigned>(GetElementID()));
    if (!m_soundFlag) return;
    const DID sound = LookupKeyedDataId(kChangeSoundKey, 0);
    if (sound != InvalidDID) PlayUISound(sound);
}
