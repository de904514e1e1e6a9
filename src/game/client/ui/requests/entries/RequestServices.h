// What the request list and its entries ask of the game: the game scripts by default; tests
// install their own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class ScriptQueryResult;
class WorldEntity;

struct RequestServices {
    bool (*answeredAutomatically)(WorldEntity* player, std::int32_t kind); // 0x01700007
    void (*answer)(InstanceID entity, std::int32_t code);                  // 0x01120002
    void (*accept)(InstanceID choice, InstanceID entity);                  // 0x01120003
    void (*decline)(InstanceID entity);                                    // 0x01120009
    bool (*showsExtra)(std::int32_t kind);                                 // 0x0112000B
    bool (*locations)(WorldEntity* player, ScriptQueryResult& out);        // 0x019D000F
    bool (*allowed)(WorldEntity* player, InstanceID choice);               // 0x019D000B
    bool (*blocked)(WorldEntity* player, InstanceID choice);               // 0x019D0037
    void (*report)(std::int32_t message);                                  // 0x010C0001
    double (*now)();                                                       // the game clock, seconds
};
RequestServices DefaultRequestServices();
const RequestServices& GetRequestServices();
// Answers the previous services.
RequestServices SetRequestServices(const RequestServices& services);
