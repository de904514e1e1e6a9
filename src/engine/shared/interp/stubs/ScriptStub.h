// ScriptStub: one native-to-script call as the generated call stubs make it. A stub bound to
// the current runtime opens its call there; a stub bound to an entity opens it on the runtime
// of the entity's script host and pushes the entity's script handle as `self`. Arguments are
// pushed last declared first; by-reference values are pushed before everything else and
// referenced by their slot index; after a finished run the result is popped first and then
// the by-reference values, the first declared one (highest slot) first.
//
// Guarantees:
//   - no runtime (or no entity, host or host runtime) means no call: every pop yields its
//     default and outputs stay as they were;
//   - nothing is read from the stack unless the run finished (status 1);
//   - an object read back from a handle is copied only when the handle names a live object
//     of the expected value type with a payload; otherwise the caller's value is kept;
//   - a suspended run (status 2) is closed as done unless the stub keeps it, when the close
//     gets 2 and the backend leaves the call open for the interpreter to resume; an entity
//     stub ends its call through the host the entity has at that moment, or closes it itself
//     when the entity lost its host meanwhile.
#pragma once

#include <cstdint>
#include <optional>

#include "core/object/RefCounted.h"
#include "core/string/RefWString.h"
#include "engine/shared/interp/InterpScriptCall.h"

class WorldEntity;
class ScriptCallHost;
class ScriptStateBlob;

class ScriptStub {
public:
    // On the current runtime.
    explicit ScriptStub(ScriptCallId id);
    // On the runtime of the entity's script host.
    ScriptStub(ScriptCallId id, const WorldEntity* entity);
    ~ScriptStub();
    ScriptStub(const ScriptStub&) = delete;
    ScriptStub& operator=(const ScriptStub&) = delete;

    bool IsOpen() const noexcept { return m_call.has_value() && m_call->IsOpen(); }

    void PushInt(std::int32_t v) { Push(InterpValue::MakeInt(v)); }
    void PushWord(std::uint32_t v) { Push(InterpValue::Make(v, InterpTag::Int)); }
    void PushFloat(float v) { Push(InterpValue::MakeFloat(v)); }
    void Push64(std::uint64_t bits, InterpTag tag);
    // The stub's own entity, and another entity (-1 when it is null or has no host).
    void PushSelf();
    void PushEntity(const WorldEntity* entity);
    // A copy of the engine value as a new object of the value type.
    void PushObject(std::uint32_t typeId, const void* value);
    void PushString(const RefWString& text);
    // The caller's reference-counted object itself, not a copy: the new script value's payload
    // is `payload` (the object as its value type knows it) and holds a reference of its own on
    // `owner`, dropped when the value goes. -1 when no value can be made.
    void PushWrapped(std::uint32_t typeId, void* payload, RefCounted* owner);
    // A saved-state blob itself (value type 142): the script value takes a reference of its
    // own. -1 for a null blob or when no value can be made.
    void PushShared(ScriptStateBlob* blob);

    // A container argument: a new empty script container of the value type, registered, its
    // handle pushed, then filled from the native container.
    template <class Script, class Native>
    void PushContainer(std::uint32_t typeId, const Native& source, bool (*fill)(const Native&, Script&))
    {
        void* target = nullptr;
        m_call->PushHandle(NewContainer(typeId, &target));
        if (target != nullptr) fill(source, *static_cast<Script*>(target));
    }
    template <class Script, class Native>
    std::uint32_t PushContainerVariable(std::uint32_t typeId, const Native& source,
                                        bool (*fill)(const Native&, Script&))
    {
        void* target = nullptr;
        const std::uint32_t index = m_call->PushVariable(InterpValue::MakeHandle(kNullScriptHandle));
        if (IsOpen()) {
            m_call->GetContext()->sp[-1] = InterpValue::MakeHandle(NewContainer(typeId, &target));
            if (target != nullptr) fill(source, *static_cast<Script*>(target));
        }
        return index;
    }
    // Copies the script container the popped handle names back into the native one; keeps
    // the native container when the handle names no container of the type.
    template <class Script, class Native>
    bool PopContainer(std::uint32_t typeId, Native& target, bool (*drain)(const Script&, Native&))
    {
        const void* payload = PopPayload(typeId);
        return payload != nullptr && drain(*static_cast<const Script*>(payload), target);
    }

    // By-reference values: pushed first, each answering its slot index for PushReference.
    std::uint32_t PushVariable(InterpValue value);
    // A 64-bit value as two slots, low half first, both with the tag: the first slot's index.
    std::uint32_t PushVariable64(std::uint64_t bits, InterpTag tag);
    std::uint32_t PushObjectVariable(std::uint32_t typeId, const void* value);
    std::uint32_t PushStringVariable(const RefWString& text);
    void PushReference(std::uint32_t variableIndex);

    // Calls by id. With keepSuspended a suspended call stays open (and 2 is reported).
    RunStatus Run(bool keepSuspended = false);
    bool Finished() const noexcept { return m_status == RunStatus::Finished; }
    // 1 when the run finished or was suspended and closed as done, 2 for a kept suspension,
    // 3 otherwise.
    RunStatus Reported() const noexcept;

    // Result and by-reference pops (defaults unless the run finished).
    std::uint32_t PopWord();
    bool PopBool() { return PopWord() != 0; }
    float PopFloat();
    std::uint64_t Pop64();
    void PopInto(std::int32_t& out);
    void PopInto(std::uint32_t& out);
    void PopInto(float& out);
    // A byte or bool variable becomes 1 when the word is non-zero, else 0.
    void PopInto(std::uint8_t& out);
    void PopInto(bool& out);
    // Two slots, low word first, as a 64-bit variable.
    void PopInto(double& out);
    void Pop64Into(std::uint64_t& out);
    // Copies the object the popped handle names into out; keeps out otherwise.
    template <class T> bool PopObject(std::uint32_t typeId, T& out)
    {
        const void* payload = PopPayload(typeId);
        if (payload == nullptr) return false;
        out = *static_cast<const T*>(payload);
        return true;
    }
    // The text of the string object the popped handle names, shared; out kept otherwise.
    bool PopString(RefWString& out);

private:
    void Push(InterpValue value);
    const void* PopPayload(std::uint32_t typeId);
    // A new empty object of the type entered in the table (-1 and a null payload without a call).
    ScriptHandle NewContainer(std::uint32_t typeId, void** payload);

    ScriptCallId m_id;
    const WorldEntity* m_entity = nullptr;
    ScriptCallHost* m_host = nullptr;
    std::optional<InterpScriptCall> m_call;
    RunStatus m_status = RunStatus::Failed;
};
