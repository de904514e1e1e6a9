/*
 * Caches two numbers for scripts and fires an event when either changes. They arrive in two ways,
 * through a Refresh that queries the game layer and through notices carrying the number itself,
 * and both ways end in UpdateMoney and UpdateDestinyPoints, whose equality test keeps a value that
 * arrives twice from firing twice.
 */
#include "plugin/bindings/gameplay/attributes/MonsterPlayerAttributesNative.h"

#include "plugin/bindings/gameplay/GameplayServices.h"

MonsterPlayerAttributesNative::MonsterPlayerAttributesNative(InstanceID id)
{
    SetInstanceID(id);
    Refresh();
}

MonsterPlayerAttributesNative::~MonsterPlayerAttributesNative()
{
    SetInstanceID(kInvalidEntityInstanceID);
}

void MonsterPlayerAttributesNative::SubscribeEntity(WorldEntity* entity)
{
    ECM_Game01::Subscribe(ECM_Game01::kId_1000024E, this);
    ECM_Game07::SubscribeToSource(NoticeEntityOf(entity), ECM_Game07::kId_100000F7, this);
    Refresh();
}

void MonsterPlayerAttributesNative::UnsubscribeEntity(WorldEntity* entity)
{
    ECM_Game01::Unsubscribe(ECM_Game01::kId_1000024E, this);
    if (entity != nullptr) ECM_Game07::UnsubscribeFromSource(NoticeEntityOf(entity), ECM_Game07::kId_100000F7, this);
}

void MonsterPlayerAttributesNative::UpdateMoney(std::int32_t money)
{
    if (money == m_money) return;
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
    // Without an entity both locals stay 0: a character leaving with 50 money fires "MoneyChanged"
    // once, and a further Refresh fires nothing.
    if (entity != nullptr) {
        if (!GetGameplayQueries().QueryMoney(entity, money)) money = 0;
        points = GetGameplayDestinyPoints();
    }
    UpdateMoney(money);
    UpdateDestinyPoints(points);
}
