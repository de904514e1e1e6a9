/*
 * Lets a UI element ask the installed scripts about a target and show the answer, at once or when
 * a late notice brings it. ApplyQueryProperty binds the target and asks once the inputs are
 * present, RunQueryOn builds and sends the request, and OnReplyNotice accepts the late answer.
 * While an element waits, m_loadCounted marks the one pending load it holds at the tooltip
 * manager; that load must be given back exactly once, also when the element moves or is destroyed,
 * or the tooltip stays hidden. A registry of display operations and an entity meter build on this.
 */
#include "game/client/ui/GameUIQueryElement.h"

#include <algorithm>
#include <unordered_map>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

GameUIQueryScripts* g_queryScripts = nullptr;

std::unordered_map<std::uint32_t, QueryDisplayOperation>& QueryDisplays()
{
    // Made on the first call, so a registration that runs during static initialisation already
    // finds a usable map, whatever the order of the source files.
    static std::unordered_map<std::uint32_t, QueryDisplayOperation> displays;
    return displays;
}

void AppendGroup(const PropertyCollection& from, Buffer<PropertyValue>& inputs)
{
    from.FindAll(kQueryInputGroup, inputs, false);
}

} // namespace

bool QueryTarget::BindInstance(std::uint64_t instance)
{
    // Refused while a data id is bound, so a caller that switches from one kind to the other has
    // to reset the target first. The id is split into halves: 0x0000000200000005 gives low 5 and
    // high 2.
    if (dataId != 0) return false;
    instanceLow = static_cast<std::uint32_t>(instance);
    instanceHigh = static_cast<std::uint32_t>(instance >> 32);
    return true;
}

bool QueryTarget::BindDataID(std::uint32_t id)
{
    // An instance of 0 counts as unbound, so a data id can still be bound after BindInstance(0).
    if (instanceLow != 0 || instanceHigh != 0) return false;
    dataId = id;
    return true;
}

bool QueryTarget::Set(std::uint64_t instance, std::uint32_t id)
{
    // Writes both parts in one step. The two Bind calls cannot build such a pair, because each
    // refuses while the other's part is non-zero.
    instanceLow = static_cast<std::uint32_t>(instance);
    instanceHigh = static_cast<std::uint32_t>(instance >> 32);
    dataId = id;
    return true;
}

void RegisterQueryDisplay(std::uint32_t classId, QueryDisplayOperation operation)
{
    // A null operation takes the class out of the map, so the map holds no null entries and
    // CountQueryDisplays counts real operations only.
    if (operation == nullptr)
        QueryDisplays().erase(classId);
    else
        QueryDisplays()[classId] = operation;
}

QueryDisplayOperation FindQueryDisplay(std::uint32_t classId)
{
    const auto& displays = QueryDisplays();
    const auto found = displays.find(classId);
    return found == displays.end() ? nullptr : found->second;
}

std::uint32_t CountQueryDisplays()
{
    return static_cast<std::uint32_t>(QueryDisplays().size());
}

void ShowRegisteredDisplay(UIElement& element, PropertyID resultId, const PropertyValue& result)
{
    // A class without a registered operation shows nothing, and the result is dropped silently.
    if (QueryDisplayOperation show = FindQueryDisplay(element.GetClassNumber())) show(element, resultId, result);
}

void GameUIQueryState::AddInput(PropertyID id)
{
    // Each id is kept once, however often it is added.
    if (std::find(m_inputs.begin(), m_inputs.end(), id) == m_inputs.end()) m_inputs.push_back(id);
}

void SetGameUIQueryScripts(GameUIQueryScripts* scripts)
{
    // The pointer is stored without taking ownership, so the scripts must outlive their use here
    // or be replaced with null first.
    g_queryScripts = scripts;
}

GameUIQueryScripts* GetGameUIQueryScripts()
{
    return g_queryScripts;
}

