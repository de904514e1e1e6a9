// Entity hierarchy access: parents, roots and children of entities through their hierarchy
// component (type 9), and the script handles of related entities.
//
// Every function takes a possibly null entity and answers the neutral value of its row for a
// null entity or one without a hierarchy component. Attaching never closes a parent cycle: an
// entity is not attached to itself or to one of its own descendants. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"

class WorldEntity;

inline constexpr std::int32_t kAttachModeAlternateA = 256;
inline constexpr std::int32_t kAttachModeAlternateB = 4096;

WorldEntity* GetParentEntity(WorldEntity* entity);
InstanceID GetParentEntityID(WorldEntity* entity);
// The topmost ancestor (the entity itself without a parent); null without a hierarchy
// component. (GetRootEntity, the factory's walk, answers the entity itself then.)
WorldEntity* GetHierarchyRoot(WorldEntity* entity);
bool IsSameRoot(WorldEntity* entity, WorldEntity* other);
bool IsSameRootByID(WorldEntity* entity, InstanceID other);
// Whether the hierarchy component holds a valid stored parent InstanceID (the link it keeps
// across archives, valid from attachment until detachment).
bool HasStoredLinkID(WorldEntity* entity);
bool HasChild(WorldEntity* entity, InstanceID child);
WorldEntity* GetChild(WorldEntity* entity, InstanceID child);
std::int32_t GetChildMode(WorldEntity* entity, InstanceID child);
bool IsAttached(WorldEntity* entity);
bool GetChildIDsByKey(WorldEntity* entity, std::uint32_t key, std::vector<InstanceID>& out);
WorldEntity* GetChildByKey(WorldEntity* entity, std::uint32_t key);
std::uint32_t NextFreeChildKey(WorldEntity* entity, std::uint32_t start, std::uint32_t maximum);
std::uint32_t FindFreeChildKey(WorldEntity* entity, std::uint32_t start, std::uint32_t wrap, std::uint32_t maximum);
HRESULT AddHierarchyListener(WorldEntity* entity, HierarchyListener* listener);
HRESULT RemoveHierarchyListener(WorldEntity* entity, HierarchyListener* listener);
bool AttachChild(WorldEntity* entity, WorldEntity* child, std::int32_t mode, const AttachmentRecord* info);
bool DetachChild(WorldEntity* entity, WorldEntity* child);
HRESULT DetachChildWithResult(WorldEntity* entity, WorldEntity* child);
bool DetachFromParent(WorldEntity* entity);
HRESULT AttachChildAtFrame(WorldEntity* entity, WorldEntity* child, std::uint32_t info, const Frame& local, bool extra);
HRESULT AttachChildAtFrame2(WorldEntity* entity, WorldEntity* child, std::uint32_t info, const Frame& local,
                            bool extra);
bool SetChildMode(WorldEntity* entity, InstanceID child, std::int32_t mode, const AttachmentRecord* info);
void SwitchChildrenTo4096(WorldEntity* entity);
void SwitchChildrenTo256(WorldEntity* entity);
// Detaches the child and places it at the parent root's position composed with the local
// frame; when the placement is refused the child is attached again as it was.
bool PlaceDetachedChild(WorldEntity* entity, WorldEntity* child, const Frame& local);
WorldEntity* FindInHierarchy(WorldEntity* entity, InstanceID id);
InterfaceHolder<EntityComponent> AcquireHierarchy(WorldEntity* entity);
// The pointer the hierarchy component keeps for its owner; null without the component.
void* GetHierarchyData(WorldEntity* entity);

std::int32_t GetChildScriptHandle(WorldEntity* entity, InstanceID child);
std::int32_t GetParentScriptHandle(WorldEntity* entity);
std::int32_t GetRootScriptHandle(WorldEntity* entity);
std::int32_t GetChildByKeyScriptHandle(WorldEntity* entity, std::uint32_t key);
std::int32_t GetRelatedScriptHandle(WorldEntity* entity, InstanceID id);
