/*
 * Keeps a meter's fill in step with three of the local player's properties, whose ids the layout
 * supplies. Subscribe resolves those ids into m_ids, in the order minimum, maximum, value, and
 * listens on each; it runs when the children are built and again at login, whichever finds a
 * player. The property callbacks then lead to Update, which reads all three numbers afresh and
 * writes the clamped fraction. No player pointer is stored: the player is looked up at each use.
 */
#include "game/client/ui/blocks/entity/bound/PlayerPropertyMeter.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

// Integers, floats and 64-bit integers; anything else, or a missing property, is the fallback.
float PlayerNumber(WorldEntity* player, PropertyID id, float fallback)
{
    PropertyValue value;
    // Id 0 marks a name the layout left unset, so it takes the fallback without asking the player.
    if (id == 0 || !EntityProperties::Inq(player, id, value)) return fallback;
    std::int32_t i = 0;
    std::int64_t wide = 0;
    float f = 0.0f;
    switch (value.GetType()) {
    case PropertyType::Int: return value.GetInt(i) ? static_cast<float>(i) : fallback;
    case PropertyType::Float: return value.GetFloat(f) ? f : fallback;
    case PropertyType::Int64: return value.GetInt64(wide) ? static_cast<float>(wide) : fallback;
    default: return fallback;
    }
}

} // namespace

PlayerPropertyMeter::PlayerPropertyMeter(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Meter(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

PlayerPropertyMeter::~PlayerPropertyMeter()
{
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

bool PlayerPropertyMeter::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Meter::DescribeProperties(out);
    // The declaring call stands left of && so that it runs even when the base reported false.
    return DeclareElementProperties(out, {kMinimumName, kMaximumName, kValueName}) && base;
}

void PlayerPropertyMeter::UpdateChildren()
{
    UIElement_Meter::UpdateChildren();
    // Made in the world, it does not wait for a login that has passed.
    if (WorldEntity* player = GetLocalPlayerEntity()) Subscribe(player);
}

void PlayerPropertyMeter::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Subscribe(player);
}

void PlayerPropertyMeter::Subscribe(WorldEntity* player)
{
    if (player == nullptr) return;
    const PropertyID names[3] = {kMinimumName, kMaximumName, kValueName};
    for (int i = 0; i < 3; ++i) {
        std::uint32_t id = 0;
        if (!GetEnumProperty(names[i], id)) id = 0;
        // m_ids holds the only record of what is being listened to, so the old listener must go
        // before the id is overwritten. This also lets Subscribe run twice without keeping a
        // listener on a property no longer named.
        if (m_ids[i] != 0) EntityProperties::RemoveListener(player, m_ids[i], this);
        m_ids[i] = id;
        if (id != 0) EntityProperties::AddListener(player, id, this, true);
    }
    SubscribeToPlayerPresence(*this, player);
}

void PlayerPropertyMeter::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    DetachAll();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && source == AsNoticeEntity(player)) EntityProperties::RemoveAllListeners(player, this);
}

void PlayerPropertyMeter::Update()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    float minimum = PlayerNumber(player, m_ids[0], 0.0f);
    float maximum = PlayerNumber(player, m_ids[1], 1.0f);
    float value = PlayerNumber(player, m_ids[2], 0.0f);
    // The tolerance keeps the division below away from a zero or tiny span. With both limits at 5
    // the range becomes 0 to 1, so a value of 5 is clamped to 1 and the meter shows full.
    if (std::fabs(minimum - maximum) <= 0.0002f || minimum > maximum) {
        minimum = 0.0f;
        maximum = 1.0f;
    }
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    // Limits 0 and 200 with a value of 50 give 0.25.
    const float fraction = (value - minimum) / (maximum - minimum);
    // Written as a negated range test because comparisons with NaN are false: a NaN slips past
    // both clamps above and is stopped here.
    if (!(fraction >= 0.0f && fraction <= 1.0f)) return;
    SetFloatProperty(kFill, fraction);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlayerPropertyMeter 0x%08X: the player's value %g, between %g and %g, fills %.2f\n",
                     static_cast<unsigned>(GetElementID()), static_cast<double>(value), static_cast<double>(minimum),
                     static_cast<double>(maximum), static_cast<double>(fraction));
}