std::uint32_t AskGameUIQueryScripts(const QueryTarget& target, PropertyID kind, const PropertyCollection& request,
                                    PropertyValue& reply, std::uint32_t& requestId)
{
    // Without scripts the question counts as answered and `reply` stays as the caller made it. The
    // element then gets an empty result at once and does not wait for a notice that cannot come.
    if (g_queryScripts == nullptr) return kQueryStatusAnswered;
    return g_queryScripts->Query(target, kind, request, reply, requestId);
}

void PlaceCurrentTooltip(UIElement* tooltip)
{
    GameTooltipManager* manager = GameTooltipManager::Instance();
    // A null tooltip is accepted; GiveBackLoad relies on this, as it calls here before its own
    // null check.
    if (GetUIElementManager() == nullptr || manager == nullptr || tooltip == nullptr) return;
    if (manager->IsCurrentTooltip(tooltip)) manager->PlaceTooltip(tooltip);
}

bool GameUIQueryState::AreInputsPresentOn(const UIElement& self) const
{
    // With no inputs declared this is true, so such an element asks as soon as its target is
    // bound.
    for (PropertyID id : m_inputs)
        if (self.FindPropertyValue(id) == nullptr) return false;
    return true;
}

bool GameUIQueryState::ApplyQueryProperty(UIElement& self, const PropertyValue& value)
{
    // The four binding ids return false whether or not they bound anything; any other id returns
    // true, even when it set off a new question.
    const PropertyID id = value.GetPropertyID();
    switch (id) {
    case kQueryBindDataID:
    case kQueryBindInstance: {
        // A value of another type binds nothing; the target stays as it was.
        if (id == kQueryBindDataID && value.GetType() != PropertyType::UInt32) return false;
        std::uint64_t instance = 0;
        if (id == kQueryBindInstance && !value.GetInstanceID(instance)) return false;
        // The value has been checked by now, so a bad one never clears a good target. The reset is
        // needed because BindDataID and BindInstance refuse while the other kind is still held.
        m_target.Reset();
        if (id == kQueryBindDataID)
            m_target.BindDataID(value.GetWord32());
        else
            m_target.BindInstance(instance);
        if (AreInputsPresentOn(self)) RunQueryVirtual();
        return false;
    }
    case kQueryPairDataID:
    case kQueryPairInstance: {
        // The two halves arrive as separate properties, in either order. The half that is not in
        // `value` is read from the element.
        std::uint64_t instance = 0;
        std::uint32_t dataId = 0;
        if (id == kQueryPairDataID) {
            if (value.GetType() != PropertyType::UInt32) return false;
            dataId = value.GetWord32();
            self.GetInstanceIDProperty(kQueryPairInstance, instance);
        } else {
            if (!value.GetInstanceID(instance)) return false;
            DataID held;
            if (self.GetDataIDProperty(kQueryPairDataID, held)) dataId = held.did;
        }
        // Nothing is bound until both halves are known. If the data id comes first and the element
        // has no instance yet, `instance` is 0 and the call ends here; when the instance arrives
        // later, the data id is found on the element and the pair is set.
        if (dataId == 0 || instance == 0) return false;
        m_target.Reset();
        m_target.Set(instance, dataId);
        if (AreInputsPresentOn(self)) RunQueryVirtual();
        return false;
    }
    default:
        // A changed input repeats the question, but only for a bound target, a declared input and
        // a complete set of inputs. Other properties cost no query.
        if (m_target.IsBound() && std::find(m_inputs.begin(), m_inputs.end(), id) != m_inputs.end() &&
            AreInputsPresentOn(self)) RunQueryVirtual();
        return true;
    }
}

