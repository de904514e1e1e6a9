/*
 * Puts name plates, rising texts, chat bubbles and the target marker over entities and keeps them
 * in step with the world. Notices and watched property changes create, refresh or remove displays;
 * the frame request, added once there is a local player, then moves and fades what exists. Plates,
 * stacks and bubbles sit in tables keyed by entity id, since an entity may go away between two
 * frames. Elements come from the host and go back through HandBack. Option flags decide which
 * plates are wanted, and the target plate is one separate label that stands in for the selected
 * entity's ordinary plate.
 */
#include "game/client/ui/overhead/OverheadDisplayHandler.h"

#include <algorithm>
#include <cmath>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"
#include "game/client/ui/overhead/OverheadPlacement.h"

namespace {

// The handler built last. The destructor clears it only while it still points at the handler being
// destroyed.
OverheadDisplayHandler* g_instance = nullptr;

constexpr std::uint32_t kUpdateCommand = 6, kUpdateFrame = 7;
constexpr std::uint32_t kPlateBuckets = 23;
// Number of frames from one range check of the hovered name to the next.
constexpr std::int32_t kHoverTicks = 10;

constexpr PropertyID kVisibleProperty = 0x244, kHiddenProperty = 0x10005730, kHidesPlateProperty = 0x10000517,
                     kDataIdProperty = 0x10005F3B, kInsideProperty = 0x10000665, kKindProperty = 0x100005D6,
                     kMarkedNameProperty = 0x100016EA, kFixedAnchorProperty = 0x10001006,
                     kAnchorEntityProperty = 0x10005F18, kStateBitsProperty = 0x1C,
                     kOptionsProperty = 0x1000087A, kShowAllProperty = 0x1000195C,
                     kPresentProperty = 0x100015EE, kRelationProperty = 0x10004A0F,
                     kTargetPropertyA = 0x100014EA, kTargetPropertyB = 0x10000BC4, kTargetPropertyC = 0x10000C6E;
constexpr std::uint32_t kCreatureType = 0x4F, kCharacterType = 0xF, kPlayerType = 0x1F;
constexpr std::uint32_t kKindShowsVitals = 4;
constexpr std::uint32_t kHiddenStateBits = 0x200000, kGoneStateBits = 0x100000;
constexpr PropertyID kSixtyFourBitGainProperty = 0x10000D33, kThirtyTwoBitGainProperty = 0x10000AD6;
// Gain tokens (string table 0x10000065).
constexpr std::uint32_t kSixtyFourBitToken = 0x025DBC05, kThirtyTwoBitToken = 0x02333A99,
                        kThirtyTwoBitOtherToken = 0x055DC80E, kRiseToken = 0x05BB3AAE, kFallToken = 0x05BCDBF3,
                        kCounterToken = 0x07B54379, kAmountToken = 0x07F7F5C8, kItemGainToken = 0x00F3EF65,
                        kItemLossToken = 0x0AFE6D25;
constexpr FloatColour kBlue{0.0f, 0.0f, 1.0f, 1.0f}, kMagenta{1.0f, 0.0f, 1.0f, 1.0f}, kGreen{0.0f, 1.0f, 0.0f, 1.0f},
                      kRed{1.0f, 0.0f, 0.0f, 1.0f}, kCyan{0.0f, 1.0f, 1.0f, 1.0f}, kYellow{1.0f, 1.0f, 0.0f, 1.0f};
// Chat bubbles fade in over 0.15 s, out over 0.5 s, and go 0.65 s after their time.
constexpr double kBubbleFadeIn = 0.15, kBubbleFadeOut = 0.5, kBubbleLinger = 0.65;
constexpr float kPlayerTextDuration = 5.0f;

bool AllOf(std::uint32_t flags, std::uint32_t mask)
{
    return (flags & mask) == mask;
}

bool IsPlayerId(InstanceID id)
{
    return IsKind2InstanceID(id);
}

UIElement_Text* AsText(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

} // namespace

OverheadDisplayHandler::OverheadDisplayHandler(UIMessageHandlerBase* host)
    : UIMessageHandler(host),
      m_services(GetOverheadDisplayServices()),
      m_plates(kPlateBuckets),
      m_stacks(kPlateBuckets),
      m_bubbles(kPlateBuckets),
      m_bubbleKeyOf(kPlateBuckets)
{
    g_instance = this;
    m_settings.Load(kSettingsKey);
    m_secondSettings.Load(kSecondSettingsKey);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    ECM_Game01::Subscribe(ECM_Game01::kId_1000024E, this);
    ECM_Game66::Subscribe(ECM_Game66::kId_10000084, this);
    ECM_Game66::Subscribe(ECM_Game66::kId_1000014B, this);
    ECM_Game89::Subscribe(ECM_Game89::kId_100003AE, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_1000043E, this);
    // Frame updates are not requested here: OnLocalPlayerReady asks for them.
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateCommand, 4u}) manager->AddUpdateRequest(this, kind);
    if (UIElement* target = QueryHost(kPlateLayout, kTargetPlateId)) {
        // One plate is held for the target for the handler's whole life and only changes its
        // entity. It stays hidden until UpdateNameplate has placed it.
        target->SetVisible(false);
        m_targetPlate.AttachElements(target);
    }
    UIElement* marker = QueryHost(kPlateLayout, TargetMarker::kMarkerId);
    m_marker = std::make_unique<TargetMarker>(m_services, marker);
    // A player already in the world announces no readiness again.
    if (m_services.LocalPlayer() != kInvalidEntityInstanceID) OnLocalPlayerReady();
}

OverheadDisplayHandler::~OverheadDisplayHandler()
{
    // The marker object goes before its element, so the element is fetched while the object still
    // exists.
    UIElement* marker = m_marker->GetElement();
    m_marker.reset();
    HandBack(marker);
    DestroyAllFloatingTextStacks();
    m_services.StopWatchingAll(this);
    RemoveAllNameplates();
    DestroyAllChatBubbles();
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateCommand, 4u, kUpdateFrame}) manager->RemoveUpdateRequest(this, kind);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    DetachAll();
    HandBack(m_targetPlate.element);
    if (g_instance == this) g_instance = nullptr;
}

OverheadDisplayHandler* OverheadDisplayHandler::GetInstance()
{
    return g_instance;
}

// Takes the pointer by reference and empties it, so a second call on the same variable does
// nothing. A copied label has a pointer of its own that is not emptied, so no other copy may be
// used afterwards.
void OverheadDisplayHandler::HandBack(UIElement*& element)
{
    if (element != nullptr) NotifyHost(element);
    element = nullptr;
}

int OverheadDisplayHandler::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    // A message without a target gets id 0; the branches below use the target only after its id
    // has matched a part of a plate.
    const UIElementID id = target != nullptr ? target->GetElementID() : 0;
    if ((message.type == uimsg::kToggleAction || message.type == uimsg::kClick) &&
        (id == NameplateLabel::kNameId || id == NameplateLabel::kTitleId)) {
        std::uint64_t entity = kInvalidEntityInstanceID;
        if (target->GetInstanceIDProperty(kNameInstanceProperty, entity) && entity != kInvalidEntityInstanceID)
            m_services.EntityClick(entity, message.param1);
    } else if (message.type == uimsg::kHovered && id == NameplateLabel::kNameId) {
        std::uint64_t entity = kInvalidEntityInstanceID;
        target->GetInstanceIDProperty(kNameInstanceProperty, entity);
        // Non-zero means the pointer came onto the name, zero that it left. On entry the range
        // state is taken at once and the countdown starts anew, so the first recheck comes ten
        // frames later.
        if (message.param1 != 0) {
            m_hovered = entity;
            m_hoverOutOfRange = OutOfRange(entity);
            m_services.ScriptHoverBegin(entity, m_hoverOutOfRange);
            m_hoverCountdown = kHoverTicks;
        } else {
            m_services.ScriptHoverEnd(entity);
            m_hovered = kInvalidEntityInstanceID;
        }
    }
    // The base class gets the message too, also when a branch above has acted on it.
    return UIMessageHandler::HandleMessage(message);
}

