/*
 * Carries one script call through the lifetime of a stub: the constructor opens it on a runtime,
 * the push methods lay out the stack, Run executes it, the pops read it back and the destructor
 * closes it. m_status starts as Failed and changes only in Run, so pops guarded by Finished()
 * leave their outputs alone until a run has finished. Objects travel as handles: a push enters the
 * object in ReferenceTable and pushes the handle, and PopPayload looks a handle up again and
 * checks its type.
 */
#include "engine/shared/interp/stubs/ScriptStub.h"

#include <bit>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/stubs/ScriptCallHost.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"

namespace {

// Must stay the id under which InterpString is registered, because PopString casts the payload
// found under this id straight to InterpString.
constexpr std::uint32_t kStringType = 225;
constexpr std::uint32_t kScriptStateBlobType = 142;

} // namespace

ScriptStub::ScriptStub(ScriptCallId id) : m_id(id)
{
    // m_entity and m_host stay null here, so PushSelf pushes the null handle and the destructor
    // closes through the backend.
    m_call.emplace(GetScriptCallBackend().currentRuntime());
}

ScriptStub::ScriptStub(ScriptCallId id, const WorldEntity* entity)
    : m_id(id), m_entity(entity), m_host(FindScriptCallHost(entity))
{
    // The call object is created even without a host, with a null runtime, so the other methods
    // can dereference m_call without testing it.
    m_call.emplace(m_host != nullptr ? m_host->GetScriptRuntime() : nullptr);
}

ScriptStub::~ScriptStub()
{
    const RunStatus status = m_call->CloseStatus();
    InterpCallContext* context = m_call->TakeContext();
    if (context == nullptr) return;
    // m_host was found at construction and may dangle after the run, so the host is looked up
    // again from the entity.
    if (m_entity != nullptr) {
        // The host may have gone while the script ran.
        if (ScriptCallHost* host = FindScriptCallHost(m_entity)) {
            host->EndScriptCall(status, context);
            return;
        }
    }
    // A kept suspended call is closed with 2 as well: the backend leaves it open for the
    // interpreter to resume, and the close stays one step of every call.
    GetScriptCallBackend().close(status, context);
}

void ScriptStub::Push(InterpValue value)
{
    m_call->Push(value);
}

void ScriptStub::Push64(std::uint64_t bits, InterpTag tag)
{
    m_call->Push64(bits, tag);
}

void ScriptStub::PushSelf()
{
    m_call->PushHandle(m_host != nullptr ? m_host->GetScriptHandle() : kNullScriptHandle);
}

void ScriptStub::PushEntity(const WorldEntity* entity)
{
    m_call->PushHandle(EntityScriptHandle(entity));
}

void ScriptStub::PushObject(std::uint32_t typeId, const void* value)
{
    m_call->PushObject(typeId, value);
}

void ScriptStub::PushWrapped(std::uint32_t typeId, void* payload, RefCounted* owner)
{
    ScriptHandle handle = kNullScriptHandle;
    if (IsOpen() && payload != nullptr && owner != nullptr) {
        // This reference is taken on behalf of the wrapped value before it exists. If wrapping
        // fails, nothing else would drop it, so it is released by hand.
        owner->AddRef();
        ScriptObject* wrapped = InterpWrapObject(typeId, payload);
        if (wrapped == nullptr)
            owner->Release();
        else
            handle = ReferenceTable::Instance().Add(wrapped); // a refused value is destroyed, releasing it
    }
    // The handle is pushed even when it is null, so the arguments around it keep their positions.
    m_call->PushHandle(handle);
}

void ScriptStub::PushShared(ScriptStateBlob* blob)
{
    ScriptHandle handle = kNullScriptHandle;
    // Works like PushWrapped, with the blob as both payload and owner. The descriptor of type 142
    // ends a value by releasing it, which balances the AddRef below.
    if (IsOpen() && blob != nullptr) {
        blob->AddRef();
        ScriptObject* wrapped = InterpWrapObject(kScriptStateBlobType, blob);
        if (wrapped == nullptr)
            blob->Release();
        else
            handle = ReferenceTable::Instance().Add(wrapped); // a refused value is destroyed, releasing it
    }
    m_call->PushHandle(handle);
}

void ScriptStub::PushString(const RefWString& text)
{
    const InterpString value{text};
    m_call->PushObject(kStringType, &value);
}

std::uint32_t ScriptStub::PushVariable(InterpValue value)
{
    return m_call->PushVariable(value);
}