void GameUIQueryState::RunQueryOn(UIElement& self)
{
    PropertyCollection request;
    Buffer<PropertyValue> inputs;
    // The order of these calls sets the priority, because the first value found for an id is the
    // one sent.
    AppendGroup(self.GetDesc().properties, inputs);
    if (const StateDesc* state = self.GetCurrentStateDesc()) AppendGroup(state->properties, inputs);
    AppendGroup(self.GetOwnProperties(), inputs);
    PropertyValue list;
    std::uint32_t count = 0;
    // Items of the list property are added last, so an item is used only when none of the three
    // groups above holds its id.
    if (self.GetProperty(kQueryInputList, list) && list.GetType() == PropertyType::Array && list.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue item;
            if (list.GetArrayElement(i, item)) inputs.PushBack(item);
        }
    }
    // The first value of an id stays: the element description wins over the state and own values.
    for (const PropertyValue& input : inputs)
        if (!request.Contains(input.GetPropertyID())) request.Insert(input.GetPropertyID(), input);

    PropertyValue reply;
    std::uint32_t serial = 0;
    const std::uint32_t status = AskGameUIQueryScripts(m_target, m_resultProperty, request, reply, serial);
    GameTooltipManager* tooltips = GameTooltipManager::Instance();
    if (status == kQueryStatusAnswered) {
        // A wait this answer ends gives its load back: the late answer it counted on asked about
        // an earlier target and will never match, so the tooltip would stay hidden for good.
        const bool counted = m_loadCounted;
        // The flags are cleared before the result is delivered. Should the delivery lead to
        // another question, that one counts its own load, and the load taken over in `counted` is
        // still given back once.
        m_loadCounted = false;
        m_waiting = false;
        DeliverResult(reply);
        if (counted && tooltips != nullptr) GiveBackLoad(*tooltips, &self);
        return;
    }
    if (status != kQueryStatusLater) return;
    self.SetState(kQueryWaitingState);
    // Overwriting the serial drops the earlier question: after requests 7 and 8, a late reply to 7
    // no longer matches and only the reply to 8 is delivered.
    m_pendingSerial = serial;
    m_waiting = true;
    // An element asks as it is built, before it stands in its tree: a load counted on no root is
    // not counted, or its answer would take the load of another element still waiting. One load
    // stands for one waiting element however often it asks again: only the last question's answer
    // matches, and it gives back one load, so a second count would keep its tooltip hidden.
    if (tooltips != nullptr && !m_loadCounted && tooltips->FindLoadRoot(&self) != nullptr) {
        tooltips->AddPendingLoad(&self);
        m_loadCounted = true;
    }
    // Logged once per element, so an element that asks again and again does not fill the log.
    if (!m_waitLogged) {
        m_waitLogged = true;
        UIElement* root = tooltips != nullptr ? tooltips->FindLoadRoot(&self) : nullptr;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "GameUIElement 0x%08X: waits for the scripts' late answer, id 0x%08X (request 0x%08X), %s\n",
                         self.GetClassNumber(), self.GetElementID(), serial,
                         root == nullptr ? "outside any load root"
                                         : (tooltips->HasPendingLoads(&self) ? "its load root counts it pending"
                                                                             : "its load root counts nothing pending"));
    }
}

void GameUIQueryState::OnReplyNotice(UIElement& self, const QueryTarget* target, const PropertyValue* value,
                                     std::uint32_t serial)
{
    if (target == nullptr || value == nullptr) return;
    // The reply must match the last request, the present target and the result property. The
    // target is compared too because it may have been bound anew since the question went out.
    if (serial != m_pendingSerial || !(*target == m_target) || value->GetPropertyID() != m_resultProperty) return;
    m_waiting = false;
    if (!m_lateAnswerLogged) {
        m_lateAnswerLogged = true;
        LogPrintfChannel(
            kLogLevelInfo, kLogChannelDefault,
            "GameUIElement 0x%08X: the scripts' late answer came for its element, id 0x%08X (request 0x%08X)\n",
            self.GetClassNumber(), self.GetElementID(), serial);
    }
    const bool counted = m_loadCounted;
    // Cleared before delivery, as in RunQueryOn. A second copy of the same notice would find the
    // flag false and give back no further load.
    m_loadCounted = false;
    DeliverResult(*value);
    GameTooltipManager* tooltips = GameTooltipManager::Instance();
    if (tooltips == nullptr || !counted) return;
    GiveBackLoad(*tooltips, &self);
    // Whether the load root is complete decides whether its tooltip shows: say where it stands.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameUIElement 0x%08X: id 0x%08X gave back its pending load, %s\n", self.GetClassNumber(),
                     self.GetElementID(),
                     tooltips->HasPendingLoads(&self) ? "its load root still counts loads pending"
                                                      : "its load root counts nothing pending");
}

