// The client's component creator: which components a new entity gets, in the fixed order of
// kClientComponentSteps, and the creation function of each component type.
//
// Each step names its condition and its component type. A type's creation function is looked
// up in a table that holds the client's own creators; the units that own the other component
// classes install theirs with SetClientComponentCreator. A type nobody has installed a creator
// for is passed over, so an entity is built from the classes there are. The first step that
// fails ends the sequence with its code; components attached before it stay attached (the
// factory reports the failure and takes the entity apart).
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/Result.h"

class EntityComponent;
class EntityConstructionRequest;

enum class ComponentStepCondition : std::uint8_t {
    kAlways,
    kGroup3,                // GetCreationTypeGroup is 3
    kAnimated,              // the properties hold 978, or 1233 holding 46
    kDynamic,               // ClassifyCreationType is 1
    kSelfMoving,            // creation-info flags bit 1
    kPassiveGroup3,         // flags bit 1 clear and group 3
    kScriptDescription,     // description of data type 69, not in the scriptless process mode
};
inline constexpr std::uint32_t kComponentStepConditionCount =
    static_cast<std::uint32_t>(ComponentStepCondition::kScriptDescription) + 1;

struct ComponentStep {
    std::uint8_t step;
    ComponentStepCondition condition;
    std::uint8_t componentType;
};

inline constexpr std::uint32_t kCreationInfoSelfMoving = 0x2;

inline constexpr std::array<ComponentStep, 25> kClientComponentSteps = {{
    {1, ComponentStepCondition::kGroup3, 25},
    {2, ComponentStepCondition::kAlways, 24},
    {3, ComponentStepCondition::kAlways, 26},
    {4, ComponentStepCondition::kAlways, 10},
    {5, ComponentStepCondition::kAlways, 8},
    {6, ComponentStepCondition::kAlways, 5},
    {7, ComponentStepCondition::kAlways, 1},
    {8, ComponentStepCondition::kAlways, 9},
    {9, ComponentStepCondition::kAlways, 12},
    {10, ComponentStepCondition::kAlways, 7},
    {11, ComponentStepCondition::kAlways, 4},
    {12, ComponentStepCondition::kAlways, 34},
    {13, ComponentStepCondition::kAnimated, 2},
    {14, ComponentStepCondition::kAnimated, 6},
    {15, ComponentStepCondition::kAlways, 11},
    {16, ComponentStepCondition::kAlways, 19},
    {17, ComponentStepCondition::kAlways, 17},
    {18, ComponentStepCondition::kDynamic, 23},
    {19, ComponentStepCondition::kSelfMoving, 20},
    {20, ComponentStepCondition::kSelfMoving, 3},
    {21, ComponentStepCondition::kSelfMoving, 33},
    {22, ComponentStepCondition::kSelfMoving, 31},
    {19, ComponentStepCondition::kPassiveGroup3, 22},
    {20, ComponentStepCondition::kPassiveGroup3, 31},
    {23, ComponentStepCondition::kScriptDescription, 18},
}};

// A creation function: on success *out holds one reference for the caller.
using ClientComponentCreator = HRESULT (*)(EntityConstructionRequest& request, EntityComponent** out);
// Installs (or, with null, removes) the creator of a component type; types from 35 on are
// ignored.
void SetClientComponentCreator(std::uint32_t componentType, ClientComponentCreator creator);
ClientComponentCreator GetClientComponentCreator(std::uint32_t componentType);
// Puts back the client's own creators and removes every installed one (start-up, tests).
void ResetClientComponentCreators();

// Whether one step's condition holds for the request.
bool ComponentStepApplies(ComponentStepCondition condition, const EntityConstructionRequest& request);

// The sequence (installed with SetEntityComponentCreator).
HRESULT CreateClientEntityComponents(EntityConstructionRequest& request, std::int32_t constructionMode);
// The creation function of component type 18: a game component whose runtime is made for the
// request (one reference for the caller), or the runtime's failure.
HRESULT CreateClientGameComponent(EntityConstructionRequest& request, EntityComponent** out);
// Whether the sequence gives the entity a game component: its description is a script
// description (data type 69) and the process is not in the mode that never runs entity scripts.
bool WantsGameComponent(const EntityConstructionRequest& request);
// Installs the sequence as the factory's component creator (start-up list).
void RegisterClientEntityComponentCreator();

// What the sequence has done in this process: entities given their components, components
// attached, and sequences ended by a failing step.
struct ClientComponentCounts {
    std::uint64_t entities = 0;
    std::uint64_t components = 0;
    std::uint64_t failures = 0;
};
ClientComponentCounts GetClientComponentCounts() noexcept;
// The component types of the steps that have a creation function installed.
std::uint32_t CountClientComponentCreators();
