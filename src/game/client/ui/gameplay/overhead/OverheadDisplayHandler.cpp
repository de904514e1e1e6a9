/*
 * Places name plates over entities in the world, along with a separate plate and a marker for the
 * local player's target. Arrivals and scans pass IsNameplateCandidate and then CreateNameplate,
 * which asks WantsNameplate and stores a label in m_plates; property changes refresh, add or
 * remove labels, and frame updates test sight, project and fade them. m_optionFlags decides which
 * plates exist, and ApplyOptions carries a change of it through to them. Frame updates start only
 * when OnLocalPlayerReady finds a player. Plate elements come from the host and return to it
 * through HandBack.
 */
#include "game/client/ui/gameplay/overhead/OverheadDisplayHandler.h"

#include <algorithm>
#include <cmath>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/gameplay/overhead/OverheadDisplayServices.h"
#include "game/client/ui/gameplay/overhead/OverheadPlacement.h"

namespace {

OverheadDisplayHandler* g_instance = nullptr;

constexpr std::uint32_t kUpdateCommand = 6, kUpdateFrame = 7;
constexpr std::uint32_t kPlateBuckets = 23;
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

// Needs every bit of the mask, not just one. The type masks overlap: 0x4F and 0x1F both contain
// 0xF, so creatures and players also pass the character test, while a plain 0xF passes neither of
// the narrower ones.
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
    : UIMessageHandler(host), m_services(GetOverheadDisplayServices()), m_plates(kPlateBuckets)
{
    g_instance = this;
    m_settings.Load(kSettingsKey);
    m_secondSettings.Load(kSecondSettingsKey);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateCommand, 4u}) manager->AddUpdateRequest(this, kind);
    // One element serves as the target plate for the handler's whole life. It stays hidden until
    // UpdateNameplate has a position for it.
    if (UIElement* target = QueryHost(kPlateLayout, kTargetPlateId)) {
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
    // The element is fetched while the marker object still exists, as the pointer is reached
    // through it; the element itself goes back to the host after that.
    UIElement* marker = m_marker->GetElement();
    m_marker.reset();
    HandBack(marker);
    m_services.StopWatchingAll(this);
    RemoveAllNameplates();
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateCommand, 4u, kUpdateFrame}) manager->RemoveUpdateRequest(this, kind);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    DetachAll();
    HandBack(m_targetPlate.element);
    // A handler made later may have taken over as the instance, and its pointer must survive this
    // one's end.
    if (g_instance == this) g_instance = nullptr;
}

OverheadDisplayHandler* OverheadDisplayHandler::GetInstance()
{
    return g_instance;
}

// Takes the pointer by reference and nulls it, so handing back the same variable twice notifies
// the host once.
void OverheadDisplayHandler::HandBack(UIElement*& element)
{
    if (element != nullptr) NotifyHost(element);
    element = nullptr;
}