bool OverheadDisplayHandler::OutOfRange(InstanceID id)
{
    const float range = m_services.HoverRange();
    // Without a positive range or without an entity nothing counts as out of range.
    if (range <= 0.0f || id == kInvalidEntityInstanceID) return false;
    const float distance = m_services.DistanceToPlayer(id);
    // A distance of exactly -1 counts as in range. With a range of 20, 19.9 is in and 20 is out;
    // the negated comparison also puts a NaN distance out.
    return distance != -1.0f && !(distance < range);
}

void OverheadDisplayHandler::TickHover()
{
    // The first test stops the countdown from running while nothing is hovered. Otherwise the
    // check below is reached in every tenth frame.
    if (m_hovered == kInvalidEntityInstanceID || --m_hoverCountdown > 0) return;
    m_hoverCountdown = kHoverTicks;
    // The element under the pointer is asked for again, and the script hears nothing unless it is
    // still a plate's name.
    UIElement* hovered = m_services.HoveredElement();
    if (hovered == nullptr || hovered->GetElementID() != NameplateLabel::kNameId) return;
    const bool outOfRange = OutOfRange(m_hovered);
    // The script is told of a change of state only, not of each check.
    if (outOfRange == m_hoverOutOfRange) return;
    m_hoverOutOfRange = outOfRange;
    m_services.ScriptHoverRange(outOfRange);
}

void OverheadDisplayHandler::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kUpdateFrame) {
        TickHover();
        Update();
        return;
    }
    if (kind != kUpdateCommand || argument != kToggleCommand) return;
    if (m_services.LocalPlayer() == kInvalidEntityInstanceID) return;
    // Flips the name plate bit alone. The new flags take effect only if the request for them is
    // accepted, and since ApplyOptions stores them, a later ReadOptions that finds the same flags
    // does nothing.
    const std::uint32_t toggled = m_optionFlags ^ kNameplatesOn;
    if (!m_services.RequestPlayerOptions(toggled)) return;
    ApplyOptions(toggled);
    m_services.SendOptionsToggled();
}

void OverheadDisplayHandler::Update()
{
    // UpdateNameplates sets the viewer position for the fade, so it comes before the bubbles that
    // use it. The marker goes last because it is given the target plate, which by then has its
    // place for this frame.
    UpdateAllFloatingTextStacks();
    UpdateNameplates();
    UpdateChatBubbles();
    m_marker->Update(HasTargetPlate() ? m_targetPlate.element : nullptr);
}

void OverheadDisplayHandler::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    OnEntityArrived((static_cast<InstanceID>(high) << 32) | low);
}

void OverheadDisplayHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    OnEntityGone(m_services.IdOfEntity(source));
}

void OverheadDisplayHandler::RecvNotice_10000099(Entity* source)
{
    RefreshNameplate(m_services.IdOfEntity(source));
}

void OverheadDisplayHandler::OnLocalPlayerReady()
{
    const InstanceID player = m_services.LocalPlayer();
    if (player == kInvalidEntityInstanceID) return;
    // The source may be missing; then only the subscriptions tied to it are skipped and the rest
    // of the set-up goes on.
    if (Entity* source = m_services.NoticeEntity(player)) {
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000B8, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000113, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000099, this);
        for (std::uint32_t id : {ECM_Game03::kId_1000005A, ECM_Game03::kId_100000E0, ECM_Game03::kId_10000212,
                                 ECM_Game03::kId_10000072})
            ECM_Game03::SubscribeToSource(source, id, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        for (std::uint32_t id : {ECM_Game49::kId_100001C5, ECM_Game49::kId_10000064, ECM_Game49::kId_10000080,
                                 ECM_Game49::kId_100000D2})
            ECM_Game49::SubscribeToSource(source, id, this);
        ECM_Game32::SubscribeToSource(source, ECM_Game32::kId_10000001, this);
    }
    ECM_Game15::Subscribe(ECM_Game15::kId_10000088, this);
    ECM_Game35::Subscribe(ECM_Game35::kId_1000048B, this);
    m_selectedTarget = m_services.TargetOf(player);
    m_marker->OnLocalPlayerAppeared();
    m_marker->OnTargetChanged(m_selectedTarget);
    // Set before ReadOptions at the end, which may build plates: WantsNameplate reads this flag to
    // decide about them.
    m_showAll = m_services.LocalAccountCheck();
    float indoor = 1.0f, outdoor = 1.0f;
    m_services.ScriptViewerRanges(indoor, outdoor);
    // The script's figures are halved to get radii: an indoor figure of 60 gives 30.
    ViewerFade::Instance().SetRadii(indoor / 2.0f, outdoor / 2.0f);
    std::vector<PropertyID> own{0x100054BD, kSixtyFourBitGainProperty, kThirtyTwoBitGainProperty, kShowAllProperty,
                                kOptionsProperty};
    if (InstanceIDHasFlag3(player)) own.push_back(kRelationProperty);
    std::vector<PropertyID> gains;
    m_services.ScriptGainProperties(gains);
    // Kept as a set for OnGainPropertyChanged, which looks up the changed property in it.
    m_gainProperties = std::set<PropertyID>(gains.begin(), gains.end());
    own.insert(own.end(), gains.begin(), gains.end());
    m_services.WatchProperties(this, player, own);
    // Records the present amounts without showing a text, so the first change afterwards is
    // measured from them and not from 0.
    ReadGainValues(player);
    // Frame updates begin with a player to place plates around.
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateFrame);
    ReadOptions();
}

void OverheadDisplayHandler::OnEntityArrived(InstanceID id)
{
    if (m_services.IsLive(id) && IsNameplateCandidate(id)) WatchEntity(id);
}

void OverheadDisplayHandler::WatchEntity(InstanceID id)
{
    // The options may refuse the plate, but the subscriptions and watches below are made all the
    // same. A later property change can then still bring the plate.
    CreateNameplate(id);
    if (Entity* source = m_services.NoticeEntity(id)) {
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        ECM_Game15::SubscribeToSource(source, ECM_Game15::kId_10000068, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000099, this);
        ECM_Game76::SubscribeToSource(source, ECM_Game76::kId_100001D0, this);
        ECM_Game40::SubscribeToSource(source, ECM_Game40::kId_100004C7, this);
        ECM_Game40::SubscribeToSource(source, ECM_Game40::kId_100004C6, this);
    }
    std::vector<PropertyID> properties{0x354, 0x1000058E, 0x10000B70, 0x10000F4C, kKindProperty};
    if (IsPlayerId(id)) {
        properties.insert(properties.end(), {0x10000DD2, 0x1000119C, kMarkedNameProperty, 0x10001298});
        if (InstanceIDHasFlag3(id)) properties.push_back(kRelationProperty);
    } else properties.push_back(0x10000DBE);
    properties.insert(properties.end(), {kPresentProperty, kVisibleProperty, kHiddenProperty, kHidesPlateProperty});
    m_services.WatchProperties(this, id, properties);
}

