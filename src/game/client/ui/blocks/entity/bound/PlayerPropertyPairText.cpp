/*
 * Writes two of the local player's numbers into a text, either as a current and maximum pair or as
 * a percentage. Subscribe reads the two property ids from the layout and listens on them, both
 * when the children are built and at login, so the element works whether it is made before or
 * after the player exists. Each property callback runs Refresh, which reads both numbers again and
 * rebuilds the whole text from string table tokens. Without a player the text stays as it was.
 */
#include "game/client/ui/blocks/entity/bound/PlayerPropertyPairText.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"

namespace {

// Integers and 64-bit integers as they are, floats truncated; false for any other type.
bool PlayerWhole(WorldEntity* player, PropertyID id, std::int64_t& out)
{
    PropertyValue value;
    if (id == 0 || !EntityProperties::Inq(player, id, value)) return false;
    std::int32_t i = 0;
    float f = 0.0f;
    switch (value.GetType()) {
    case PropertyType::Int:
        if (!value.GetInt(i)) return false;
        out = i;
        return true;
    case PropertyType::Int64: return value.GetInt64(out);
    case PropertyType::Float:
        if (!value.GetFloat(f)) return false;
        out = interp_arith::DoubleToInt64(double{f});
        return true;
    default: return false;
    }
}

} // namespace

PlayerPropertyPairText::PlayerPropertyPairText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

PlayerPropertyPairText::~PlayerPropertyPairText()
{
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

bool PlayerPropertyPairText::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Text::DescribeProperties(out);
    // Declaring comes first in the expression so that a false from the base cannot short-circuit
    // it.
    return DeclareElementProperties(out, {kMaximumName, kCurrentName, kShowPercent}) && base;
}

void PlayerPropertyPairText::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    // Made in the world, it does not wait for a login that has passed.
    if (WorldEntity* player = GetLocalPlayerEntity()) Subscribe(player);
}

void PlayerPropertyPairText::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Subscribe(player);
}

void PlayerPropertyPairText::Subscribe(WorldEntity* player)
{
    if (player == nullptr) return;
    // The two arrays run in parallel: the id read from names[i] lands in the member fields[i]
    // points to, so their order must match.
    PropertyID* fields[2] = {&m_maximumId, &m_currentId};
    const PropertyID names[2] = {kMaximumName, kCurrentName};
    for (int i = 0; i < 2; ++i) {
        PropertyValue named;
        std::uint32_t id = 0;
        if (!GetProperty(names[i], named) || !ReadEnumeratedWord(named, id)) id = 0;
        // The member still holds the previous id here; once it is overwritten, the old listener
        // could no longer be found by id.
        if (*fields[i] != 0) EntityProperties::RemoveListener(player, *fields[i], this);
        *fields[i] = id;
        if (id != 0) EntityProperties::AddListener(player, id, this, true);
    }
    SubscribeToPlayerPresence(*this, player);
}

void PlayerPropertyPairText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    DetachAll();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && source == AsNoticeEntity(player)) EntityProperties::RemoveAllListeners(player, this);
}

void PlayerPropertyPairText::Refresh()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    std::int64_t maximum = 1, current = 0;
    // The maximum is settled before the current value is capped against it, and it ends up at
    // least 1, so the division below cannot be by zero. With no maximum and a current value of 30,
    // the pair becomes 1 and 1.
    if (!PlayerWhole(player, m_maximumId, maximum) || maximum <= 0) maximum = 1;
    if (!PlayerWhole(player, m_currentId, current)) current = 0;
    if (current > maximum) current = maximum;
    StringInfo text;
    bool percent = false;
    // An unset bool counts as false and gives the pair.
    if (GetBoolProperty(kShowPercent, percent) && percent) {
        double ratio = static_cast<double>(current) / static_cast<double>(maximum);
        // Only the percentage has a floor: a current value of -5 out of 100 gives 0 percent here,
        // while the pair form passes -5 on unchanged.
        if (!(ratio >= 0.0 && ratio <= 1.0)) ratio = 0.0;
        text.SetTokenAndTable(kPercentToken, kTable);
        // A current value of 50 out of 200 gives a ratio of 0.25 and the whole number 25.
        text.SetIntVariable(kPercentVariable, interp_arith::DoubleToInt32(ratio * 100.0));
    } else {
        text.SetTokenAndTable(kPairToken, kTable);
        text.SetIntVariable(kCurrentVariable, current);
        text.SetIntVariable(kMaximumVariable, maximum);
    }
    SetTextContent(text);
}
