/*
 * Keeps a render target's paths in step with the path records in an entity's properties. Free
 * functions turn the records into plain ConvertedPath values, and PathDisplayLink reads the
 * entity, calls them and passes the results to the target. Attaching a target applies the recorded
 * events and hands over the whole list; after that, newly added events take points off the stored
 * paths and go out as advances. Progress requests take a separate route that shows the front part
 * of one path and leaves the stored records alone.
 */
#include "game/client/state/entities/PathDisplayLink.h"

#include <cmath>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/state/ManagedGameComponent.h"

namespace {

constexpr PropertyID kPaths = 0x100055C5;
constexpr PropertyID kAdvanceEvents = 0x10005AD7;
constexpr PropertyID kPathsVisible = 0x10006139;
constexpr PropertyID kSelectedPath = 0x100063B4;
constexpr PropertyID kPathId = 0x10005610;
constexpr PropertyID kPathKind = 0x100055C4;
constexpr PropertyID kPathValue = 0x10006394;
constexpr PropertyID kPathSubRecords = 1731;
constexpr PropertyID kPathPoints = 0x10005622;
constexpr PropertyID kSubRecordDid = 164;
constexpr PropertyID kSubRecordFirst = 10;
constexpr PropertyID kSubRecordSecond = 649;
constexpr PropertyID kAdvanceCount = 0x10005AD8;
constexpr PropertyID kAdvanceOption = 0x10005AD9;
constexpr PropertyID kAdvanceLabel = 0x10005ADA;
constexpr PropertyID kRequestPathId = 0x10005B99;
constexpr PropertyID kRequestProgress = 0x10005D4F;
constexpr PropertyID kRequestMode = 0x10005B98;
constexpr std::uint32_t kSoundRequestFlag = 0x8;

RenderComponent* RenderComponentOfEntity(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<RenderComponent*>(entity->GetComponent(RenderComponent::kComponentType))
                             : nullptr;
}

const PropertyCollection* Members(const PropertyValue& bag)
{
    return bag.GetSubCollection();
}

// Accepts an unsigned, enum or non-negative signed value; a signed -1 is refused instead of
// turning into 0xFFFFFFFF. A missing member returns before out is touched, so callers preset the
// default they want to keep.
bool ReadWord(const PropertyCollection& members, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!members.Get(id, value)) return false;
    if (value.GetUInt(out) || value.GetEnum(out)) return true;
    std::int32_t signedWord = 0;
    if (!value.GetInt(signedWord) || signedWord < 0) return false;
    out = static_cast<std::uint32_t>(signedWord);
    return true;
}

// Fails only when the value holds no collection. A field that does not read keeps its default and
// the sub-record still counts as converted.
bool ConvertSubRecord(const PropertyValue& bag, PathSubRecord& out)
{
    const PropertyCollection* members = Members(bag);
    if (members == nullptr) return false;
    ReadWord(*members, kSubRecordDid, out.did);
    ReadWord(*members, kSubRecordFirst, out.values[0]);
    ReadWord(*members, kSubRecordSecond, out.values[1]);
    return true;
}

// The kind and sub-records of a path record; false when the kind does not read or a sub-record
// fails (the others are still converted).
bool ConvertKindAndRecords(const PropertyCollection& members, ConvertedPath& out)
{
    bool ok = ReadWord(members, kPathKind, out.kind);
    PropertyValue records;
    // A record without sub-records is no failure, and out.records then keeps what it held, so a
    // caller that reuses out must clear it first.
    if (members.Get(kPathSubRecords, records)) {
        std::uint32_t count = 0;
        if (!records.GetArraySize(count)) return false;
        out.records.assign(count, PathSubRecord{});
        for (std::uint32_t i = 0; i < count; ++i) {
            const PropertyValue* element = PropertyValueNested::GetArrayElement(records, i);
            // ok stands last in the chain so that an earlier failure cannot short-circuit the
            // conversion of the elements after it.
            ok = element != nullptr && ConvertSubRecord(*element, out.records[i]) && ok;
        }
    }
    return ok;
}

// Reads at most limit points from the front. An element that is not a vector ends the conversion
// with false and leaves the points before it in out; a limit of 0 gives an empty list and true.
bool ConvertPoints(const PropertyValue& list, std::uint32_t limit, std::vector<Vec3>& out)
{
    std::uint32_t count = 0;
    if (!list.GetArraySize(count)) return false;
    if (limit < count) count = limit;
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* element = PropertyValueNested::GetArrayElement(list, i);
        Vec3 point;
        if (element == nullptr || !element->GetVector3(point)) return false;
        out.push_back(point);
    }
    return true;
}