void OverheadDisplayHandler::OnEntityGone(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    // The local player's watches and subscriptions stay in place; only its displays go.
    if (id != m_services.LocalPlayer()) {
        m_services.StopWatching(this, id);
        if (Entity* source = m_services.NoticeEntity(id)) StopListening(source);
    }
    RemoveOverheadDisplays(id);
}

void OverheadDisplayHandler::RemoveOverheadDisplays(InstanceID id)
{
    RemoveNameplate(id);
    // The plate lets go of the entity while m_selectedTarget stays. UpdateNameplates can therefore
    // attach the plate again if the target is live and a candidate later.
    if (m_targetPlate.entity == id) {
        m_targetPlate.SetEntity(kInvalidEntityInstanceID);
        if (m_targetPlate.element != nullptr) m_targetPlate.element->SetVisible(false);
    }
    // Remove unlinks the node and leaves it to the caller. The stack inside is owned as well, and
    // deleting it frees its labels.
    if (auto* node = m_stacks.Remove(id)) {
        delete node->value;
        delete node;
    }
    RemoveChatBubbles(id);
}

void OverheadDisplayHandler::OnPropertyChanged(InstanceID id, PropertyID property)
{
    switch (property) {
    case kVisibleProperty:
    case kHiddenProperty:
        // Losing basic visibility takes the texts and bubbles away along with the plate, unlike
        // the property below, which removes the plate alone.
        if (BasicVisibility(id)) CreateNameplate(id);
        else RemoveOverheadDisplays(id);
        break;
    case kHidesPlateProperty:
        if (m_services.Bool(id, kHidesPlateProperty, false)) RemoveNameplate(id);
        else CreateNameplate(id);
        break;
    case kOptionsProperty:
        ReadOptions();
        break;
    case kPresentProperty:
        if (!m_services.Bool(id, kPresentProperty, false)) RemoveOverheadDisplays(id);
        else if (!m_plates.Contains(id)) CreateNameplate(id);
        break;
    case kShowAllProperty: {
        const bool showAll = m_services.LocalAccountCheck();
        // The answer changes which hidden entities get a plate, so a real change rebuilds them
        // all; an unchanged answer costs nothing.
        if (showAll != m_showAll) {
            m_showAll = showAll;
            RebuildNameplates();
        }
        break;
    }
    case kTargetPropertyA:
    case kTargetPropertyB:
    case kTargetPropertyC:
        // The target's vitals matter to the target plate only, and only while it shows this very
        // entity.
        if ((m_optionFlags & (kTargetPlateOn | kNameplatesOn)) != 0 && id == m_selectedTarget && HasTargetPlate() &&
            m_targetPlate.entity == id) {
            RefreshPlate(m_targetPlate, id);
            UpdateTargetVitals(id);
        }
        break;
    case 0x1000119C:
        RefreshDisplayName(id);
        RefreshNameplate(id);
        break;
    case kRelationProperty:
        if (id == m_services.LocalPlayer()) RefreshAllRelationStates(id);
        else RefreshRelationState(id);
        break;
    case 0x100054BD:
        RefreshAllRelationStates(id);
        break;
    // Nothing to redraw on a plate; the gain code after the switch deals with these two.
    case kSixtyFourBitGainProperty:
    case kThirtyTwoBitGainProperty:
        break;
    case 0x354:
    case 0x1000058E:
    case kKindProperty:
    case 0x10000B70:
    case 0x10000DBE:
    case 0x10000DD2:
    case 0x10000F4C:
    case 0x10001298:
    case kMarkedNameProperty:
        RefreshNameplate(id);
        break;
    default:
        break;
    }
    // Stands outside the switch because the script may name any property as a gain, including one
    // that already has a case above.
    if (id != kInvalidEntityInstanceID && id == m_services.LocalPlayer()) OnGainPropertyChanged(id, property);
}

void OverheadDisplayHandler::ReadGainValues(InstanceID player)
{
    m_gainValues.clear();
    std::vector<PropertyID> counted{kSixtyFourBitGainProperty, kThirtyTwoBitGainProperty};
    counted.insert(counted.end(), m_gainProperties.begin(), m_gainProperties.end());
    for (PropertyID property : counted) {
        std::int64_t value = 0;
        // A property that cannot be read gets no entry, and its first readable change is then
        // counted from 0.
        if (m_services.Integer(player, property, value)) m_gainValues[property] = value;
    }
}

void OverheadDisplayHandler::OnGainPropertyChanged(InstanceID id, PropertyID property)
{
    const bool counted = property == kSixtyFourBitGainProperty || property == kThirtyTwoBitGainProperty;
    if (!counted && m_gainProperties.count(property) == 0) return;
    std::int64_t now = 0;
    // An unreadable value leaves the recorded amount as it was, so the next readable one is
    // compared with the last known amount.
    if (!m_services.Integer(id, property, now)) return;
    const auto known = m_gainValues.find(property);
    const std::int64_t before = known != m_gainValues.end() ? known->second : 0;
    // Stored before any option is tested, so the record stays right even while the texts are off:
    // 100 then 130 gives +30, and a following 150 gives +20, not +50.
    m_gainValues[property] = now;
    // Unsigned wrap-around keeps an overflowing difference defined.
    const auto change = static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(before));
    // These two show rises only. If the script lists one of them as well, the watched branch below
    // adds a second text for the same change.
    if (property == kSixtyFourBitGainProperty) {
        if (change > 0) ShowGainText(kSixtyFourBitToken, kBlue, change, kSixtyFourBitGains);
    } else if (property == kThirtyTwoBitGainProperty) {
        if (change > 0)
            ShowGainText(InstanceIDHasFlag0Or2(id) ? kThirtyTwoBitToken : kThirtyTwoBitOtherToken, kMagenta, change,
                         kThirtyTwoBitGains);
    }
    // A watched property shows falls too.
    if (m_gainProperties.count(property) != 0 && change != 0)
        ShowGainText(change > 0 ? kRiseToken : kFallToken, change > 0 ? kGreen : kRed, change, kWatchedGains);
}

void OverheadDisplayHandler::ReadOptions()
{
    std::uint32_t flags = 0;
    // Options that cannot be read count as all off.
    if (!m_services.PlayerOptions(flags)) flags = 0;
    if (flags != m_optionFlags) ApplyOptions(flags);
}

void OverheadDisplayHandler::ApplyOptions(std::uint32_t flags)
{
    const std::uint32_t old = m_optionFlags;
    // Stored first, because the calls below read m_optionFlags and not the argument.
    m_optionFlags = flags;
    // Bits that differ: from 0110 to 0011 the result is 0101.
    const std::uint32_t changed = old ^ flags;
    if ((changed & kShowTargetVitals) != 0) {
        m_targetPlate.showVitals = (flags & kShowTargetVitals) != 0;
        if (HasTargetPlate()) RefreshPlate(m_targetPlate, m_targetPlate.entity);
    }
    // The scan also serves when plates were on already: CreateNameplate drops the ones the new
    // flags no longer want and adds the missing ones. With plates off before and after, it creates
    // nothing.
    if ((old & kNameplatesOn) != 0 && (flags & kNameplatesOn) == 0) RemoveAllNameplates();
    else ScanEntities();
    // The target is set up anew when name plates flip, or when the target plate's own flag changes
    // while name plates are off.
    if ((changed & kNameplatesOn) != 0 || ((flags & kNameplatesOn) == 0 && (changed & kTargetPlateOn) != 0))
        OnTargetChanged();
}

