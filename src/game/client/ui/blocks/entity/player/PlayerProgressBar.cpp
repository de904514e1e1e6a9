/*
 * Drives a meter and two overlay bars from script results and the local player's properties.
 * Subscribing registers one listener for each watched property, and each callback runs a full
 * Refresh. Refresh asks the scripts for the share, rejects a bad one, then sets the fill, the
 * state and the overlays in turn. The overlays are looked up in UpdateChildren, and UpdateOverlays
 * does nothing until both are found.
 */
#include "game/client/ui/blocks/entity/player/PlayerProgressBar.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/PropertyListUtilities.h"

namespace {

// Reads a 64-bit amount of the player, where a failed read counts as 0, so an absent amount is the
// same as nothing pending.
std::int64_t PlayerAmount(WorldEntity* player, PropertyID id)
{
    std::int64_t amount = 0;
    if (!InqEntityInt64Property(player, id, amount)) amount = 0;
    return amount;
}

} // namespace

PlayerProgressBar::PlayerProgressBar(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Meter(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

PlayerProgressBar::~PlayerProgressBar()
{
    DetachAll();
    // One call drops the listeners for all the watched ids, so this need not follow changes to
    // that list.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

void PlayerProgressBar::UpdateChildren()
{
    UIElement_Meter::UpdateChildren();
    m_first = FindChildElementOfType17(this, kFirstOverlay);
    m_second = FindChildElementOfType17(this, kSecondOverlay);
    // Made in the world, it does not wait for a login that has passed.
    if (WorldEntity* player = GetLocalPlayerEntity()) Subscribe(player);
}

void PlayerProgressBar::Subscribe(WorldEntity* player)
{
    if (player == nullptr) return;
    SubscribeToPlayerPresence(*this, player);
    for (PropertyID id : kWatched) EntityProperties::AddListener(player, id, this, true);
}

void PlayerProgressBar::RecvNotice_LoginFinished()
{
    Subscribe(GetLocalPlayerEntity());
}

void PlayerProgressBar::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    DetachAll();
    WorldEntity* player = GetLocalPlayerEntity();
    // Listeners are removed only when the entity that raised the notice is the local player.
    if (player != nullptr && source == AsNoticeEntity(player)) EntityProperties::RemoveAllListeners(player, this);
}

void PlayerProgressBar::Refresh()
{
    const float fraction = InvokeScript_0185_0007();
    // The range test is negated as a whole so that NaN, which fails both comparisons, is rejected
    // too. Writing it as fraction < 0 || fraction > 1 would let NaN through to the fill.
    if (!(fraction >= 0.0f && fraction <= 1.0f)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlayerProgressBar: the scripts' share %g is no share\n",
                         static_cast<double>(fraction));
        return;
    }
    SetFloatProperty(kFill, fraction);
    const StateID state = GetProgressState();
    SetState(state);
    UpdateOverlays(fraction);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlayerProgressBar: share %.2f, state 0x%X\n",
                     static_cast<double>(fraction), static_cast<unsigned>(state));
}

// Picks one of four states from the sign of the summed amounts and the flag. Without a player the
// result is the plain idle state.
StateID PlayerProgressBar::GetProgressState() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return kIdleState;
    const std::int64_t a = PlayerAmount(player, kAmountA), b = PlayerAmount(player, kAmountB);
    PropertyValue value;
    bool flag = false;
    if (!EntityProperties::Inq(player, kFlag, value) || !value.GetBool(flag)) flag = false;
    // The sum wraps as the signed 64-bit sum does, without the overflow being undefined.
    const auto sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
    // The sum decides, not the single amounts: -10 and 30 give 20 and count as pending, while 50
    // and -50 give 0 and count as idle.
    if (sum > 0) return flag ? kPendingFlaggedState : kPendingState;
    return flag ? kIdleFlaggedState : kIdleState;
}

void PlayerProgressBar::UpdateOverlays(float fraction)
{
    // Both overlays are needed. If either child is missing, the other is left untouched as well.
    if (m_first == nullptr || m_second == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    const std::int64_t a = player != nullptr ? PlayerAmount(player, kAmountA) : 0;
    const std::int64_t b = player != nullptr ? PlayerAmount(player, kAmountB) : 0;
    const auto total = static_cast<std::int64_t>(InvokeScript_0185_00E2());
    double first = 0.0, second = 0.0;
    // The test for a total of 0 guards the divisions below. Both fills then stay 0 and are still
    // written, which clears earlier values.
    if ((a != 0 || b != 0) && total != 0) {
        const double t = static_cast<double>(total);
        if (a != 0) first = double{fraction} + static_cast<double>(a) / t;
        // The second bar covers both amounts, so it reaches past the first. With a share of 0.25,
        // amounts 100 and 50 and a total of 1000, the first is 0.25 + 0.1 = 0.35 and the second
        // 0.25 + 0.15 = 0.40. An amount of 0 leaves its own bar at 0 rather than at the share.
        if (b != 0) second = double{fraction} + (static_cast<double>(a) + static_cast<double>(b)) / t;
    }
    m_first->SetFloatProperty(kFill, static_cast<float>(first));
    m_second->SetFloatProperty(kFill, static_cast<float>(second));
}
