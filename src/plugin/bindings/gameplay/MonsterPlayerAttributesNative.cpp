/*
 * Caches a character's money and destiny points and fires a change event when either differs from
 * its cached value; Refresh reads both and passes them through the update methods.
 */
#include "plugin/bindings/gameplay/MonsterPlayerAttributesNative.h"

#include "plugin/bindings/gameplay/GameplayServices.h"

MonsterPlayerAttributesNative::MonsterPlayerAttributesNative(InstanceID id)
{
    SetInstanceID(id);
    Refresh();
}

void MonsterPlayerAttributesNative::UpdateMoney(std::int32_t money)
{
    if (money == m_money) return;
    // Stored before the event fires, so handlers read the new amount.
    m_money = money;
    static const RefString kEvent("MoneyChanged");
    FireEvent(kEvent);
}

void MonsterPlayerAttributesNative::UpdateDestinyPoints(std::int32_t points)
{
    if (points == m_destinyPoints) return;
    m_destinyPoints = points;
    static const RefString kEvent("DestinyPointsChanged");
    FireEvent(kEvent);
}

void MonsterPlayerAttributesNative::Refresh()
{
    WorldEntity* entity = GetBoundEntity();
    std::int32_t money = 0;
    std::int32_t points = 0;
    if (entity != nullptr) {
        // A failed query counts as zero money.
        if (!GetGameplayQueries().QueryMoney(entity, money)) money = 0;
        points = GetGameplayDestinyPoints();
    }
    UpdateMoney(money);
    UpdateDestinyPoints(points);
}
