#include "game/client/ui/items/panels/PlayerStateCountdown.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"

namespace {

// A missing length, or one that is not a float, keeps the default.
void ReadLength(DBPropertiesRef& record, PropertyID id, float& length)
{
    PropertyValue value;
    float read = 0.0f;
    if (record.Inq(id, value) && value.GetType() == PropertyType::Float && value.GetFloat(read)) length = read;
}

} // namespace

PlayerStateCountdown::PlayerStateCountdown(LayoutDesc* layout, const ElementDesc& desc) : CountdownTextElement(layout, desc)
{
    DID lengths = InvalidDID;
    LookupMappedDID(lengths, kLengthsKey, kLengthsMap);
    DBPropertiesRef record;
    if (lengths != InvalidDID && record.SetDataID(lengths)) {
        ReadLength(record, kLengthA, m_durationA);
        ReadLength(record, kLengthB, m_durationB);
    }
}

PlayerStateCountdown::~PlayerStateCountdown()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    DetachAll();
}

void PlayerStateCountdown::UpdateChildren()
{
    CountdownTextElement::UpdateChildren();
    ShowParent(false);
    // A countdown made after the login (a window opened in the world) hears no login of its own:
    // it watches the player at once, whose present state shows its parent.
    WatchLocalPlayer();
}

void PlayerStateCountdown::RecvNotice_LoginFinished()
{
    WatchLocalPlayer();
}

void PlayerStateCountdown::WatchLocalPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Watched once, however often the login is heard.
    EntityProperties::RemoveAllListeners(player, this);
    CountdownTextElement::RecvNotice_LoginFinished();
    WatchPlayerProperty(player, kStateProperty);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void PlayerStateCountdown::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (WorldEntity* entity = FromNoticeEntity(source)) EntityProperties::RemoveAllListeners(entity, this);
}

void PlayerStateCountdown::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnValue(value);
}

void PlayerStateCountdown::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnValue(newValue);
}

void PlayerStateCountdown::OnPropertyRemoved(void*, const PropertyValue& value)
{
    // The state going away leaves the countdown as it is; any other property stops it.
    if (value.GetPropertyID() != kStateProperty) Reset();
}

void PlayerStateCountdown::OnValue(const PropertyValue& value)
{
    if (value.GetPropertyID() != kStateProperty) {
        StartFromValue(value);
        return;
    }
    std::uint32_t state = 0;
    if (!ReadEnumeratedWord(value, state) || (state != kStateA && state != kStateB)) {
        ShowParent(false);
        return;
    }
    SetFloatProperty(kLength, state == kStateA ? m_durationA : m_durationB);
    Update(true);
    BeginAt(kNow);
    ShowParent(true);
}

void PlayerStateCountdown::ShowParent(bool shown)
{
    if (UIElement* parent = GetParent()) parent->SetVisible(shown);
}
