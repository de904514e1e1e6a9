/*
 * Stands in for the script runtime and the message sender, so that GameComponent can be tested
 * without either. The constructor installs fake hooks in the script call backend and in
 * GameComponentServices, and the destructor restores them. The hooks find the running fixture
 * through current and record sends, resumes, calls and closes there. A call opened by Open may be
 * parked as suspended by CallById, is then found by FakeFindSuspended and is taken out again by
 * FakeContinue.
 */
#include "GameComponentFixture.h"

#include "engine/shared/entity/creation/EntityConstructionRequest.h"

namespace game_component_test {

// The hooks carry no context argument, so this is their only way to the fixture. It allows one
// live fixture at a time.
GameComponentFixture* GameComponentFixture::current = nullptr;

namespace {

InterpRuntime* FakeRuntime(WorldEntity* entity, DID, bool)
{
    // A token: the component only hands it back to the backend below.
    return reinterpret_cast<InterpRuntime*>(entity);
}

// The token is the entity itself, which m_entities owns, so there is nothing to free.
void NoDestroy(InterpRuntime*) {}

// Reverses the cast in FakeRuntime and keeps the low 16 bits of the id: 0x8100000000000042 gives
// 0x42. Entities that share those bits would share a handle.
ScriptHandle FakeHandle(InterpRuntime* runtime)
{
    return static_cast<ScriptHandle>(reinterpret_cast<WorldEntity*>(runtime)->instanceID & 0xFFFF);
}

InterpCallContext* FakeFindSuspended(const ScriptCallOrigin& origin)
{
    auto& suspended = GameComponentFixture::current->suspended;
    const auto it = suspended.find(origin.FirstWord());
    return it != suspended.end() ? it->second : nullptr;
}

RunStatus FakeContinue(InterpCallContext* context)
{
    // The entry goes whatever status is returned, so a continued call cannot be found as suspended
    // a second time.
    GameComponentFixture::current->suspended.erase(GetCallOrigin(context).FirstWord());
    return GameComponentFixture::current->continueStatus;
}

bool FakeResume(const ScriptCallOrigin& origin, std::uint32_t native, std::int32_t value, InterpDataPackage* package)
{
    // Notes only whether there was a package, so no pointer to it is kept.
    GameComponentFixture::current->resumes.push_back({origin, native, value, package != nullptr});
    return true;
}

HRESULT FakeSend(NetMessage* message, const MessageSendOptions& options)
{
    // Adds no reference: the one passed in now belongs to sent, and ClearSent gives it up.
    GameComponentFixture::current->sent.push_back({message, options});
    return S_OK;
}

double FakeNow()
{
    return GameComponentFixture::current->now;
}

} // namespace

GameComponentFixture::GameComponentFixture()
{
    current = this;
    // Saved whole, because only three of its entries are replaced below.
    m_savedBackend = GetScriptCallBackend();
    GetScriptCallBackend().open = &Open;
    GetScriptCallBackend().callById = &CallById;
    GetScriptCallBackend().close = &Close;
    GameComponentServices& services = GameComponentServices::Get();
    services.createRuntime = &FakeRuntime;
    services.destroyRuntime = &NoDestroy;
    services.runtimeHandle = &FakeHandle;
    services.findSuspendedCall = &FakeFindSuspended;
    services.continueCall = &FakeContinue;
    services.resumeNative = &FakeResume;
    services.send = &FakeSend;
    services.now = &FakeNow;
}

GameComponentFixture::~GameComponentFixture()
{
    // The entities are taken apart while the fake hooks are still installed, and current is
    // cleared last because the hooks dereference it.
    for (auto& entity : m_entities) entity->DetachAllComponents();
    m_entities.clear();
    ClearSent();
    GetScriptCallBackend() = m_savedBackend;
    GameComponentServices::Reset();
    current = nullptr;
}

void GameComponentFixture::ClearSent()
{
    for (SentMessage& message : sent) message.message->Release();
    sent.clear();
}

WorldEntity* GameComponentFixture::MakeEntity(InstanceID id, bool withRuntime)
{
    auto entity = std::make_unique<WorldEntity>();
    entity->instanceID = id;
    auto* component = new GameComponent();
    entity->AttachComponent(component);
    EntityConstructionRequest request;
    request.entity = entity.get();
    request.dataID = withRuntime ? 0x45000001 : 0;
    HRESULT result = E_FAIL;
    if (withRuntime) {
        // The test has no DID table to type the description: give the runtime directly.
        component->InitScriptRuntimeForTesting(FakeRuntime(entity.get(), 0x45000001, false));
    }
    component->OnEntityConstruction(result, entity.get(), request);
    component->Release();
    m_entities.push_back(std::move(entity));
    // The entity is held by unique_ptr, so this pointer stays valid when m_entities grows.
    return m_entities.back().get();
}

InterpCallContext* GameComponentFixture::OpenCall(WorldEntity* entity)
{
    // Needs an entity that has a runtime: Open casts the token back and reads the instance id
    // through it.
    return Open(Component(entity)->GetScriptRuntime());
}

std::vector<HRESULT> GameComponentFixture::DeliverAll(WorldEntity* entity)
{
    std::vector<HRESULT> results;
    auto* target = new EntityTarget(entity);
    // Executing a message can append to sent through FakeSend, so the loop uses an index and reads
    // the size anew each time; such additions are delivered too. The extra reference keeps a
    // message alive while it runs.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        NetMessage* message = sent[i].message;
        message->AddRef();
        results.push_back(message->Execute(target));
        message->Release();
    }
    target->Release();
    return results;
}

