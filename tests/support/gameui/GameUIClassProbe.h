// Creates a registered game UI class twice, once before login (no local player) and once in the
// world, and reports what each instance subscribed: the global notice ids and how many sources
// it listens to. Units that build game UI classes check their construction steps with it: an
// element made before login waits for LoginFinished, one made in the world binds at once, and
// the two never share their Listener parts.
#pragma once

#include <cstdint>
#include <set>

#include "../../engine/client/ui/uielement/UITestWorld.h"

class UIElement;
class WorldEntity;

namespace gameuitest {

class GameUIEntityWorld;

struct GameUISubscriptions {
    bool built = false;
    std::uint32_t classNumber = 0;
    std::set<std::uint32_t> global; // notice ids on the global source
    std::uint32_t sources = 0;      // sources listened to (the global one and entities)
};

struct GameUICreateTwiceReport {
    GameUISubscriptions beforeLogin;
    GameUISubscriptions inWorld;
    // The in-world instance's subscriptions after the first instance was destroyed.
    GameUISubscriptions inWorldAfterFirstDestroyed;
};

// What the element's Listener part holds now (nothing for an element without one).
GameUISubscriptions SubscriptionsOf(UIElement* element);

// The class's factory must be registered with the world's manager and a global notice source
// must exist; player becomes the local player for the second creation and stays so.
GameUICreateTwiceReport CreateRegisteredClassTwice(uitest::UIWorld& world, GameUIEntityWorld& entities,
                                                   WorldEntity* player, std::uint32_t classId);

} // namespace gameuitest