// Asks only whether the entity can carry a plate at all, not whether the options want one; that is
// WantsNameplate's part. Being usable or having a valid data id is enough, but it must be its own
// root and name no entity it is inside.
bool OverheadDisplayHandler::IsNameplateCandidate(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return false;
    if (!m_services.IsUsable(id) && !m_services.HasValidDataId(id, kDataIdProperty)) return false;
    if (!m_services.IsOwnRoot(id)) return false;
    return m_services.Instance(id, kInsideProperty) == kInvalidEntityInstanceID;
}

bool OverheadDisplayHandler::BasicVisibility(InstanceID id)
{
    // With none of these properties set the defaults let the entity through, and the script's
    // answer decides.
    return m_services.Bool(id, kVisibleProperty, true) && !m_services.Bool(id, kHiddenProperty, false) &&
           m_services.ScriptShowsOverhead(id) && !m_services.Bool(id, kHidesPlateProperty, false);
}

bool OverheadDisplayHandler::WantsNameplate(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return false;
    // m_showAll overrides only the visibility test; the option flags below still apply.
    if (!BasicVisibility(id) && !m_showAll) return false;
    const std::uint32_t type = m_services.TypeFlags(id);
    const InstanceID player = m_services.LocalPlayer();
    if (AllOf(type, kCreatureType)) {
        const InstanceID related = m_services.ScriptRelatedEntity(id);
        // A creature with a related entity is settled here by the pet flags alone, and the NPC
        // flag is not asked. It counts as the player's own only while that player is live.
        if (related != kInvalidEntityInstanceID) {
            const bool own = related == player && m_services.IsLive(related);
            return (m_optionFlags & (own ? kOwnPetPlates : kOtherPetPlates)) != 0;
        }
        if ((m_optionFlags & kNpcPlates) != 0) return true;
    }
    // 0x4F holds all bits of 0xF, so a creature not settled above comes through here too. It
    // passes the 0x1F test only if it also has bit 0x10.
    if (AllOf(type, kCharacterType)) {
        if (AllOf(type, kPlayerType)) {
            if (id == player) return (m_optionFlags & kOwnPlate) != 0;
            if ((m_optionFlags & kPlayerPlates) != 0) return true;
            // Asked only when plates for all players are off, as those would include the fellows.
            if ((m_optionFlags & kFellowPlates) != 0) return m_services.ScriptIsFellow(player, id);
            return false;
        }
        if (m_services.Enum(id, kKindProperty, 0) == kKindShowsVitals) return false;
    }
    return (m_optionFlags & kItemPlates) != 0;
}

// True means the entity is now as the options want it, with or without a plate. False means that
// plates are off, the id is invalid or no plate could be made. An unwanted plate is removed here,
// so calling this again is the way to bring one entity up to date.
bool OverheadDisplayHandler::CreateNameplate(InstanceID id)
{
    if ((m_optionFlags & kNameplatesOn) == 0 || id == kInvalidEntityInstanceID) return false;
    if (!WantsNameplate(id)) {
        RemoveNameplate(id);
        return true;
    }
    if (m_plates.Contains(id)) return true;
    UIElement* root = QueryHost(kPlateLayout, kPlateRootId);
    if (root == nullptr) return false;
    NameplateLabel label;
    // The label is filled before it goes into the table. If filling or storing fails, the element
    // goes back to the host and no half-made plate stays behind.
    if (label.AttachElements(root) && RefreshPlate(label, id)) {
        root->SetVisible(true);
        if (m_plates.Set(id, label)) return true;
    }
    HandBack(root);
    return false;
}

// Writes texts, relation state, mouse handling and vitals of one plate; the ordinary plates and
// the target plate both come through here. False if the id is invalid or the name or title part is
// missing, in which case nothing has been changed.
bool OverheadDisplayHandler::RefreshPlate(NameplateLabel& label, InstanceID id)
{
    UIElement_Text* name = AsText(label.nameText);
    UIElement_Text* title = AsText(label.titleText);
    if (id == kInvalidEntityInstanceID || name == nullptr || title == nullptr) return false;
    // Compared before SetEntity overwrites the old id. A refresh for the same entity keeps its
    // history.
    if (label.entity != id) label.ClearHistory();
    label.SetEntity(id);
    std::u16string nameText, titleText;
    bool flag = false;
    m_services.ScriptNameAndTitle(id, nameText, titleText, flag);
    // Names and titles come from other players: shown as literal text, never as markup.
    if (m_services.Bool(id, kMarkedNameProperty, false)) {
        // The prefix replaces the old text and the name is then appended, so the order of the two
        // calls matters.
        name->SetLiteralText(RefWString(m_services.NamePrefix().c_str()));
        name->AppendLiteralText(RefWString(nameText.c_str()));
    } else {
        name->SetLiteralText(RefWString(nameText.c_str()));
    }
    if (titleText.empty()) {
        // An empty title is shrunk to 1 by 1 before Layout runs, so the last title's size does not
        // linger.
        title->ResetContent();
        title->SetSize(1, 1);
    } else {
        title->SetLiteralText(RefWString(titleText.c_str()));
    }
    label.SetVisualState(m_services.RelationState(id));
    // The id is written onto the text parts so that HandleMessage can tell which entity a click or
    // hover concerns. The local player and entities with a valid data id are left out.
    if (id != m_services.LocalPlayer() && !m_services.HasValidDataId(id, kDataIdProperty)) {
        name->SetInstanceIDProperty(kNameInstanceProperty, id);
        name->SetMouseEnabled(true);
        if (!titleText.empty()) {
            title->SetInstanceIDProperty(kNameInstanceProperty, id);
            title->SetMouseEnabled(true);
        }
    }
    if (label.vitals != nullptr) {
        // Vitals need a player or an entity of kind 4, and the label's own switch, which
        // ApplyOptions sets on the target plate. They are bound only when shown.
        const bool shows = (IsPlayerId(id) || m_services.Enum(id, kKindProperty, 0) == kKindShowsVitals) &&
                           label.showVitals;
        label.vitals->SetVisible(shows);
        if (shows) label.BindVitals(id);
    }
    label.anchorMode = m_services.Bool(id, kFixedAnchorProperty, false) ? 0 : 2;
    // Comes last, once the texts, the title's size and the vitals' visibility are settled.
    label.Layout();
    return true;
}

// The result speaks of the ordinary plate only. The target plate lets go of the entity even when
// no ordinary plate was found.
bool OverheadDisplayHandler::RemoveNameplate(InstanceID id)
{
    NameplateLabel label;
    auto* node = m_plates.Remove(id);
    const bool found = node != nullptr;
    if (found) {
        label = node->value;
        delete node;
        HandBack(label.element);
    }
    // The selection itself is kept, so UpdateNameplates may put the entity back on the target
    // plate in a later frame.
    if (id == m_selectedTarget) m_targetPlate.SetEntity(kInvalidEntityInstanceID);
    return found;
}

void OverheadDisplayHandler::RemoveAllNameplates()
{
    // The elements go back first, as clearing the table drops the labels that point at them.
    for (auto it = m_plates.Begin(); it != m_plates.End(); ++it) HandBack(it->value.element);
    m_plates.Clear();
}

void OverheadDisplayHandler::ScanEntities()
{
    std::vector<InstanceID> entities;
    m_services.ListEntities(entities);
    for (InstanceID id : entities)
        if (IsNameplateCandidate(id)) CreateNameplate(id);
}