int OverheadDisplayHandler::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    const UIElementID id = target != nullptr ? target->GetElementID() : 0;
    if ((message.type == uimsg::kToggleAction || message.type == uimsg::kClick) &&
        (id == NameplateLabel::kNameId || id == NameplateLabel::kTitleId)) {
        std::uint64_t entity = kInvalidEntityInstanceID;
        // RefreshPlate stored this id on the name and title texts; a text without one causes no
        // entity click.
        if (target->GetInstanceIDProperty(kNameInstanceProperty, entity) && entity != kInvalidEntityInstanceID)
            m_services.EntityClick(entity, message.param1);
    } else if (message.type == uimsg::kHovered && id == NameplateLabel::kNameId) {
        std::uint64_t entity = kInvalidEntityInstanceID;
        target->GetInstanceIDProperty(kNameInstanceProperty, entity);
        if (message.param1 != 0) {
            m_hovered = entity;
            // The state at hover start is remembered, so that TickHover reports only later
            // changes.
            m_hoverOutOfRange = OutOfRange(entity);
            m_services.ScriptHoverBegin(entity, m_hoverOutOfRange);
            m_hoverCountdown = kHoverTicks;
        } else {
            m_services.ScriptHoverEnd(entity);
            m_hovered = kInvalidEntityInstanceID;
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

// A range of zero or less switches the test off, and a distance of -1 counts as in range. The
// limit itself is outside: with a range of 20, a distance of 19.9 is in range and 20 is not.
bool OverheadDisplayHandler::OutOfRange(InstanceID id)
{
    const float range = m_services.HoverRange();
    if (range <= 0.0f || id == kInvalidEntityInstanceID) return false;
    const float distance = m_services.DistanceToPlayer(id);
    return distance != -1.0f && !(distance < range);
}

// Looks at the range on every tenth frame update of a hover: the countdown starts at 10 and the
// tenth call brings it to 0. The script hears of it only when the answer differs from the last
// one, and not while the pointer is over something other than a name.
void OverheadDisplayHandler::TickHover()
{
    if (m_hovered == kInvalidEntityInstanceID || --m_hoverCountdown > 0) return;
    m_hoverCountdown = kHoverTicks;
    UIElement* hovered = m_services.HoveredElement();
    if (hovered == nullptr || hovered->GetElementID() != NameplateLabel::kNameId) return;
    const bool outOfRange = OutOfRange(m_hovered);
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
    const std::uint32_t toggled = m_optionFlags ^ kNameplatesOn;
    // The new flags are applied only if the request is accepted. Should a property change for them
    // follow, ReadOptions finds them equal to m_optionFlags and does not apply them twice.
    if (!m_services.RequestPlayerOptions(toggled)) return;
    ApplyOptions(toggled);
    m_services.SendOptionsToggled();
}

void OverheadDisplayHandler::Update()
{
    UpdateNameplates();
    // Follows the plates, so the marker is given the target plate as placed in this same frame.
    m_marker->Update(HasTargetPlate() ? m_targetPlate.element : nullptr);
}

void OverheadDisplayHandler::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The id arrives in two halves: low 5 and high 1 make 0x100000005. The cast has to precede the
    // shift, because shifting a 32-bit value by 32 is undefined.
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

// Runs from the constructor too when a player is already there. Without a player it does nothing,
// and no frame updates are requested.
void OverheadDisplayHandler::OnLocalPlayerReady()
{
    const InstanceID player = m_services.LocalPlayer();
    if (player == kInvalidEntityInstanceID) return;
    if (Entity* source = m_services.NoticeEntity(player)) {
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000B8, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000113, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000099, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    }
    m_selectedTarget = m_services.TargetOf(player);
    m_marker->OnLocalPlayerAppeared();
    m_marker->OnTargetChanged(m_selectedTarget);
    m_showAll = m_services.LocalAccountCheck();
    float indoor = 1.0f, outdoor = 1.0f;
    m_services.ScriptViewerRanges(indoor, outdoor);
    // The script gives whole ranges and the fade takes half of each; values the script leaves
    // alone stay at 1 and give a radius of 0.5.
    ViewerFade::Instance().SetRadii(indoor / 2.0f, outdoor / 2.0f);
    std::vector<PropertyID> own{0x100054BD, 0x10000D33, 0x10000AD6, kShowAllProperty, kOptionsProperty};
    if (InstanceIDHasFlag3(player)) own.push_back(kRelationProperty);
    m_services.WatchProperties(this, player, own);
    // Frame updates begin with a player to place plates around.
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateFrame);
    // Comes last because applying the options scans the entities, and WantsNameplate judges them
    // by the m_showAll set above.
    ReadOptions();
}

void OverheadDisplayHandler::OnEntityArrived(InstanceID id)
{
    if (m_services.IsLive(id) && IsNameplateCandidate(id)) WatchEntity(id);
}

// Watches the entity even if CreateNameplate made no plate, since a later property change can call
// for one. The list has to cover what OnPropertyChanged handles: a property missing here would not
// refresh the plate.
void OverheadDisplayHandler::WatchEntity(InstanceID id)
{
    CreateNameplate(id);
    if (Entity* source = m_services.NoticeEntity(id)) {
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000099, this);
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
    // The local player's watches stay, as they also carry the options and relation properties
    // registered in OnLocalPlayerReady.
    if (id != m_services.LocalPlayer()) {
        m_services.StopWatching(this, id);
        if (Entity* source = m_services.NoticeEntity(id)) StopListening(source);
    }
    RemoveOverheadDisplays(id);
}

void OverheadDisplayHandler::RemoveOverheadDisplays(InstanceID id)
{
    RemoveNameplate(id);
    // m_selectedTarget is left alone, so UpdateNameplates can give the plate its entity again
    // while the target is live and still a candidate.
    if (m_targetPlate.entity == id) {
        m_targetPlate.SetEntity(kInvalidEntityInstanceID);
        if (m_targetPlate.element != nullptr) m_targetPlate.element->SetVisible(false);
    }
}

void OverheadDisplayHandler::OnPropertyChanged(InstanceID id, PropertyID property)
{
    switch (property) {
    case kVisibleProperty:
    case kHiddenProperty:
        // CreateNameplate checks the options itself and keeps an existing plate, so it can be
        // called here without further tests.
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
        // m_showAll overrides BasicVisibility for all entities, so a real change needs every plate
        // judged anew; an unchanged answer spares that work.
        if (showAll != m_showAll) {
            m_showAll = showAll;
            RebuildNameplates();
        }
        break;
    }
    case kTargetPropertyA:
    case kTargetPropertyB:
    case kTargetPropertyC:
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
        // A change on the local player's side can alter how everyone relates to them, while a
        // change on another entity touches only its own plates.
        if (id == m_services.LocalPlayer()) RefreshAllRelationStates(id);
        else RefreshRelationState(id);
        break;
    case 0x100054BD:
        RefreshAllRelationStates(id);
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
}

void OverheadDisplayHandler::ReadOptions()
{
    std::uint32_t flags = 0;
    // Options that cannot be read count as 0, which turns the plates off.
    if (!m_services.PlayerOptions(flags)) flags = 0;
    if (flags != m_optionFlags) ApplyOptions(flags);
}

// Acts on the bits that differ: old 0101 and new 0110 give changed 0011. m_optionFlags is replaced
// before the calls below, because they read the new flags from it.
void OverheadDisplayHandler::ApplyOptions(std::uint32_t flags)
{
    const std::uint32_t old = m_optionFlags;
    m_optionFlags = flags;
    const std::uint32_t changed = old ^ flags;
    if ((changed & kShowTargetVitals) != 0) {
        m_targetPlate.showVitals = (flags & kShowTargetVitals) != 0;
        if (HasTargetPlate()) RefreshPlate(m_targetPlate, m_targetPlate.entity);
    }
    // Only the step from on to off removes everything. In the other cases the scan lets
    // CreateNameplate add or drop plates under the new flags; with plates off both before and
    // after, it makes none.
    if ((old & kNameplatesOn) != 0 && (flags & kNameplatesOn) == 0) RemoveAllNameplates();
    else ScanEntities();
    if ((changed & kNameplatesOn) != 0 || ((flags & kNameplatesOn) == 0 && (changed & kTargetPlateOn) != 0))
        OnTargetChanged();
}

// Passes an entity that is usable or has a valid data id, is its own root and names no entity in
// kInsideProperty. The player's options play no part here; WantsNameplate applies those.
bool OverheadDisplayHandler::IsNameplateCandidate(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return false;
    if (!m_services.IsUsable(id) && !m_services.HasValidDataId(id, kDataIdProperty)) return false;
    if (!m_services.IsOwnRoot(id)) return false;
    return m_services.Instance(id, kInsideProperty) == kInvalidEntityInstanceID;
}

// The defaults make an entity that has none of the three properties count as visible, which leaves
// the answer to the script.
bool OverheadDisplayHandler::BasicVisibility(InstanceID id)
{
    return m_services.Bool(id, kVisibleProperty, true) && !m_services.Bool(id, kHiddenProperty, false) &&
           m_services.ScriptShowsOverhead(id) && !m_services.Bool(id, kHidesPlateProperty, false);
}

bool OverheadDisplayHandler::WantsNameplate(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return false;
    // m_showAll lifts only this visibility test; the option flags below still apply.
    if (!BasicVisibility(id) && !m_showAll) return false;
    const std::uint32_t type = m_services.TypeFlags(id);
    const InstanceID player = m_services.LocalPlayer();
    if (AllOf(type, kCreatureType)) {
        const InstanceID related = m_services.ScriptRelatedEntity(id);
        // A creature with a related entity is decided by the two pet flags alone and never reaches
        // the NPC flag.
        if (related != kInvalidEntityInstanceID) {
            const bool own = related == player && m_services.IsLive(related);
            return (m_optionFlags & (own ? kOwnPetPlates : kOtherPetPlates)) != 0;
        }
        // With NPC plates off a creature goes on to the tests below: its type 0x4F contains 0xF,
        // so kind 4 is refused and other kinds depend on kItemPlates.
        if ((m_optionFlags & kNpcPlates) != 0) return true;
    }
    if (AllOf(type, kCharacterType)) {
        if (AllOf(type, kPlayerType)) {
            if (id == player) return (m_optionFlags & kOwnPlate) != 0;
            if ((m_optionFlags & kPlayerPlates) != 0) return true;
            // Reached only when plates for all players are off, so fellows can be shown on their
            // own.
            if ((m_optionFlags & kFellowPlates) != 0) return m_services.ScriptIsFellow(player, id);
            return false;
        }
        if (m_services.Enum(id, kKindProperty, 0) == kKindShowsVitals) return false;
    }
    return (m_optionFlags & kItemPlates) != 0;
}

// True means that the plate now agrees with the options, not that one exists: an unwanted plate is
// removed and also gives true. False means that plates are off, the id is invalid or the plate
// could not be built.
bool OverheadDisplayHandler::CreateNameplate(InstanceID id)
{
    if ((m_optionFlags & kNameplatesOn) == 0 || id == kInvalidEntityInstanceID) return false;
    if (!WantsNameplate(id)) {
        RemoveNameplate(id);
        return true;
    }
    // An existing plate is kept as it is; RefreshNameplate is the way to update its content.
    if (m_plates.Contains(id)) return true;
    UIElement* root = QueryHost(kPlateLayout, kPlateRootId);
    if (root == nullptr) return false;
    NameplateLabel label;
    if (label.AttachElements(root) && RefreshPlate(label, id)) {
        root->SetVisible(true);
        if (m_plates.Set(id, label)) return true;
    }
    // Reached when attaching, filling or storing failed; without this the host's element would
    // stay behind with no label to own it.
    HandBack(root);
    return false;
}

// Fills a label with the entity's current name, title, relation state and vitals. It serves both
// the plates in m_plates and the target plate, and returns false before changing anything if the
// id is invalid or a text element is missing.
bool OverheadDisplayHandler::RefreshPlate(NameplateLabel& label, InstanceID id)
{
    UIElement_Text* name = AsText(label.nameText);
    UIElement_Text* title = AsText(label.titleText);
    if (id == kInvalidEntityInstanceID || name == nullptr || title == nullptr) return false;
    // A refresh for the same entity keeps the history, so a mere name change does not restart its
    // sight and fade times.
    if (label.entity != id) label.ClearHistory();
    label.SetEntity(id);
    std::u16string nameText, titleText;
    bool flag = false;
    m_services.ScriptNameAndTitle(id, nameText, titleText, flag);
    // Names and titles come from other players: shown as literal text, never as markup.
    if (m_services.Bool(id, kMarkedNameProperty, false)) {
        name->SetLiteralText(RefWString(m_services.NamePrefix().c_str()));
        name->AppendLiteralText(RefWString(nameText.c_str()));
    } else {
        name->SetLiteralText(RefWString(nameText.c_str()));
    }
    if (titleText.empty()) {
        title->ResetContent();
        // Shrinks the empty title so that it does not keep the space of an earlier one.
        title->SetSize(1, 1);
    } else {
        title->SetLiteralText(RefWString(titleText.c_str()));
    }
    label.SetVisualState(m_services.RelationState(id));
    // The local player's own plate and entities with a valid data id are given no mouse input
    // here. For the others the stored id is what HandleMessage reads back on clicks and hovers.
    if (id != m_services.LocalPlayer() && !m_services.HasValidDataId(id, kDataIdProperty)) {
        name->SetInstanceIDProperty(kNameInstanceProperty, id);
        name->SetMouseEnabled(true);
        if (!titleText.empty()) {
            title->SetInstanceIDProperty(kNameInstanceProperty, id);
            title->SetMouseEnabled(true);
        }
    }
    if (label.vitals != nullptr) {
        // Both conditions must hold: a player or an entity of kind 4, and a label whose showVitals
        // is on. ApplyOptions sets that switch for the target plate.
        const bool shows = (IsPlayerId(id) || m_services.Enum(id, kKindProperty, 0) == kKindShowsVitals) &&
                           label.showVitals;
        label.vitals->SetVisible(shows);
        if (shows) label.BindVitals(id);
    }
    label.anchorMode = m_services.Bool(id, kFixedAnchorProperty, false) ? 0 : 2;
    // Comes after the texts, the title size and the vitals' visibility are set, so the layout
    // works from this refresh's values.
    label.Layout();
    return true;
}

bool OverheadDisplayHandler::RemoveNameplate(InstanceID id)
{
    NameplateLabel label;
    // The removed node now belongs to this method, so the label is copied out before the node is
    // deleted.
    auto* node = m_plates.Remove(id);
    const bool found = node != nullptr;
    if (found) {
        label = node->value;
        delete node;
        HandBack(label.element);
    }
    // Applies even if no plate was stored for the id. The next UpdateNameplates sets the entity
    // again if the target is still live and a candidate.
    if (id == m_selectedTarget) m_targetPlate.SetEntity(kInvalidEntityInstanceID);
    return found;
}

void OverheadDisplayHandler::RemoveAllNameplates()
{
    // The elements go back first, because clearing the table drops the last pointers to them.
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
    // The target plate is not part of m_plates, so the rebuild does not reach it.
    if (HasTargetPlate()) m_targetPlate.SetVisualState(m_services.RelationState(m_targetPlate.entity));
}

bool OverheadDisplayHandler::HasTargetPlate() const
{
    return m_targetPlate.element != nullptr && m_targetPlate.entity != kInvalidEntityInstanceID;
}

void OverheadDisplayHandler::OnTargetChanged()
{
    const std::vector<PropertyID> targetProperties{kTargetPropertyA, kTargetPropertyB, kTargetPropertyC};
    // Uses the old entity's id, so it has to run before SetEntity replaces it; otherwise the old
    // target would stay watched.
    if (m_targetPlate.entity != kInvalidEntityInstanceID)
        m_services.StopWatchingProperties(this, m_targetPlate.entity, targetProperties);
    const InstanceID player = m_services.LocalPlayer();
    m_selectedTarget = m_services.TargetOf(player);
    // The marker follows any target, with or without a plate.
    m_marker->OnTargetChanged(m_selectedTarget);
    const bool found = m_selectedTarget != kInvalidEntityInstanceID && m_services.IsLive(m_selectedTarget);
    // From here on an invalid m_selectedTarget means that there is no target fit for a plate,
    // although the marker was given the real one.
    if (!found || !IsNameplateCandidate(m_selectedTarget)) m_selectedTarget = kInvalidEntityInstanceID;
    if (m_selectedTarget != kInvalidEntityInstanceID) {
        m_targetPlate.SetEntity(m_selectedTarget);
        // SetEntity has already stored the new id, so RefreshPlate sees no change of entity and
        // would not clear the old target's history itself.
        m_targetPlate.ClearHistory();
        RefreshPlate(m_targetPlate, m_selectedTarget);
        UpdateTargetVitals(m_selectedTarget);
    } else {
        m_targetPlate.SetEntity(kInvalidEntityInstanceID);
        UpdateTargetVitals(kInvalidEntityInstanceID);
    }
    // Hidden until the next frame update places it, so the new name does not appear at the old
    // target's position.
    if (m_targetPlate.element != nullptr) m_targetPlate.element->SetVisible(false);
    if (m_selectedTarget != kInvalidEntityInstanceID)
        m_services.WatchProperties(this, m_selectedTarget, targetProperties);
}

void OverheadDisplayHandler::UpdateTargetVitals(InstanceID id)
{
    bool flagged = false;
    const std::uint32_t state = id != kInvalidEntityInstanceID ? m_services.VitalsState(id, flagged) : 0;
    m_targetPlate.UpdateVitals(id, state, flagged);
}

void OverheadDisplayHandler::RefreshNameplate(InstanceID id)
{
    if ((m_optionFlags & kNameplatesOn) == 0) return;
    // The target can have an ordinary plate as well as the target plate, so both are refreshed.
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
    // Relation states are measured against the local player, so a call for another entity has
    // nothing to refresh here.
    if (id == kInvalidEntityInstanceID || id != m_services.LocalPlayer()) return;
    for (auto it = m_plates.Begin(); it != m_plates.End(); ++it)
        it->value.SetVisualState(m_services.RelationState(it->key));
    if (HasTargetPlate()) m_targetPlate.SetVisualState(m_services.RelationState(m_targetPlate.entity));
}

void OverheadDisplayHandler::RefreshDisplayName(InstanceID id)
{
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
    // Set before the loop, because UpdateNameplate asks ViewerFade for each plate's alpha.
    ViewerFade::Instance().SetViewerPosition(m_services.ViewerSpot(player));
    const double now = m_services.FrameTime();
    OverheadScene& scene = m_services.Scene();
    for (auto it = m_plates.Begin(); it != m_plates.End();) {
        if (it->key == kInvalidEntityInstanceID || !m_services.IsLive(it->key)) {
            // Erase moves the iterator on and leaves the node to the caller, so the loop continues
            // without another increment.
            auto* node = m_plates.Erase(it);
            HandBack(node->value.element);
            delete node;
            continue;
        }
        NameplateLabel& label = it->value;
        // Sight is tested when asked for, the first time, or once the interval has passed: with an
        // interval of 0.5 and a test at 10.0, the next comes at 10.5. In between, the last result
        // stands.
        if (label.element != nullptr &&
            (label.sightCheckPending || label.lastSightTest == 0.0 ||
             now - label.lastSightTest >= m_settings.sightCheckInterval)) {
            label.visible = TestLineOfSight(scene, it->key, player, now, label.lastSeen, true, m_settings);
            label.lastSightTest = now;
            // Must hide at once, as UpdateNameplate is skipped for a label out of sight and would
            // not do it.
            if (!label.visible) label.element->SetVisible(false);
            label.sightCheckPending = false;
        }
        if (label.visible) UpdateNameplate(label, false);
        ++it;
    }
    if ((m_optionFlags & (kTargetPlateOn | kNameplatesOn)) == 0) return;
    // Gives the plate its entity back after RemoveNameplate or RemoveOverheadDisplays cleared it.
    if ((m_targetPlate.element == nullptr || m_targetPlate.entity == kInvalidEntityInstanceID) &&
        m_selectedTarget != kInvalidEntityInstanceID && m_services.IsLive(m_selectedTarget) &&
        IsNameplateCandidate(m_selectedTarget))
        m_targetPlate.SetEntity(m_selectedTarget);
    // The target plate is updated without the sight test that the other plates go through.
    if (HasTargetPlate()) UpdateNameplate(m_targetPlate, true);
}

// Places one plate for this frame or hides it. Every condition that fails hides the element and
// returns, so a plate left visible has passed them all and has a fresh position.
void OverheadDisplayHandler::UpdateNameplate(NameplateLabel& label, bool isTargetPlate)
{
    UIElement* element = label.element;
    if (element == nullptr) return;
    const InstanceID id = label.entity;
    const auto hide = [element] { element->SetVisible(false); };
    if (!m_services.IsLive(id)) return hide();
    // The target plate stands in for this one, which avoids two names over the same entity.
    if (!isTargetPlate && id == m_selectedTarget) return hide();
    const bool shows = !m_services.Bool(id, kHidesPlateProperty, false) &&
                       (IsPlayerId(id) || m_services.ShowsOverheadByType(id) ||
                        m_services.Enum(id, kKindProperty, 0) == kKindShowsVitals);
    if (!shows) return hide();
    OverheadScene& scene = m_services.Scene();
    float distanceFactor = 0.0f, alpha = 1.0f;
    const std::uint32_t state = m_services.Bits(id, kStateBitsProperty);
    if (!m_services.IsOwnRoot(id) || !m_services.HasVisual(id) || !m_services.PhysicsFlag(id) ||
        !ViewerFade::Instance().Get(scene, id, distanceFactor, alpha) || state == kHiddenStateBits ||
        state == kGoneStateBits)
        return hide();
    InstanceID anchor = m_services.Instance(id, kAnchorEntityProperty);
    // A missing or dead anchor falls back to the entity itself, so the plate still has something
    // to stand over.
    if (anchor == kInvalidEntityInstanceID || !m_services.IsLive(anchor)) anchor = id;
    OverheadLabelSize size;
    size.width = static_cast<float>(element->GetWidth());
    size.height = static_cast<float>(element->GetHeight());
    size.nearScale = m_settings.nameplateScaleNear;
    size.farScale = m_settings.nameplateScaleFar;
    OverheadProjection at;
    if (!ProjectOverheadLabel(scene, label, anchor, label.anchorMode, true, size, m_settings, at)) return hide();
    element->SetVisible(true);
    element->SetPosition(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
    // The distance is cut to a whole number: a base of 100 and a distance of 12.7 give 112.
    element->SetDrawOrder(label.baseDrawOrder + static_cast<std::int32_t>(at.cameraDistance));
    const double now = m_services.FrameTime();
    // A value near zero means that no sighting is recorded, so there is no time to fade from.
    if (label.lastSeen > 0.0002) {
        // The fade fills the last part of the hold time. Seen last at 100 with a hold of 5 and a
        // fade of 2, it starts at 103, halves alpha at 104 and reaches 0 at 105. The test for a
        // positive fade time also prevents a division by zero.
        const double start = label.lastSeen + m_settings.holdTime - m_settings.fadeOutTime;
        if (now > start && m_settings.fadeOutTime > 0.0f)
            alpha *= static_cast<float>(1.0 - (now - start) / m_settings.fadeOutTime);
    }
    // Past the end of the fade the factor turns negative, and the clamp brings it back to 0. The
    // upper limit must not be below 0, which std::clamp requires.
    element->SetFloatProperty(uiprop::kOpacity, std::clamp(alpha, 0.0f, m_services.MaxOverheadOpacity()));
}

// Counts elements visible now, so plates that exist but are hidden are left out, and so is the
// target plate.
std::uint32_t OverheadDisplayHandler::GetShownPlateCount() const
{
    std::uint32_t shown = 0;
    for (auto it = m_plates.Begin(); it != m_plates.End(); ++it)
        if (it->value.element != nullptr && it->value.element->IsVisible()) ++shown;
    return shown;
}
