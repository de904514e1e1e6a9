// The event messages the server addresses to one world object that carry scripts to run,
// movement, motion and appearance records, map visualisation parts, and the two game-level
// flag changes. Each reaches the object's WorldEntity through EntityMessageOps, as the
// property messages do (E_NOINTERFACE without the message-recipient component, E_UNEXPECTED
// without an entity, else S_OK whatever the operation does).
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/BitSet.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/position/Position.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/MessageRecords.h"

// A script run request and a time; the two types reach two operations.
template <std::uint32_t TypeId, void (EntityMessageOps::*Operation)(WorldEntity*, ScriptRunRecord&, double)>
class ScriptRunRecordMessage final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    ScriptRunRecordMessage() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    ScriptRunRecord request;
    double time = 0.0;

private:
    ~ScriptRunRecordMessage() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override
    {
        if (ops != nullptr)
            (ops->*Operation)(entity, request, time);
    }
};

void SerializeScriptRunRecordBody(Archive& archive, ScriptRunRecord& request, double& time);

template <std::uint32_t TypeId, void (EntityMessageOps::*Operation)(WorldEntity*, ScriptRunRecord&, double)>
void ScriptRunRecordMessage<TypeId, Operation>::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeScriptRunRecordBody(archive, request, time);
}

using Msg_0039 = ScriptRunRecordMessage<0x39, &EntityMessageOps::On0039>;
using Msg_0060 = ScriptRunRecordMessage<0x60, &EntityMessageOps::On0060>;

// Declares a message class with the common members; the body and Deliver are in the .cpp.
#define QORIN_ENTITY_EVENT_MESSAGE(Name, TypeId)                                                  \
    class Name final : public EntityEventMessage {                                              \
    public:                                                                                     \
        static constexpr std::uint32_t kTypeId = TypeId;                                        \
        Name();                                                                                 \
        void Serialize(Archive& archive) override;

#define QORIN_ENTITY_EVENT_MESSAGE_END(Name)                                                      \
    private:                                                                                    \
        ~Name() override = default;                                                             \
        void Deliver(WorldEntity* entity, EntityMessageOps* ops) override;                      \
    };

QORIN_ENTITY_EVENT_MESSAGE(Msg_0072, 0x72)
    InstanceID targetId = kInvalidEntityInstanceID;
    std::uint32_t quad[4] = {0, 0, 0, 0};
    double time = 0.0;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_0072)

QORIN_ENTITY_EVENT_MESSAGE(Msg_005A, 0x5A)
    std::uint32_t dataId = 0;
    std::uint32_t value = 0;
    EmbeddedRecordSlot params{EmbeddedRecordKind::ScriptRunParams};
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_005A)

QORIN_ENTITY_EVENT_MESSAGE(Msg_00ED, 0xED)
    std::uint32_t value = 0;
    EmbeddedRecordSlot movement{EmbeddedRecordKind::MovementProperties};
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_00ED)

QORIN_ENTITY_EVENT_MESSAGE(Msg_00A7, 0xA7)
    std::uint32_t dataId = 0;
    std::uint32_t value = 0;
    double time = 0.0;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_00A7)

QORIN_ENTITY_EVENT_MESSAGE(Msg_0086, 0x86)
    std::uint32_t dataId = 0;
    std::uint32_t value = 0;
    float amount = 0.0f;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_0086)

QORIN_ENTITY_EVENT_MESSAGE(Msg_0089, 0x89)
    VisualDesc visual;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_0089)

// Making one takes the next motion sequence number.
QORIN_ENTITY_EVENT_MESSAGE(Msg_00BD, 0xBD)
    MotionRecord motion;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_00BD)

// The three words ahead of the record are not part of the body.
QORIN_ENTITY_EVENT_MESSAGE(Msg_00CC, 0xCC)
    static constexpr std::uint32_t kConstructionFlag = 0x100;
    std::uint16_t firstWord = 0;
    std::uint16_t secondWord = 0;
    std::uint32_t word = 0;
    EmbeddedRecordSlot movement{EmbeddedRecordKind::MovementState};
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_00CC)

QORIN_ENTITY_EVENT_MESSAGE(Msg_00A8, 0xA8)
    ScriptInvocation invocation;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_00A8)

// One part of a map visualisation.
QORIN_ENTITY_EVENT_MESSAGE(Msg_0158, 0x158)
    Position location;
    std::vector<MapPolyline> markers;
    std::uint32_t part = 0;
    std::uint32_t partCount = 0;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_0158)

// Script runs; the count is a variable-length integer.
QORIN_ENTITY_EVENT_MESSAGE(Msg_0018, 0x18)
    std::vector<ScriptInvocation> requests;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_0018)

QORIN_ENTITY_EVENT_MESSAGE(Msg_0063, 0x63)
    std::vector<TimedMaskEntry> entries;
QORIN_ENTITY_EVENT_MESSAGE_END(Msg_0063)

#undef QORIN_ENTITY_EVENT_MESSAGE
#undef QORIN_ENTITY_EVENT_MESSAGE_END

// The game-level flag changes on the object that component 3 holds.
using Msg_30000033 = EntityNoticeMessage<0x30000033, &EntityMessageOps::On30000033>;
using Msg_30000034 = EntityNoticeMessage<0x30000034, &EntityMessageOps::On30000034>;
