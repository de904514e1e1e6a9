/*
 * Describes the settings of the move-to node to the reflection system, supplies its display text
 * and its ports, and answers its activation without moving anything. GetDescription binds each
 * setting to a name, an accessor set and a property id. Activate reads none of these settings: it
 * looks up the entity of the run, picks one of three outcomes and adds one to the matching
 * counter. The counters are shared by all move-to nodes of the process.
 */
#include "engine/shared/script/node/movement/ScriptMoveToNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

MoveToNodeCounts g_moveToCounts;

constexpr auto kMoveBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kMoveFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kMoveVector = static_cast<std::uint32_t>(PropertyType::Vector3);
constexpr auto kMoveBits = static_cast<std::uint32_t>(PropertyType::Bitfield32);
constexpr auto kMovePosition = static_cast<std::uint32_t>(PropertyType::Position);

} // namespace

// Returns the live counters rather than a copy, so a caller can also assign a fresh
// MoveToNodeCounts over them, as ResetScriptMovementNodeCounts does.
MoveToNodeCounts& GetMoveToNodeCounts()
{
    return g_moveToCounts;
}

MoveToScriptNode::MoveToScriptNode() = default;

ReflectedClass* MoveToScriptNode::GetDescription()
{
    static ReflectedClass description;
    // The fields are added only while the static description is not finalized, so later calls hand
    // out the same object without adding them a second time.
    if (!description.IsFinalized()) {
        using N = MoveToScriptNode;
        using scriptnode::AddField;
        DescribedClassBuilder builder(description, "MoveToScriptNode");
        scriptnode::AddNodeBase<N>(builder);
        // The two helpers fix storage kind, accessors and property type together for bool and
        // float members, so a new setting of either kind needs just its member, name and id.
        const auto flag = [&](bool N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kBool, member, &SetBoolFieldAccessors, name, id, kMoveBool);
        };
        const auto real = [&](float N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kFloat, member, &SetFloatFieldAccessors, name, id, kMoveFloat);
        };
        flag(&N::move, "Move", 1786);
        flag(&N::turn, "Turn", 1704);
        AddField(builder, ReflectStorageKind::kVector3, &N::offset, &SetVector3FieldAccessors, "Offset", 1557,
                 kMoveVector);
        flag(&N::restrictToForwardMovement, "RestrictToForwardMovement", 1161);
        flag(&N::alignToTargetHeading, "AlignToTargetHeading", 1481);
        real(&N::timeOut, "TimeOut", 920);
        flag(&N::persistent, "Persistent", 695);
        real(&N::speedMultiplier, "SpeedMultiplier", 313);
        real(&N::failureDistance, "FailureDistance", 1397);
        real(&N::minDistance, "MinDistance", 312);
        real(&N::maxDistance, "MaxDistance", 311);
        flag(&N::isMoveVirtual, "IsMoveVirtual", 1855);
        flag(&N::subscribeToDynamicAvoidance, "SubscribeToDynamicAvoidance", 1870);
        flag(&N::noHardDestination, "NoHardDestination", 1860);
        flag(&N::faceTargetAtEndOfMove, "FaceTargetAtEndOfMove", 1869);
        flag(&N::allowWaterMovement, "AllowWaterMovement", 1865);
        flag(&N::failWhenMovementFrozen, "FailWhenMovementFrozen", 1867);
        flag(&N::stayInZone, "StayInZone", 1859);
        flag(&N::matchTargetVelocity, "MatchTargetVelocity", 1862);
        real(&N::distanceLostBeforeFailure, "DistanceLostBeforeFailure", 310);
        flag(&N::updatePosition, "UpdatePosition", 1093);
        real(&N::turnSuccess, "TurnSuccess", 780);
        real(&N::turnOffset, "TurnOffset", 1398);
        flag(&N::usePathplanning, "UsePathplanning", 1250);
        flag(&N::findLineOfSight, "FindLineOfSight", 694);
        AddField(builder, ReflectStorageKind::kBitField, &N::losEtherealToTypes, &SetBitSetFieldAccessors,
                 "LOSEtherealToTypes", 1251, kMoveBits);
        flag(&N::moveRandomly, "MoveRandomly", 455);
        flag(&N::goStraightIfPathPlanningFails, "GoStraightIfPathPlanningFails", 1396);
        AddField(builder, ReflectStorageKind::kPosition, &N::moveToPosition, &SetPositionFieldAccessors,
                 "MoveToPosition", 132, kMovePosition);
        builder.Finish();
    }
    return &description;
}

void MoveToScriptNode::GetDisplayText(RefString& out) const
{
    // The prefix ends in a blank and the format adds another. With the default values (move and
    // turn set, persistent clear) the text is "[L]  MoveTo + TurnTo", with two blanks after the
    // bracket; with both move and turn clear it is "[L]  None".
    out = RefString::FromFormat("%s %s%s%s%s", persistent ? "[P] " : "[L] ", move ? "MoveTo" : "",
                                move && turn ? " + " : "", turn ? "TurnTo" : "", !move && !turn ? "None" : "");
}

const Buffer<ScriptPortSlot>* MoveToScriptNode::GetPortSlots() const
{
    // Built on the first call and shared by all nodes of this class, so the returned pointer stays
    // valid after the node is gone.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
        {ScriptPortSlot::kTarget, kScriptPortSource, 1},
        {ScriptPortSlot::kTransition, kScriptPortMoveToState, -1},
        {ScriptPortSlot::kTransition, kScriptPortFlow, 1},
    });
    return &slots;
}

bool MoveToScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    if (type != kScriptPortMoveToState) {
        out = nullptr;
        return false;
    }
    // True means that this node handles the port type, not that a port exists: when memory runs
    // out, out is null and the result is still true.
    out = new (std::nothrow) MoveToStateScriptPort();
    return true;
}

void MoveToScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext&,
                                ScriptNodeInstance*& instance)
{
    // An empty run holder and an entity id that finds no entity are treated alike: both count as
    // withoutObject and give E_INVALIDARG.
    WorldEntity* entity = run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
    if (entity == nullptr) {
        ++g_moveToCounts.withoutObject;
        result = E_INVALIDARG;
        return;
    }
    instance = nullptr;
    const EntityCreationInfo* description = entity->GetCreationInfo();
    // An entity without a description is not exempt. The test looks at one bit only: flags of 0x41
    // are exempt because 0x41 & 0x40 is 0x40, flags of 0x3F are not because the result is 0.
    if (description != nullptr && (description->flags & kScriptMoveExemptFlag) != 0) {
        ++g_moveToCounts.exempt;
        // S_FALSE is a success code, so a caller that tests with FAILED does not see an exempt
        // entity as an error.
        result = S_FALSE;
        return;
    }
    // The trace comes after both checks, so it appears only for activations that are acknowledged.
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
    ++g_moveToCounts.acknowledged;
    result = S_OK;
}