std::uint32_t ScriptStub::PushVariable64(std::uint64_t bits, InterpTag tag)
{
    // The returned index names the low half. For bits 0x0000000100000002 the word 2 goes into that
    // slot and the word 1 into the next.
    const std::uint32_t index = m_call->PushVariable(InterpValue::Make(static_cast<std::uint32_t>(bits), tag));
    m_call->Push(InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), tag));
    return index;
}

std::uint32_t ScriptStub::PushObjectVariable(std::uint32_t typeId, const void* value)
{
    // The slot is taken first, so the returned index holds even when no object is made. sp[-1] is
    // that slot only as long as nothing else is pushed in between.
    const std::uint32_t index = m_call->PushVariable(InterpValue::MakeHandle(kNullScriptHandle));
    if (IsOpen() && value != nullptr) {
        // Replace the placeholder by the new object's handle.
        m_call->GetContext()->sp[-1] =
            InterpValue::MakeHandle(ReferenceTable::Instance().Add(InterpCreateObject(typeId, value)));
    }
    return index;
}

std::uint32_t ScriptStub::PushStringVariable(const RefWString& text)
{
    const InterpString value{text};
    return PushObjectVariable(kStringType, &value);
}

ScriptHandle ScriptStub::NewContainer(std::uint32_t typeId, void** payload)
{
    *payload = nullptr;
    if (!IsOpen()) return kNullScriptHandle;
    ScriptObject* object = InterpCreateEmptyObject(typeId);
    if (object == nullptr) return kNullScriptHandle;
    *payload = object->payload;
    // The payload pointer is read before Add because a refused object is already freed when Add
    // returns.
    const ScriptHandle handle = ReferenceTable::Instance().Add(object);
    if (handle == kNullScriptHandle) *payload = nullptr; // the table freed it
    return handle;
}

void ScriptStub::PushReference(std::uint32_t variableIndex)
{
    m_call->PushReference(variableIndex);
}

RunStatus ScriptStub::Run(bool keepSuspended)
{
    // Has to come before Call, since the suspension it concerns happens during the run.
    if (keepSuspended) m_call->KeepSuspendedCallOpen();
    m_status = m_call->Call(m_id);
    return m_status;
}

RunStatus ScriptStub::Reported() const noexcept
{
    return m_status == RunStatus::Failed ? RunStatus::Failed : m_call->CloseStatus();
}

std::uint32_t ScriptStub::PopWord()
{
    return m_call->PopResult().value;
}

float ScriptStub::PopFloat()
{
    return Finished() ? m_call->PopResult().AsFloat() : 0.0f;
}

std::uint64_t ScriptStub::Pop64()
{
    return m_call->PopResult64();
}

void ScriptStub::PopInto(std::int32_t& out)
{
    if (Finished()) out = static_cast<std::int32_t>(PopWord());
}

void ScriptStub::PopInto(std::uint32_t& out)
{
    if (Finished()) out = PopWord();
}

void ScriptStub::PopInto(float& out)
{
    if (Finished()) out = PopFloat();
}

void ScriptStub::PopInto(std::uint8_t& out)
{
    // The whole word is tested instead of being cut to a byte: 256 gives 1, where a plain cast
    // would give 0.
    if (Finished()) out = PopWord() != 0 ? 1 : 0;
}

void ScriptStub::PopInto(bool& out)
{
    if (Finished()) out = PopWord() != 0;
}

void ScriptStub::PopInto(double& out)
{
    // The bits are reinterpreted, not converted: 0x3FF0000000000000 reads as 1.0.
    if (Finished()) out = std::bit_cast<double>(Pop64());
}

void ScriptStub::Pop64Into(std::uint64_t& out)
{
    if (Finished()) out = Pop64();
}

const void* ScriptStub::PopPayload(std::uint32_t typeId)
{
    if (!Finished()) return nullptr;
    // The slot is consumed before the handle is checked, so a stale handle or a wrong type still
    // leaves the next pop on the right slot. The payload returned still belongs to the script
    // object, so callers copy from it at once.
    const ScriptObject* object = ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(PopWord()));
    return object != nullptr && object->typeId == typeId ? object->payload : nullptr;
}

bool ScriptStub::PopString(RefWString& out)
{
    const void* payload = PopPayload(kStringType);
    if (payload == nullptr) return false;
    out = static_cast<const InterpString*>(payload)->text;
    return true;
}
