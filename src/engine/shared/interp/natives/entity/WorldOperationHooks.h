// The operations behind the world natives that the engine itself does not carry out: the
// process-wide resolver that answers questions about engine objects, the operations of the
// global game object, the world manager and the render device, the entity state message,
// and what the player feedback texts say about an object and which registries they list.
// Each is installed by the unit that owns it; until then the natives forward to nothing and
// answer 0 or false. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/string/RefString.h"

struct DetectedEntityInfo;
struct ScriptObject;
class WorldEntity;

// The object the data-file cache installs to answer five questions about engine objects, each
// a 32-bit answer. The questions are numbered by the natives that ask them.
class DataObjectResolver {
public:
    enum Question : std::uint32_t { kQuestion2, kQuestion3, kQuestion5, kQuestion7, kQuestion9 };
    virtual std::uint32_t Ask(Question question, const ScriptObject& object) = 0;

protected:
    ~DataObjectResolver() = default;
};

// The first installation wins; a later one is ignored (false). Not owned.
bool InstallDataObjectResolver(DataObjectResolver* resolver) noexcept;
DataObjectResolver* GetDataObjectResolver() noexcept;
void ResetDataObjectResolverForTesting() noexcept;

struct WorldOperationHooks {
    // The first operation of the global game object (a value and an object).
    std::function<void(std::int32_t value, const ScriptObject& object)> gameObjectOperation;
    // The engine operation behind the object-and-value native; the object may be absent.
    std::function<void(std::int32_t value, const ScriptObject* object)> objectValueOperation;
    // The world manager's two operations on an object.
    std::function<void(const ScriptObject& object)> worldManagerFirst;
    std::function<bool(const ScriptObject& object)> worldManagerSecond;
    // The render device's operation.
    std::function<void()> renderDeviceOperation;
    // Sends the entity's network message built from its state; whether it went out.
    std::function<bool(WorldEntity* entity)> sendEntityState;
    // A new script object of the detected-entity record type holding a copy of the record
    // (installed with that value type); -1 when it cannot be made.
    std::function<std::int32_t(const DetectedEntityInfo& record)> makeDetectedEntityValue;

    static WorldOperationHooks& Get() noexcept;
    static void Reset() { Get() = WorldOperationHooks{}; }
};

struct PlayerFeedbackHooks {
    // The test that chooses the first of two feedback tokens for an object (the second when
    // absent or false).
    std::function<bool(const ScriptObject& object)> prefersFirstText;
    // The object's text in the feedback; without a hook, an entity's name or a string's text.
    std::function<RefWString(const ScriptObject& object)> objectText;
    // The entries of the two registries the listing feedbacks name.
    std::function<std::vector<RefWString>()> firstRegistry;
    std::function<std::vector<RefWString>()> secondRegistry;

    static PlayerFeedbackHooks& Get() noexcept;
    static void Reset() { Get() = PlayerFeedbackHooks{}; }
};