bool ConvertPath(const PropertyValue& bag, ConvertedPath& out)
{
    const PropertyCollection* members = Members(bag);
    if (members == nullptr) return false;
    bool ok = ConvertKindAndRecords(*members, out);
    PropertyValue value;
    if (members->Get(kPathValue, value)) value.GetFloat(out.value);
    PropertyValue points;
    // The point list is required, unlike kPathValue above, whose absence leaves the default and
    // does not fail the record.
    ok = members->Get(kPathPoints, points) && ConvertPoints(points, 0xFFFFFFFFu, out.points) && ok;
    return ok;
}

// Takes up to n points off the front of the record's point list into path.
void TakePoints(PropertyCollection& members, std::uint32_t n, ConvertedPath& path)
{
    PropertyValue points;
    std::uint32_t count = 0;
    if (!members.Get(kPathPoints, points) || !points.GetArraySize(count)) return;
    // With 5 points and n = 2, two are taken and three stay; with n = 9 all five are taken and an
    // empty list stays. An element that is not a vector still counts as taken, though it adds
    // nothing to path.
    const std::uint32_t taken = n < count ? n : count;
    for (std::uint32_t i = 0; i < taken; ++i) {
        const PropertyValue* element = PropertyValueNested::GetArrayElement(points, i);
        Vec3 point;
        if (element != nullptr && element->GetVector3(point)) path.points.push_back(point);
    }
    // Built with the list's own property id, so that Set stores the remainder under the id the
    // points were read from.
    PropertyValue rest(points.GetPropertyID());
    for (std::uint32_t i = taken; i < count; ++i)
        if (const PropertyValue* element = PropertyValueNested::GetArrayElement(points, i)) rest.Append(*element);
    members.Set(rest);
}

} // namespace

// Gives one entry for each list element, at the same position. A bad record makes the result false
// but keeps its partly filled slot, so later entries do not shift.
bool ConvertPathList(const PropertyValue& list, std::vector<ConvertedPath>& paths)
{
    std::uint32_t count = 0;
    if (!list.GetArraySize(count)) return false;
    paths.assign(count, ConvertedPath{});
    bool ok = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* bag = PropertyValueNested::GetArrayElement(list, i);
        ok = bag != nullptr && ConvertPath(*bag, paths[i]) && ok;
    }
    return ok;
}

// Treats the event list as one that grows at its end: with 2 old and 5 new events, only those at
// 2, 3 and 4 are applied, and a list that did not grow changes nothing. pathList is edited in
// place, and the caller has to store it.
void ApplyPathAdvanceEvents(const PropertyValue& oldEvents, const PropertyValue& newEvents, PropertyValue& pathList,
                            std::vector<PathAdvance>& advances)
{
    std::uint32_t oldCount = 0;
    std::uint32_t newCount = 0;
    oldEvents.GetArraySize(oldCount);
    std::uint32_t paths = 0;
    if (!newEvents.GetArraySize(newCount) || !pathList.GetArraySize(paths)) return;
    for (std::uint32_t e = oldCount; e < newCount; ++e) {
        const PropertyValue* event = PropertyValueNested::GetArrayElement(newEvents, e);
        const PropertyCollection* members = event != nullptr ? Members(*event) : nullptr;
        std::uint32_t id = InvalidDID;
        if (members == nullptr || !ReadWord(*members, kPathId, id) || id == InvalidDID) continue;
        // An event without a count advances its path by one point.
        std::uint32_t n = 1;
        ReadWord(*members, kAdvanceCount, n);
        PathAdvance advance;
        ReadWord(*members, kAdvanceOption, advance.option);
        PropertyValue label;
        advance.hasLabel = members->Get(kAdvanceLabel, label) && label.GetStringInfo(advance.label);
        bool matched = false;
        // The search goes on after a match: records sharing the id each give up n points, and all
        // of these gather in the one advance.
        for (std::uint32_t p = 0; p < paths; ++p) {
            PropertyValue* record = PropertyValueNested::GetArrayElementForWrite(pathList, p);
            if (record == nullptr) continue;
            PropertyCollection* fields = record->GetWritableSubCollection();
            std::uint32_t recordId = InvalidDID;
            if (fields == nullptr || !ReadWord(*fields, kPathId, recordId) || recordId != id) continue;
            matched = true;
            // ConvertKindAndRecords leaves old sub-records standing when a record has none, so
            // those of a previous match are dropped first.
            advance.path.records.clear();
            ConvertKindAndRecords(*fields, advance.path);
            TakePoints(*fields, n, advance.path);
        }
        // An event naming a path that is not in the list yields no advance.
        if (matched) advances.push_back(std::move(advance));
    }
}