void GameUIQueryState::GiveBackLoad(GameTooltipManager& tooltips, UIElement* at)
{
    // Only the step from some loads to none finishes the tooltip. With two loads pending, the
    // first call leaves one and returns below; the second leaves none and goes on to the layout. A
    // root that had nothing pending is not laid out again.
    const bool hadPending = tooltips.HasPendingLoads(at);
    tooltips.RemovePendingLoad(at);
    if (!hadPending || tooltips.HasPendingLoads(at)) return;
    UIElement* tooltip = tooltips.FindTooltip(at);
    tooltips.LayoutTooltip(tooltips.FindLoadRoot(at));
    PlaceCurrentTooltip(tooltip);
    if (tooltip == nullptr) return;
    // A child below the tooltip may still be loading under a count of its own; until it is done
    // the tooltip gets no frame and is not made visible here.
    if (!tooltips.IsAnyChildLoading(tooltip)) {
        tooltips.WrapInFrame(tooltip);
        tooltip->SetVisible(true);
    }
    // The message does not depend on the branch above: a tooltip that asks for it gets it even
    // while a child is still loading.
    bool sends = false;
    if (tooltip->GetBoolProperty(kTooltipSendsMessage, sends) && sends)
        tooltip->SendMessage(kTooltipLoadedMessage, 0, 0);
}

UIElement* GameUIQueryState::CountedLoadRoot(UIElement& self) const
{
    // Call this before the element moves and pass the result to LeftLoadRoot afterwards; once
    // moved, the element no longer leads to its old root. Null means there is nothing to settle:
    // no load counted, no manager, or the element is the root itself.
    GameTooltipManager* tooltips = GameTooltipManager::Instance();
    if (!m_loadCounted || tooltips == nullptr) return nullptr;
    UIElement* root = tooltips->FindLoadRoot(&self);
    return root != &self ? root : nullptr;
}

void GameUIQueryState::LeftLoadRoot(UIElement& self, UIElement* root)
{
    GameTooltipManager* tooltips = GameTooltipManager::Instance();
    // A move within the same root keeps the load, since the root still waits for this element.
    if (root == nullptr || tooltips == nullptr || tooltips->FindLoadRoot(&self) == root) return;
    m_loadCounted = false;
    // Given back at the old root, because that is where the load was counted.
    GiveBackLoad(*tooltips, root);
}

void GameUIQueryState::GiveBackLoadOnDestroy(UIElement& self)
{
    // The root must be fetched before the flag is cleared, as CountedLoadRoot returns null once
    // m_loadCounted is false.
    UIElement* root = CountedLoadRoot(self);
    m_loadCounted = false;
    if (root == nullptr) return;
    bool belowRootGoing = false;
    for (const UIElement* e = self.GetParent(); e != nullptr; e = e->GetParent()) {
        if (!e->IsBeingDestroyed()) continue;
        // A root in its own teardown, or under an ancestor in its teardown, goes with its count.
        if (e == root || root->IsDescendantOf(e)) return;
        // Reached only for an ancestor between the element and the root, since the root itself and
        // anything above it returned just before.
        belowRootGoing = true;
    }
    // The manager needs no null check here: CountedLoadRoot returns a root only when the manager
    // exists.
    GameTooltipManager& tooltips = *GameTooltipManager::Instance();
    // A part of the tooltip tears itself down around this element: the count is given back, but
    // the tooltip is not laid out over a part that is half gone.
    if (belowRootGoing) {
        tooltips.RemovePendingLoad(root);
        return;
    }
    GiveBackLoad(tooltips, root);
}