void OverheadDisplayHandler::RebuildNameplates()
{
    RemoveAllNameplates();
    ScanEntities();
    // The target plate is not in the table and survives the rebuild, so only its relation state is
    // brought up to date.
    if (HasTargetPlate()) m_targetPlate.SetVisualState(m_services.RelationState(m_targetPlate.entity));
}

bool OverheadDisplayHandler::HasTargetPlate() const
{
    return m_targetPlate.element != nullptr && m_targetPlate.entity != kInvalidEntityInstanceID;
}

void OverheadDisplayHandler::OnTargetChanged()
{
    const std::vector<PropertyID> targetProperties{kTargetPropertyA, kTargetPropertyB, kTargetPropertyC};
    // Must come before SetEntity below, while the plate still knows the former target whose
    // watches have to end.
    if (m_targetPlate.entity != kInvalidEntityInstanceID)
        m_services.StopWatchingProperties(this, m_targetPlate.entity, targetProperties);
    const InstanceID player = m_services.LocalPlayer();
    m_selectedTarget = m_services.TargetOf(player);
    // The marker follows any target, with or without a plate.
    m_marker->OnTargetChanged(m_selectedTarget);
    const bool found = m_selectedTarget != kInvalidEntityInstanceID && m_services.IsLive(m_selectedTarget);
    // The marker above got the target as it is; for the plate, one that is not live or no
    // candidate counts as no target.
    if (!found || !IsNameplateCandidate(m_selectedTarget)) m_selectedTarget = kInvalidEntityInstanceID;
    if (m_selectedTarget != kInvalidEntityInstanceID) {
        m_targetPlate.SetEntity(m_selectedTarget);
        m_targetPlate.ClearHistory();
        RefreshPlate(m_targetPlate, m_selectedTarget);
        UpdateTargetVitals(m_selectedTarget);
    } else {
        m_targetPlate.SetEntity(kInvalidEntityInstanceID);
        UpdateTargetVitals(kInvalidEntityInstanceID);
    }
    // Hidden whatever the outcome. UpdateNameplate shows it again once it has worked out a
    // position, so the plate does not appear at the former target's place.
    if (m_targetPlate.element != nullptr) m_targetPlate.element->SetVisible(false);
    if (m_selectedTarget != kInvalidEntityInstanceID)
        m_services.WatchProperties(this, m_selectedTarget, targetProperties);
}

void OverheadDisplayHandler::UpdateTargetVitals(InstanceID id)
{
    bool flagged = false;
    // No entity gives state 0 and no flag, which clears the vitals through the same call.
    const std::uint32_t state = id != kInvalidEntityInstanceID ? m_services.VitalsState(id, flagged) : 0;
    m_targetPlate.UpdateVitals(id, state, flagged);
}

void OverheadDisplayHandler::RefreshNameplate(InstanceID id)
{
    if ((m_optionFlags & kNameplatesOn) == 0) return;
    // An entity without a plate gets none here: this only refreshes what exists. The selected one
    // may have an ordinary plate and the target plate, and both are redone.
    if (NameplateLabel* label = m_plates.FindValue(id)) RefreshPlate(*label, id);
    if (id == m_selectedTarget && HasTargetPlate()) RefreshPlate(m_targetPlate, id);
}

void OverheadDisplayHandler::RefreshAllNameplates()
{
    if ((m_optionFlags & kNameplatesOn) == 0) return;
    for (auto it = m_plates.Begin(); it != m_plates.End(); ++it)
        if (m_services.IsLive(it->key)) RefreshPlate(it->value, it->key);
    if ((m_optionFlags & (kTargetPlateOn | kNameplatesOn)) != 0 && HasTargetPlate() &&
        m_targetPlate.entity == m_selectedTarget)
        RefreshPlate(m_targetPlate, m_selectedTarget);
}

void OverheadDisplayHandler::RefreshRelationState(InstanceID id)
{
    const std::uint32_t state = m_services.RelationState(id);
    if (NameplateLabel* label = m_plates.FindValue(id)) label->SetVisualState(state);
    if (id == m_selectedTarget && HasTargetPlate()) m_targetPlate.SetVisualState(state);
}

void OverheadDisplayHandler::RefreshAllRelationStates(InstanceID id)
{
    // Acts only for the local player's own id; a change on another entity concerns that one plate
    // and goes through RefreshRelationState.
    if (id == kInvalidEntityInstanceID || id != m_services.LocalPlayer()) return;
    for (auto it = m_plates.Begin(); it != m_plates.End(); ++it)
        it->value.SetVisualState(m_services.RelationState(it->key));
    if (HasTargetPlate()) m_targetPlate.SetVisualState(m_services.RelationState(m_targetPlate.entity));
}

void OverheadDisplayHandler::RefreshDisplayName(InstanceID id)
{
    // With none of the three player flags set there is no player name to keep up.
    if ((m_optionFlags & kNameplatesOn) == 0 || (m_optionFlags & (kOwnPlate | kFellowPlates | kPlayerPlates)) == 0)
        return;
    std::u16string name;
    m_services.ScriptDisplayName(id, name);
    if (NameplateLabel* label = m_plates.FindValue(id)) label->SetName(name);
    if (HasTargetPlate() && m_targetPlate.entity == id) m_targetPlate.SetName(name);
}

void OverheadDisplayHandler::UpdateNameplates()
{
    const InstanceID player = m_services.LocalPlayer();
    if (player == kInvalidEntityInstanceID) return;
    // Set before any plate asks ViewerFade, so all plates of this frame fade by the same viewer
    // position.
    ViewerFade::Instance().SetViewerPosition(m_services.ViewerSpot(player));
    const double now = m_services.FrameTime();
    OverheadScene& scene = m_services.Scene();
    for (auto it = m_plates.Begin(); it != m_plates.End();) {
        if (it->key == kInvalidEntityInstanceID || !m_services.IsLive(it->key)) {
            // Erase unlinks the node and moves the iterator on, hence no step before continue. The
            // element goes back before the node that holds its pointer is freed.
            auto* node = m_plates.Erase(it);
            HandBack(node->value.element);
            delete node;
            continue;
        }
        NameplateLabel& label = it->value;
        // Sight is tested on request, the first time (time 0) and after each interval: at an
        // interval of 0.5 s, a test at 10.0 is repeated from 10.5 on. In between the last result
        // stands.
        if (label.element != nullptr &&
            (label.sightCheckPending || label.lastSightTest == 0.0 ||
             now - label.lastSightTest >= m_settings.sightCheckInterval)) {
            label.visible = TestLineOfSight(scene, it->key, player, now, label.lastSeen, true, m_settings);
            label.lastSightTest = now;
            // A plate out of sight is not passed to UpdateNameplate below, so it has to be hidden
            // here.
            if (!label.visible) label.element->SetVisible(false);
            label.sightCheckPending = false;
        }
        if (label.visible) UpdateNameplate(label, false);
        ++it;
    }
    if ((m_optionFlags & (kTargetPlateOn | kNameplatesOn)) == 0) return;
    // Puts the selected entity back on the target plate after RemoveNameplate or
    // RemoveOverheadDisplays took it off, provided it is live and still a candidate.
    if ((m_targetPlate.element == nullptr || m_targetPlate.entity == kInvalidEntityInstanceID) &&
        m_selectedTarget != kInvalidEntityInstanceID && m_services.IsLive(m_selectedTarget) &&
        IsNameplateCandidate(m_selectedTarget))
        m_targetPlate.SetEntity(m_selectedTarget);
    if (HasTargetPlate()) UpdateNameplate(m_targetPlate, true);
}