// The result tells whether the id was found, not whether the details converted; a matching record
// with unreadable points still returns true. The first match wins.
bool BuildPathAtProgress(const PropertyValue& pathList, DID pathId, float progress, ConvertedPath& out)
{
    std::uint32_t count = 0;
    if (!pathList.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* bag = PropertyValueNested::GetArrayElement(pathList, i);
        const PropertyCollection* members = bag != nullptr ? Members(*bag) : nullptr;
        std::uint32_t id = InvalidDID;
        if (members == nullptr || !ReadWord(*members, kPathId, id) || id != pathId) continue;
        out = ConvertedPath{};
        ConvertKindAndRecords(*members, out);
        PropertyValue points;
        std::uint32_t n = 0;
        if (members->Get(kPathPoints, points)) points.GetArraySize(n);
        // Rounds down to whole points: of 5 points, progress 0.5 shows 2 (from 2.5), 0.99 shows 4
        // and 1.0 shows all 5. Progress must lie within 0 to 1, since converting a negative float
        // to unsigned is undefined; ReadPathProgressRequest enforces that range.
        const auto shown = static_cast<std::uint32_t>(std::trunc(progress * static_cast<float>(n)));
        ConvertPoints(points, shown, out.points);
        return true;
    }
    return false;
}

bool ReadPathProgressRequest(const PropertyCollection& request, PathProgressRequest& out)
{
    // Filled locally and copied at the end, so a refused request leaves out unchanged.
    PathProgressRequest read;
    if (!request.GetUInt(kRequestPathId, read.pathId) || read.pathId == InvalidDID) return false;
    request.GetFloat(kRequestProgress, read.progress);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(read.progress >= 0.0f && read.progress <= 1.0f)) return false;
    if (!request.GetEnum(kRequestMode, read.mode) || read.mode == 0) return false;
    out = read;
    return true;
}

// ---------------------------------------------------------------- the link

void PathDisplayLink::SetEntity(WorldEntity* entity)
{
    EntityComponentBase::SetEntity(entity);
    if (entity == nullptr) return;
    // Only the events and the visibility flag are listened to here, the two properties that
    // OnPropertyChanged handles. The path list gets no listener, although ApplyEvents writes it.
    EntityProperties::AddListener(entity, kAdvanceEvents, this, false);
    EntityProperties::AddListener(entity, kPathsVisible, this, false);
}

void PathDisplayLink::ClearEntity(WorldEntity* entity)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    EntityComponentBase::ClearEntity(entity);
}

void PathDisplayLink::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    result = S_OK;
    if (entity == nullptr) return;
    if (RenderComponent* render = RenderComponentOfEntity(entity)) {
        render->SetLinkType(kPathRenderLinkType);
        render->AddAttachListener(kRenderLinkId, &m_renderLink);
        // A render object that is already present is passed on directly instead of being left to a
        // later attach call.
        if (RenderObjectLink* object = render->GetRenderObject()) m_renderLink.OnRenderObjectAttached(*object);
    }
    // The notice system names an entity by the address of its WorldEntity.
    Entity* source = reinterpret_cast<Entity*>(entity);
    ECM_Game40::SubscribeToSource(source, ECM_Game40::kId_100004A5, this);
    ECM_Game40::SubscribeToSource(source, ECM_Game40::kId_100004DF, this);
}

void PathDisplayLink::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    if (entity != nullptr) {
        if (RenderComponent* render = RenderComponentOfEntity(entity)) render->RemoveAttachListener(kRenderLinkId);
        Entity* source = reinterpret_cast<Entity*>(entity);
        ECM_Game40::UnsubscribeFromSource(source, ECM_Game40::kId_100004A5, this);
        ECM_Game40::UnsubscribeFromSource(source, ECM_Game40::kId_100004DF, this);
    }
    // The target is a plain pointer that this class does not delete. Once it is null, the methods
    // that would draw do nothing with it.
    m_target = nullptr;
}

void PathDisplayLink::AttachRenderObject(PathRenderTarget* target)
{
    // Checked before the pointer is stored, so a target of another link type leaves the current
    // one in place.
    if (target == nullptr || target->GetLinkType() != kPathRenderLinkType) return;
    m_target = target;
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    PropertyValue events;
    // Must come before HandPaths, which reads the path list back from the entity and would
    // otherwise hand over points that these events take away. Display is off, so the target gets
    // the resulting paths without separate advances.
    if (EntityProperties::Inq(entity, kAdvanceEvents, events)) ApplyEvents(PropertyValue(), events, false);
    if (!HandPaths()) return;
    PropertyValue visible;
    if (EntityProperties::Inq(entity, kPathsVisible, visible)) {
        // Preset to true, so a value that does not read as a bool shows the paths.
        bool shown = true;
        visible.GetBool(shown);
        m_target->SetPathsVisible(shown);
    }
}

