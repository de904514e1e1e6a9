// The game's callbacks that script nodes run by id with their entity, their parameters and an
// output value. 0x1000000F tells a source and another entity of an object handed over (a kind
// of object and a count) and shows the local player a message naming the other entity, the
// object and its category. 0x10000002 and 0x10000003 look at the entries of the script the
// node runs in (its id is the run's property 0x48E): the most frequent target kind among the
// entries of a key, and the targets of the entries of mode 2 whose target kind is asked for.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class PropertyValue;
class WorldEntity;
struct ScriptRunParams;

inline constexpr std::uint32_t kObjectMessageCallback = 0x1000000F;

// What the node names: the other entity, the object's kind and category and the count.
struct ObjectMessageParts {
    InstanceID other = kInvalidEntityInstanceID;
    DID object = 0;
    DID category = 0;
    std::int32_t count = 0;
};
void ReadObjectMessageParts(const PropertyCollection& node, ObjectMessageParts& out);

// The message: the other entity's name (a fallback name without one), the object's name, the
// count and the category's name (a fallback without one).
StringInfo ComposeObjectMessageText(WorldEntity* other, const ObjectMessageParts& parts);

bool ComposeObjectMessage(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                          PropertyValue& output);

inline constexpr std::uint32_t kFrequentTargetKindCallback = 0x10000002;
inline constexpr std::uint32_t kCollectTargetsCallback = 0x10000003;

// One entry a running script keeps: the key it is filed under, its record kind, the kind of its
// target, its mode and its target.
struct CallbackTargetEntry {
    std::uint32_t key = 0;
    std::uint32_t kind = 0;
    std::uint32_t targetKind = 0;
    std::uint32_t mode = 0;
    InstanceID target = kInvalidEntityInstanceID;
};

// The entries of an entity's running scripts. The entity script component runs an entity's
// scripts by key and instance, but its runs keep no record kind, target kind, mode or target, so
// until a source of such entries is installed no entity has them: 0x10000002 fails and
// 0x10000003 finds nothing.
class ScriptEntrySource {
public:
    virtual ~ScriptEntrySource() = default;
    // False when the entity has no script component or no running script of the id.
    virtual bool FindScriptEntries(WorldEntity* entity, std::uint32_t scriptId,
                                   std::vector<CallbackTargetEntry>& out) = 0;
};
// Not owned; null removes it.
void SetScriptEntrySource(ScriptEntrySource* source) noexcept;
ScriptEntrySource* GetScriptEntrySource() noexcept;

// The id of the script a run belongs to (its property 0x48E), 0 without one.
std::uint32_t ScriptIdOfRun(const ScriptRunParams& run);
// The target kind that occurs most often among the entries of the key whose kind shares a bit
// with the key's record-kind mask; the first kind to reach the highest count wins; 0 for none.
std::uint32_t MostFrequentTargetKind(const std::vector<CallbackTargetEntry>& entries, std::uint32_t key);

bool PickFrequentTargetKind(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                            PropertyValue& output);
bool CollectTargets(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run, PropertyValue& output);

// Files them (start-up list); an id filed before keeps its callback.
void RegisterScriptNodeCallbacks();
