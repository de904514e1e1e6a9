// The registry rows of the camera, model, compositor and entity visual-effect nodes, and the
// instance factories that saved state reads their instances back with (the effects
// themselves are not saved: a restored instance holds none).
#include <new>

#include "engine/shared/script/node/effects/ScriptCameraNodes.h"
#include "engine/shared/script/node/effects/ScriptEntityVfxNode.h"
#include "engine/shared/script/node/effects/ScriptMeshEffectNode.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace {

// Each row pairs a node class's type id and name with an instance kind and a function that makes
// the node as a ScriptNodeDefinition. CameraShakeScriptNode is the one Plain row; the rest are
// Own. CountBuiltScriptLookNodeTypes lists the same ten classes by hand, so a row added here needs
// its own IsBuilt term there, or the count will not cover it.
const ScriptNodeTypeRow kLookNodeRows[] = {
    {CameraShakeScriptNode::kTypeId, "CameraShakeScriptNode", ScriptInstanceKind::Plain, 3, 3,
     &CreateDescribed<CameraShakeScriptNode, ScriptNodeDefinition>},
    {CinematicCameraScriptNode::kTypeId, "CinematicCameraScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<CinematicCameraScriptNode, ScriptNodeDefinition>},
    {EditMaterialScriptNode::kTypeId, "EditMaterialScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<EditMaterialScriptNode, ScriptNodeDefinition>},
    {EntityVFXScriptNode::kTypeId, "EntityVFXScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<EntityVFXScriptNode, ScriptNodeDefinition>},
    {MeshDeformerScriptNode::kTypeId, "MeshDeformerScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<MeshDeformerScriptNode, ScriptNodeDefinition>},
    {AppearanceScriptNode::kTypeId, "AppearanceScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<AppearanceScriptNode, ScriptNodeDefinition>},
    {TextureCompositorScriptNode::kTypeId, "TextureCompositorScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<TextureCompositorScriptNode, ScriptNodeDefinition>},
    {ModifyCompositorColorScriptNode::kTypeId, "ModifyCompositorColorScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<ModifyCompositorColorScriptNode, ScriptNodeDefinition>},
    {ModifyCompositorLayerScriptNode::kTypeId, "ModifyCompositorLayerScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<ModifyCompositorLayerScriptNode, ScriptNodeDefinition>},
    {MeshFXScriptNode::kTypeId, "MeshFXScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<MeshFXScriptNode, ScriptNodeDefinition>},
};

// Answers 1 when CreateScriptNode makes a node for this class's type id and the node really is of
// this class, otherwise 0. The type check catches an id that leads to some other class, which a
// successful creation alone would not show.
template <class Node> std::uint32_t IsBuilt()
{
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(Node::kTypeId, node) || node == nullptr) return 0;
    // Taken before the delete, because the cast reads the type of the live object.
    const bool own = dynamic_cast<Node*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}

} // namespace

// Sets the instance factories of the two camera nodes, then hands the table to the registry and
// passes on its answer. The other node types of the table get no factory here.
std::uint32_t RegisterScriptLookNodeTypes()
{
    // The camera instances read back from saved state hold no shake and no camera state.
    SetScriptNodeInstanceFactory(
        CameraShakeScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            // The nothrow form gives null when memory runs out, so a null instance is a possible
            // answer.
            return new (std::nothrow) CameraShakeScriptInstance(run, node, 0);
        });
    SetScriptNodeInstanceFactory(
        CinematicCameraScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) CinematicCameraScriptInstance(run, node, 0);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kLookNodeRows);
}

// Gives 10 when each class of the table can be made by its id, and one less for each that cannot.
// A node of each class is made and deleted on the way, so this is a check rather than a cheap
// getter.
std::uint32_t CountBuiltScriptLookNodeTypes()
{
    return IsBuilt<CameraShakeScriptNode>() + IsBuilt<CinematicCameraScriptNode>() + IsBuilt<EditMaterialScriptNode>() +
           IsBuilt<EntityVFXScriptNode>() + IsBuilt<MeshDeformerScriptNode>() + IsBuilt<AppearanceScriptNode>() +
           IsBuilt<TextureCompositorScriptNode>() + IsBuilt<ModifyCompositorColorScriptNode>() +
           IsBuilt<ModifyCompositorLayerScriptNode>() + IsBuilt<MeshFXScriptNode>();
}