// Hands over everything or nothing: one record that fails to convert keeps the whole list from the
// target, and AttachRenderObject then skips the visibility step too.
bool PathDisplayLink::HandPaths()
{
    WorldEntity* entity = GetEntity();
    PropertyValue paths;
    std::vector<ConvertedPath> converted;
    if (m_target == nullptr || entity == nullptr || !EntityProperties::Inq(entity, kPaths, paths) ||
        !ConvertPathList(paths, converted))
        return false;
    // The target receives -1 when the entity has no selection or its value is not an enum.
    std::int32_t selected = -1;
    PropertyValue index;
    std::uint32_t word = 0;
    if (EntityProperties::Inq(entity, kSelectedPath, index) && index.GetEnum(word))
        selected = static_cast<std::int32_t>(word);
    m_target->SetPaths(converted, selected);
    return true;
}

void PathDisplayLink::OnPathsChanged(WorldEntity* about)
{
    WorldEntity* entity = GetEntity();
    // Entities are compared by instance id, not by address; a change about another entity is
    // ignored.
    if (about == nullptr || entity == nullptr || about->instanceID != entity->instanceID) return;
    HandPaths();
}

// Reads the path list, lets ApplyPathAdvanceEvents shorten it and stores it once at the end. The
// storing does not depend on display or on a target, so paths advance even while nothing draws
// them.
void PathDisplayLink::ApplyEvents(const PropertyValue& oldEvents, const PropertyValue& newEvents, bool display)
{
    WorldEntity* entity = GetEntity();
    PropertyValue paths;
    if (entity == nullptr || !EntityProperties::Inq(entity, kPaths, paths)) return;
    std::vector<PathAdvance> advances;
    ApplyPathAdvanceEvents(oldEvents, newEvents, paths, advances);
    if (display && m_target != nullptr) {
        for (const PathAdvance& advance : advances) {
            // Option 0 is the plain advance and drops any label. Other options go out with a
            // parameter collection, which stays empty when the event had no label.
            if (advance.option == 0) {
                m_target->AdvancePath(advance.path);
                continue;
            }
            PropertyCollection parameters;
            if (advance.hasLabel) parameters.SetStringInfo(kAdvanceLabel, advance.label);
            m_target->AdvancePathLabelled(advance.path, advance.option, parameters);
        }
    }
    EntityProperties::Set(entity, paths);
}

void PathDisplayLink::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // A property that first appears is a change from an empty value, so every event in an added
    // list counts as new.
    OnPropertyChanged(owner, PropertyValue(), value);
}

void PathDisplayLink::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    switch (newValue.GetPropertyID()) {
    case kAdvanceEvents: ApplyEvents(oldValue, newValue, true); break;
    case kPathsVisible:
        if (m_target != nullptr) {
            bool shown = true;
            newValue.GetBool(shown);
            m_target->SetPathsVisible(shown);
        }
        break;
    default: break;
    }
}

// Works on the entity's current path list but never stores it back, so showing a path at some
// progress uses up no points.
bool PathDisplayLink::Show(const PathProgressRequest& request, void* scriptObject)
{
    WorldEntity* entity = GetEntity();
    PropertyValue paths;
    ConvertedPath path;
    if (m_target == nullptr || entity == nullptr || !EntityProperties::Inq(entity, kPaths, paths) ||
        !BuildPathAtProgress(paths, request.pathId, request.progress, path))
        return false;
    m_target->ShowPath(path, request.mode, scriptObject);
    return true;
}

bool PathDisplayLink::ShowPathProgress(WorldEntity* entity, const PropertyCollection& request, void* scriptObject,
                                       std::uint32_t& flags)
{
    auto* link = dynamic_cast<PathDisplayLink*>(GetSubComponent(entity, 0));
    PathProgressRequest read;
    if (link == nullptr || !ReadPathProgressRequest(request, read)) return false;
    // Cleared once the link and the request have proved valid, even if Show then fails; on the
    // earlier return the caller's flags stay as they were.
    flags &= ~kSoundRequestFlag;
    return link->Show(read, scriptObject);
}

void RegisterPathDisplayLink()
{
    SetGameSubComponentMaker(GameSubComponentKind::PathDisplayLink,
                             []() -> EntityComponent* { return new PathDisplayLink(); });
    GameCallbackRegistry::Register(kPathProgressCallback, [](WorldEntity* entity, const PropertyCollection& parameters,
                                                             ScriptRunParams&, PropertyValue&) {
        // Only satisfies the signature: the callback has no flags to report back, so the cleared
        // bit is dropped here.
        std::uint32_t flags = 0;
        return PathDisplayLink::ShowPathProgress(entity, parameters, nullptr, flags);
    });
}