InterpCallContext* GameComponentFixture::Open(InterpRuntime* runtime)
{
    GameComponentFixture& self = *current;
    auto block = std::make_unique<InterpStackBlock>();
    auto context = std::make_unique<InterpCallContext>();
    ScriptCallOrigin origin;
    origin.kind = kOriginKindEntity;
    origin.ownerId = reinterpret_cast<WorldEntity*>(runtime)->instanceID;
    // Spreads the call number over two bytes, low byte first: 258, or 0x0102, gives 2 and 1.
    origin.uniqueId[0] = static_cast<std::uint8_t>(self.m_nextCall);
    origin.uniqueId[1] = static_cast<std::uint8_t>(self.m_nextCall >> 8);
    ++self.m_nextCall;
    block->callId = origin.ToCallId();
    block->runtime = runtime;
    context->base = block.get();
    context->sp = block->values;
    context->fp = block->values;
    // The fixture owns both parts until it is destroyed, so a context remains readable after
    // Close.
    self.m_blocks.push_back(std::move(block));
    self.m_contexts.push_back(std::move(context));
    return self.m_contexts.back().get();
}

RunStatus GameComponentFixture::CallById(InterpCallContext* context, ScriptCallId id)
{
    GameComponentFixture& self = *current;
    // The arguments lie between the base of the stack and sp, so they have to be taken before sp
    // is reset below.
    ScriptCall call{id, {context->base->values, context->sp}, GetCallOrigin(context)};
    self.calls.push_back(call);
    // Runs before the status is looked up, so the callback can still decide how this very call
    // ends.
    if (self.duringCall) self.duringCall(call);
    const auto it = self.statusById.find(id);
    const RunStatus status = it != self.statusById.end() ? it->second : RunStatus::Finished;
    // Every outcome drops the arguments. A finished call then leaves one integer 0 as its result,
    // while the others leave the stack empty.
    context->sp = context->base->values;
    if (status == RunStatus::Finished) *context->sp++ = InterpValue::MakeInt(0);
    if (status == RunStatus::Suspended) self.suspended[call.origin.FirstWord()] = context;
    return status;
}

void GameComponentFixture::Close(RunStatus status, InterpCallContext*)
{
    current->closes.push_back(status);
}

} // namespace game_component_test