// A label the size of its element, over the entity its anchor property names while that one is
// live, else over its own entity; false when it is off screen.
bool OverheadDisplayHandler::ProjectOverElement(OverheadLabel& label, const UIElement& element, float nearScale,
                                                float farScale, OverheadProjection& at)
{
    InstanceID anchor = m_services.Instance(label.entity, kAnchorEntityProperty);
    if (anchor == kInvalidEntityInstanceID || !m_services.IsLive(anchor)) anchor = label.entity;
    OverheadLabelSize size;
    size.width = static_cast<float>(element.GetWidth());
    size.height = static_cast<float>(element.GetHeight());
    size.nearScale = nearScale;
    size.farScale = farScale;
    return ProjectOverheadLabel(m_services.Scene(), label, anchor, label.anchorMode, true, size, m_settings, at);
}

// Decides anew each frame whether the plate shows, then places and fades it. Each failed condition
// hides the element and ends the method, so a plate never stays at an outdated place.
void OverheadDisplayHandler::UpdateNameplate(NameplateLabel& label, bool isTargetPlate)
{
    UIElement* element = label.element;
    if (element == nullptr) return;
    const InstanceID id = label.entity;
    const auto hide = [element] { element->SetVisible(false); };
    if (!m_services.IsLive(id)) return hide();
    // The target plate stands in for the selected entity's ordinary plate, so the two do not
    // overlap.
    if (!isTargetPlate && id == m_selectedTarget) return hide();
    // An entity that shows a chat bubble loses its plate for that time, as both would sit over the
    // same head.
    const bool shows = !m_services.Bool(id, kHidesPlateProperty, false) &&
                       (IsPlayerId(id) || m_services.ShowsOverheadByType(id) ||
                        m_services.Enum(id, kKindProperty, 0) == kKindShowsVitals) &&
                       !HasChatBubble(id);
    if (!shows) return hide();
    OverheadScene& scene = m_services.Scene();
    float distanceFactor = 0.0f, alpha = 1.0f;
    const std::uint32_t state = m_services.Bits(id, kStateBitsProperty);
    // ViewerFade::Get also fills in the alpha used at the end, so this test has to come before the
    // opacity is worked out.
    if (!m_services.IsOwnRoot(id) || !m_services.HasVisual(id) || !m_services.PhysicsFlag(id) ||
        !ViewerFade::Instance().Get(scene, id, distanceFactor, alpha) || state == kHiddenStateBits ||
        state == kGoneStateBits)
        return hide();
    OverheadProjection at;
    if (!ProjectOverElement(label, *element, m_settings.nameplateScaleNear, m_settings.nameplateScaleFar, at))
        return hide();
    element->SetVisible(true);
    element->SetPosition(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
    element->SetDrawOrder(label.baseDrawOrder + static_cast<std::int32_t>(at.cameraDistance));
    GiveSurfaceDepth(*element, !m_services.ShowsOverheadByType(id) && !m_services.OverheadsOnTop(), at.depth);
    const double now = m_services.FrameTime();
    // Fades a plate whose entity was last seen some time ago. With a hold time of 3 s and a
    // fade-out of 1 s, the fade begins 2 s after lastSeen and stands at one half after 2.5 s. Past
    // 3 s the factor turns negative and the clamp below makes it 0. A lastSeen of 0.0002 or less
    // gets no such fade.
    if (label.lastSeen > 0.0002) {
        const double start = label.lastSeen + m_settings.holdTime - m_settings.fadeOutTime;
        if (now > start && m_settings.fadeOutTime > 0.0f)
            alpha *= static_cast<float>(1.0 - (now - start) / m_settings.fadeOutTime);
    }
    element->SetFloatProperty(uiprop::kOpacity, std::clamp(alpha, 0.0f, m_services.MaxOverheadOpacity()));
}

// Counts the plates in the table that are visible now; the target plate is not among them.
std::uint32_t OverheadDisplayHandler::GetShownPlateCount() const
{
    std::uint32_t shown = 0;
    for (auto it = m_plates.Begin(); it != m_plates.End(); ++it)
        if (it->value.element != nullptr && it->value.element->IsVisible()) ++shown;
    return shown;
}

// --- Notices of texts --------------------------------------------------------------------------

void OverheadDisplayHandler::RecvNotice_1000024E(std::int32_t value)
{
    // The first value after start is only recorded.
    const bool seen = m_counterSeen;
    const std::int32_t before = m_counter;
    m_counter = value;
    m_counterSeen = true;
    // Widened to 64 bits before subtracting, so a jump from -2000000000 to 2000000000 gives
    // 4000000000 instead of overflowing. A fall shows nothing but is recorded as the new base.
    if (seen && value > before)
        ShowGainText(kCounterToken, kCyan, static_cast<std::int64_t>(value) - before, kCounterGains);
}

void OverheadDisplayHandler::RecvNotice_100003AE(std::int32_t amount)
{
    if (amount > 0) ShowGainText(kAmountToken, kYellow, amount, kNoticeGains);
}

void OverheadDisplayHandler::RecvNotice_1000043E(NoticeObject* text)
{
    std::u16string shown;
    if (m_services.NoticeText(text, shown)) ShowOverheadText(m_services.LocalPlayer(), shown, kYellow, kNoticeGains);
}

void OverheadDisplayHandler::RecvNotice_10000084(std::int32_t cursor, std::int32_t x, std::int32_t y)
{
    UIElement* hovered = m_services.HoveredElement();
    // The cursor is set on the element itself, so this has an effect only while a plate's name is
    // under the pointer.
    if (hovered != nullptr && hovered->GetElementID() == NameplateLabel::kNameId)
        hovered->SetCursor(DataID(static_cast<DID>(cursor)), x, y);
}

void OverheadDisplayHandler::RecvNotice_1000014B()
{
    UIElement* hovered = m_services.HoveredElement();
    if (hovered != nullptr && hovered->GetElementID() == NameplateLabel::kNameId) hovered->ClearCursor();
}

void OverheadDisplayHandler::RecvNotice_1000048B(std::uint64_t id)
{
    // Announced before it may be usable: only the candidate test.
    if (IsNameplateCandidate(id)) WatchEntity(id);
}

void OverheadDisplayHandler::RecvNotice_100000D2(Entity*, NoticeObject*)
{
    RefreshAllRelationStates(m_services.LocalPlayer());
}

void OverheadDisplayHandler::RecvNotice_10000001(Entity*, std::uint64_t id, NoticeObject* text)
{
    std::u16string line;
    if (m_services.NoticeText(text, line)) OnPlayerText(id, line);
}

void OverheadDisplayHandler::OnPlayerText(InstanceID id, const std::u16string& text)
{
    if (!IsPlayerId(id) || !m_services.IsLive(id) || (m_optionFlags & kChatBubbles) == 0) return;
    // Key 0 makes this the player's own bubble, which a further line from the same player reuses.
    // The filter is applied before the text reaches the element.
    ShowChatBubble(id, m_services.ChatFilterOn() ? m_services.FilterChat(text) : text, kPlayerTextDuration, 0);
}

void OverheadDisplayHandler::RecvNotice_10000068(Entity* source, NoticeObject* text, float duration, std::int32_t key)
{
    const InstanceID id = m_services.IdOfEntity(source);
    // Only entities of kind 4 that do not show overheads by their type speak through this notice.
    // A non-zero key selects a bubble shared by all texts with that key; the cast keeps a negative
    // key non-zero, -1 becoming 0xFFFFFFFF.
    if (m_services.Enum(id, kKindProperty, 0) != kKindShowsVitals || m_services.ShowsOverheadByType(id)) return;
    std::u16string line;
    if (m_services.NoticeText(text, line)) ShowChatBubble(id, line, duration, static_cast<std::uint32_t>(key));
}

void OverheadDisplayHandler::RecvNotice_100001D0(Entity* source, NoticeObject* text)
{
    // Tested here because the finished text goes straight to PushOverheadText, which asks no
    // option.
    if ((m_optionFlags & kReadyTexts) == 0) return;
    OverheadText ready;
    if (m_services.NoticeOverheadText(text, ready)) PushOverheadText(m_services.IdOfEntity(source), ready);
}

void OverheadDisplayHandler::RecvNotice_100004C7(Entity* source, NoticeObject* item, std::int32_t count)
{
    ShowItemText(source, item, count, kItemGainToken, kYellow);
}

void OverheadDisplayHandler::RecvNotice_100004C6(Entity* source, NoticeObject* item, std::int32_t count)
{
    ShowItemText(source, item, count, kItemLossToken, kRed);
}

void OverheadDisplayHandler::ShowItemText(Entity* source, NoticeObject* item, std::int32_t count, std::uint32_t token,
                                          const FloatColour& colour)
{
    std::u16string name, text;
    // The order counts: the name that ItemName fills in is what ItemText builds the line from, and
    // the chain stops at the first failure.
    if ((m_optionFlags & kReadyTexts) == 0 || !m_services.ItemName(item, name) ||
        !m_services.ItemText(token, name, count, text))
        return;
    ShowOverheadText(m_services.IdOfEntity(source), text, colour, kReadyTexts);
}

// --- Floating texts ------------------------------------------------------------------------------

bool OverheadDisplayHandler::ShowGainText(std::uint32_t token, const FloatColour& colour, std::int64_t amount,
                                          std::uint32_t kind)
{
    std::u16string text;
    // The option is tested before the text is built, which saves the work for an unwanted one.
    // ShowOverheadText tests it again for its other callers.
    if ((m_optionFlags & kind) == 0 || !m_services.GainText(token, amount, text)) return false;
    return ShowOverheadText(m_services.LocalPlayer(), text, colour, kind);
}

bool OverheadDisplayHandler::ShowOverheadText(InstanceID id, const std::u16string& text, const FloatColour& colour,
                                              std::uint32_t kind)
{
    if ((m_optionFlags & kind) == 0) return false;
    // Only text and colour are set; duration, scale and spread keep the defaults of OverheadText.
    OverheadText shown;
    shown.text = text;
    shown.colour = colour;
    return PushOverheadText(id, shown);
}

// Height of the plate that a new text must clear. The target plate counts only while visible, the
// ordinary plate whether visible or not, and without either the text starts at height 0.
float OverheadDisplayHandler::HeightAbove(InstanceID id) const
{
    if (HasTargetPlate() && m_targetPlate.entity == id && m_targetPlate.element->IsVisible())
        return static_cast<float>(m_targetPlate.element->GetHeight());
    if (const NameplateLabel* plate = m_plates.FindValue(id); plate != nullptr && plate->element != nullptr)
        return static_cast<float>(plate->element->GetHeight());
    return 0.0f;
}

bool OverheadDisplayHandler::PushOverheadText(InstanceID id, const OverheadText& text)
{
    // The stack is made with an entity's first text. The result is false if there is no stack or
    // its queue is full.
    FloatingTextStack* stack = GetFloatingTextStack(id);
    return stack != nullptr && stack->Push(text, HeightAbove(id));
}

FloatingTextStack* OverheadDisplayHandler::GetFloatingTextStack(InstanceID id)
{
    if (id == kInvalidEntityInstanceID || !m_services.IsLive(id)) return nullptr;
    if (FloatingTextStack** found = m_stacks.FindValue(id)) return *found;
    auto* stack = new FloatingTextStack(m_services, GetHost());
    // The type flags choose between the two settings. Both are members of this handler, and the
    // stacks are destroyed in its destructor, so the pointers they keep stay valid.
    const bool second = AllOf(m_services.TypeFlags(id), kSecondSettingsTypes);
    // Until it is in the table the stack belongs to this method, so either failure must delete it.
    // Afterwards whoever removes the node deletes it.
    if (!stack->Init(id, second ? &m_secondSettings : &m_settings) || !m_stacks.Set(id, stack)) {
        delete stack;
        return nullptr;
    }
    return stack;
}

const FloatingTextStack* OverheadDisplayHandler::FindFloatingTextStack(InstanceID id) const
{
    FloatingTextStack* const* found = m_stacks.FindValue(id);
    return found != nullptr ? *found : nullptr;
}

void OverheadDisplayHandler::UpdateAllFloatingTextStacks()
{
    for (auto it = m_stacks.Begin(); it != m_stacks.End();) {
        // Update comes first because it is what notices a missing owner and sets the flag tested
        // next.
        it->value->Update();
        // A stack whose owner went away goes with it.
        if (it->value->IsOrphaned()) {
            auto* node = m_stacks.Erase(it);
            delete node->value;
            delete node;
            continue;
        }
        ++it;
    }
}

void OverheadDisplayHandler::DestroyAllFloatingTextStacks()
{
    // The table holds plain pointers, so the stacks are deleted before it is cleared.
    for (auto it = m_stacks.Begin(); it != m_stacks.End(); ++it) delete it->value;
    m_stacks.Clear();
}

// --- Chat bubbles --------------------------------------------------------------------------------

bool OverheadDisplayHandler::ShowChatBubble(InstanceID id, const std::u16string& text, float duration,
                                            std::uint32_t key)
{
    if (id == kInvalidEntityInstanceID) return false;
    // A working copy: nothing lasts until StoreChatBubble puts it into a table.
    ChatBubbleLabel label;
    label.anchorMode = 2;
    if (!AcquireChatBubble(id, key, label)) return false;
    // What other players say is shown as they wrote it, never as markup.
    AsText(label.element)->SetLiteralText(RefWString(text.c_str()));
    // A keyed bubble may come over from another entity, whose history must not carry on.
    if (label.entity != id) label.ClearHistory();
    label.SetEntity(id);
    // A reused bubble starts its time anew, so the new text gets its full duration.
    label.startTime = m_services.GameTime();
    label.duration = duration;
    label.anchorMode = m_services.Bool(id, kFixedAnchorProperty, false) ? 0 : 2;
    label.element->SetVisible(true);
    return StoreChatBubble(id, key, label);
}

bool OverheadDisplayHandler::AcquireChatBubble(InstanceID id, std::uint32_t key, ChatBubbleLabel& out)
{
    // Looks for a label in one place: with a key, in the shared map whatever entity it is on;
    // without one, among the entities' own bubbles. Only if there is none does it ask the host for
    // an element.
    if (id == kInvalidEntityInstanceID || !m_services.IsLive(id)) return false;
    if (key != 0) {
        if (const auto found = m_keyedBubbles.find(key); found != m_keyedBubbles.end()) {
            out = found->second;
            const InstanceID previous = out.entity;
            if (previous != kInvalidEntityInstanceID) {
                // Remove gives null when there is no link, and deleting null does nothing.
                delete m_bubbleKeyOf.Remove(previous);
                // The text moves on: its last entity no longer shows a bubble unless it has one
                // of its own (its flag would hide its target marker for ever).
                if (previous != id && !m_bubbles.Contains(previous))
                    m_services.SetBool(previous, kChatBubbleProperty, false);
            }
            return true;
        }
    } else if (const ChatBubbleLabel* own = m_bubbles.FindValue(id)) {
        out = *own;
        return true;
    }
    UIElement* element = QueryHost(kPlateLayout, kChatBubbleId);
    if (element == nullptr) return false;
    // Checked when the element is taken, because ShowChatBubble uses the result of AsText without
    // a test.
    if (AsText(element) == nullptr) {
        HandBack(element);
        return false;
    }
    out.AttachElement(element);
    return true;
}

bool OverheadDisplayHandler::StoreChatBubble(InstanceID id, std::uint32_t key, ChatBubbleLabel& label)
{
    if (label.element == nullptr || !m_services.IsLive(label.entity) || id == kInvalidEntityInstanceID) return false;
    const bool present = key != 0 ? m_keyedBubbles.count(key) != 0 : m_bubbles.Contains(id);
    // A reused bubble drops its anchor and history, so the new text does not start from where the
    // last one stood.
    if (present) {
        label.anchor = Vec3{};
        label.ClearHistory();
    }
    if (key != 0) {
        m_keyedBubbles[key] = label;
        // The link from entity to key lets HasChatBubble and RemoveChatBubbles find a shared
        // bubble by entity id.
        m_bubbleKeyOf.Set(id, key);
    } else if (!m_bubbles.Set(id, label)) {
        return false;
    }
    // Set only after the label has been stored, so a failed store leaves the entity unflagged.
    m_services.SetBool(id, kChatBubbleProperty, true);
    return true;
}

// Hides the bubble but keeps its element for the next text with the same key. The link must go
// before SetEntity, which wipes the id it is found by. The invalid entity then makes
// UpdateChatBubbles pass the label over.
void OverheadDisplayHandler::ReleaseKeyedBubble(ChatBubbleLabel& label)
{
    if (label.element != nullptr) label.element->SetVisible(false);
    if (label.entity != kInvalidEntityInstanceID) delete m_bubbleKeyOf.Remove(label.entity);
    label.SetEntity(kInvalidEntityInstanceID);
}

// Removes the entity's own bubble and releases a keyed one; the result speaks of the own bubble
// only.
bool OverheadDisplayHandler::RemoveChatBubbles(InstanceID id)
{
    bool found = false;
    if (auto* node = m_bubbles.Remove(id)) {
        found = true;
        m_services.SetBool(id, kChatBubbleProperty, false);
        HandBack(node->value.element);
        delete node;
    }
    // The pointer leads into the table, so the key is read before the node is removed.
    // ReleaseKeyedBubble removes the link itself; a link without a label is removed here.
    if (const std::uint32_t* key = m_bubbleKeyOf.FindValue(id)) {
        const auto keyed = m_keyedBubbles.find(*key);
        if (keyed != m_keyedBubbles.end()) ReleaseKeyedBubble(keyed->second);
        else delete m_bubbleKeyOf.Remove(id);
    }
    return found;
}

bool OverheadDisplayHandler::HasChatBubble(InstanceID id) const
{
    return m_bubbles.Contains(id) || m_bubbleKeyOf.Contains(id);
}

// A label may be found after its release; its entity is invalid then.
const ChatBubbleLabel* OverheadDisplayHandler::FindKeyedChatBubble(std::uint32_t key) const
{
    const auto found = m_keyedBubbles.find(key);
    return found != m_keyedBubbles.end() ? &found->second : nullptr;
}

void OverheadDisplayHandler::UpdateChatBubble(ChatBubbleLabel& label, bool keyed, bool& handled, bool& removed)
{
    handled = removed = false;
    if (label.element == nullptr) return;
    // Copied, because ReleaseKeyedBubble wipes the label's entity further down.
    const InstanceID id = label.entity;
    // A bubble that began at 100 with a duration of 5 lives until 105.65, which leaves room for
    // the fade-out.
    if (m_services.IsLive(id) && m_services.GameTime() <= label.startTime + label.duration + kBubbleLinger) {
        handled = true;
        // An entity's own text gives way to a keyed one it shows.
        if (!keyed && m_bubbleKeyOf.Contains(id)) label.element->SetVisible(false);
        else DrawChatBubble(label);
        return;
    }
    m_services.SetBool(id, kChatBubbleProperty, false);
    if (keyed) ReleaseKeyedBubble(label);
    else HandBack(label.element);
    // Tells the caller to erase an own bubble's node. A keyed label stays in its map.
    removed = true;
}

void OverheadDisplayHandler::UpdateChatBubbles()
{
    for (auto it = m_bubbles.Begin(); it != m_bubbles.End();) {
        bool handled = false, removed = false;
        if (it->value.element != nullptr) UpdateChatBubble(it->value, false, handled, removed);
        if (removed) {
            // The element has already gone back in UpdateChatBubble, so only the node is left to
            // free.
            delete m_bubbles.Erase(it);
            continue;
        }
        ++it;
    }
    // Keyed texts stay in their map for the next use of their key.
    for (auto& [key, label] : m_keyedBubbles) {
        bool handled = false, removed = false;
        if (label.element != nullptr && label.entity != kInvalidEntityInstanceID)
            UpdateChatBubble(label, true, handled, removed);
    }
}

void OverheadDisplayHandler::DrawChatBubble(ChatBubbleLabel& label)
{
    UIElement* element = label.element;
    const InstanceID id = label.entity;
    OverheadScene& scene = m_services.Scene();
    float distanceFactor = 0.0f, alpha = 1.0f;
    if (!m_services.IsLive(id) || !m_services.HasVisual(id) || !m_services.PhysicsFlag(id) ||
        !ViewerFade::Instance().Get(scene, id, distanceFactor, alpha)) {
        element->SetVisible(false);
        return;
    }
    OverheadProjection at;
    // Bubbles use the text scales of the settings, where plates use the nameplate scales.
    if (!ProjectOverElement(label, *element, m_settings.textScaleNear, m_settings.textScaleFar, at)) {
        element->SetVisible(false);
        return;
    }
    element->SetVisible(true);
    element->SetPosition(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
    element->SetDrawOrder(label.baseDrawOrder + static_cast<std::int32_t>(at.cameraDistance));
    // With a duration of 5, opacity is one half at 0.075 s, full from 0.15 s to 5.15 s, one half
    // again at 5.4 s and 0 from 5.65 s on. The factor 2 is 1 / kBubbleFadeOut, so the two must
    // change together.
    const double e = m_services.GameTime() - label.startTime;
    const double shownUntil = label.duration + kBubbleFadeIn;
    double f = 1.0;
    if (e > shownUntil + kBubbleFadeOut) f = 0.0;
    else if (e < kBubbleFadeIn) f = e / kBubbleFadeIn;
    else if (e > shownUntil) f = 1.0 - (e - shownUntil) * 2.0;
    element->SetFloatProperty(uiprop::kOpacity, std::clamp(static_cast<float>(f) * alpha, 0.0f, 1.0f));
}

void OverheadDisplayHandler::DestroyAllChatBubbles()
{
    for (auto it = m_bubbles.Begin(); it != m_bubbles.End(); ++it) {
        m_services.SetBool(it->key, kChatBubbleProperty, false);
        HandBack(it->value.element);
    }
    m_bubbles.Clear();
    for (auto& [key, label] : m_keyedBubbles) {
        // A released keyed label has no entity to unflag, but it still holds an element, which
        // goes back like the others.
        if (label.entity != kInvalidEntityInstanceID) m_services.SetBool(label.entity, kChatBubbleProperty, false);
        HandBack(label.element);
    }
    m_keyedBubbles.clear();
    m_bubbleKeyOf.Clear();
}