void GameUIElement_Countdown::FormatTime(float seconds, StringInfo& out, float& refreshInterval)
{
    // Unless the seconds form is chosen, the base class does the formatting and sets the refresh
    // interval.
    if (!m_secondsForm) return GameUIElement<CountdownTextElement>::FormatTime(seconds, out, refreshInterval);
    bool grouped = true;
    // Grouping is on by default and goes off only when the element holds the option with the value
    // false.
    if (!GetBoolProperty(kFormatOption, grouped)) grouped = true;
    out = FormatNumberText(seconds, m_running ? 0 : 1, false, grouped);
    refreshInterval = 1.0f;
}

GameUIElement_EntityMeter::GameUIElement_EntityMeter(LayoutDesc* layout, const ElementDesc& desc)
    : GameUIElement<UIElement_Meter>(layout, desc)
{
}

GameUIElement_EntityMeter::~GameUIElement_EntityMeter()
{
    // The listeners were registered with the address of m_notices, a member of this object, so
    // they have to go before it does.
    StopWatching();
}

void GameUIElement_EntityMeter::WatchTargetEntity()
{
    const std::uint64_t id = GetQueryTarget().GetInstanceID();
    // A meter that is already watching keeps its entity; StopWatching has to run before another
    // can be taken. If the entity is not live yet, m_watching stays false and a later call tries
    // again.
    if (!m_watching)
        if (WorldEntity* entity = GetLiveEntityByInstanceID(id)) {
            EntityProperties::AddListener(entity, kFractionSource, &m_notices, true);
            EntityProperties::AddListener(entity, kModeSource, &m_notices, true);
            ListenToRelationProperties(id, &m_notices);
            ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
            // The id is kept apart from the query target, which may change, so that StopWatching
            // removes the listeners from the entity that received them.
            m_watched = id;
            m_watching = true;
        }
    ApplyRelationState(id, this);
}

void GameUIElement_EntityMeter::StopWatching()
{
    if (!m_watching) return;
    // The entity may be gone by now, and its own listeners are then skipped. The relation
    // listeners are registered by id, so they are removed in either case.
    if (WorldEntity* entity = GetLiveEntityByInstanceID(m_watched)) {
        EntityProperties::RemoveListener(entity, kFractionSource, &m_notices);
        EntityProperties::RemoveListener(entity, kModeSource, &m_notices);
        StopListening(AsNoticeEntity(entity));
    }
    StopListeningToRelationProperties(m_watched, &m_notices);
    m_watching = false;
}

void GameUIElement_EntityMeter::RecvNotice_0000001F(Entity*, std::uint32_t final)
{
    if (final == 0) return;
    // Watching ends before the meter is emptied, so a later property change of this entity cannot
    // fill it again.
    StopWatching();
    SetFloatProperty(kFraction, 0.0f);
}

void GameUIElement_EntityMeter::OnWatchedProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kFractionSource) {
        float fraction = 0.0f;
        // A value of the wrong type, or one that cannot be read, empties the meter instead of
        // leaving the old fraction on show.
        if (value.GetType() != PropertyType::Float || !value.GetFloat(fraction)) fraction = 0.0f;
        SetFloatProperty(kFraction, fraction);
    } else if (id == kModeSource) {
        std::uint32_t mode = 0;
        // Mode 5 empties the meter; any other mode leaves the fraction as it is.
        if (value.GetType() == PropertyType::Enum && value.GetEnum(mode) && mode == 5) SetFloatProperty(kFraction, 0.0f);
    }
    // Checked apart from the branches above, so a property that also counts as a relation property
    // updates both.
    if (IsRelationProperty(id)) ApplyRelationState(GetQueryTarget().GetInstanceID(), this);
}
