// A compiled script run on the natives the client's start-up list contributes: the monitor
// tests of a world entity, an entity's own and place sources, its game component's script
// events, its state message (sent through the movement report the start-up installs), a cell
// request's carried object, a list filter reached through the abstract interface type, a
// sub-record of movement parameters and the game object's reach query in both its forms.
// A native left without a handler stops the script, so a finished run shows it bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/math/Vec3.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/ScriptImage.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/entity/creation/CellRequest.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/property/PropertyValue.h"
#include "fuzz/support/ScriptHost.h"
#include "game/client/app/GameClientStartup.h"
#include "shell/client/ClientProcess.h"
#include "support/TempHome.h"
#include "support/script/ScriptAssembler.h"

namespace {

// One export of class 1 per native: it takes the native's arguments (the first one the
// caller pushes is the native's first) and returns what the native leaves.
struct NativeCall {
    NativeId id;
    std::uint32_t arguments;
};
constexpr NativeCall kCalls[] = {
    {0x00800008, 2}, // does the entity see the object
    {0x0080000C, 2}, // does the object see the entity
    {0x00A90009, 2}, // the entity's own source takes a value
    {0x00A9000A, 2}, // the entity's place source read into a value
    {0x00A90044, 3}, // the game component's script event
    {0x00E70009, 1}, // the entity's state message
    {0x002C0008, 2}, // the object a cell request carries
    {0x00A80001, 2}, // a list filter's property through the interface type
    {0x0015001C, 2}, // the first sub-record of movement parameters
    {0x0D3D0001, 9}, // the reach query the call waits for
    {0x0D3D0002, 9}, // the reach query answered at once
};

void WriteProgram(testsupport::ScriptAssembler& as)
{
    std::vector<std::uint32_t> methods{as.Here()};
    as.Enter(0, 1).Op(69).Op(17);
    std::vector<std::int16_t> exports{0};
    for (const NativeCall& call : kCalls) {
        methods.push_back(as.Here());
        exports.push_back(static_cast<std::int16_t>(exports.size()));
        as.Enter(0, static_cast<std::uint16_t>(call.arguments));
        for (std::int16_t slot = -1; slot >= -static_cast<std::int16_t>(call.arguments); --slot)
            as.OpS(67, slot);
        as.CallNative(call.id, static_cast<std::uint16_t>(call.arguments * 8)).Op(17);
    }
    as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, methods, exports});
}

std::string Expect(const char* what, std::int32_t got, std::int32_t wanted)
{
    return got == wanted ? std::string()
                         : std::string(what) + ": " + std::to_string(got) + " not " + std::to_string(wanted) + "\n";
}

// Runs the export of the native with the values; a line when the run does not finish.
std::string RunValues(NativeId id, const std::vector<InterpValue>& values, std::int32_t* result = nullptr)
{
    std::uint32_t index = 0;
    while (index < std::size(kCalls) && kCalls[index].id != id)
        ++index;
    InterpScriptCall call(InterpCurrentRuntime());
    // The export pushes its arguments again from the last to the first, so the native's
    // first argument ends on top.
    for (const InterpValue& v : values)
        call.Push(v);
    const RunStatus status = call.Call(MakeNativeId(1, index + 1));
    if (status != RunStatus::Finished)
        return "native " + std::to_string(id) + " did not run (" + std::to_string(static_cast<int>(status)) + ")\n";
    if (result != nullptr) *result = call.PopResult().AsInt();
    return "";
}

std::string Run(NativeId id, std::initializer_list<ScriptHandle> handles, std::int32_t* result = nullptr)
{
    std::vector<InterpValue> values;
    for (const ScriptHandle h : handles)
        values.push_back(InterpValue::MakeHandle(h));
    return RunValues(id, values, result);
}

// A reach endpoint as the natives take it: the id's high and low words, the shape record and
// the requested eye height.
void PushEndpoint(std::vector<InterpValue>& values, InstanceID id, ScriptHandle shape, float eyeHeight)
{
    values.push_back(InterpValue::MakeInt(static_cast<std::int32_t>(id >> 32)));
    values.push_back(InterpValue::MakeInt(static_cast<std::int32_t>(id & 0xFFFFFFFFu)));
    values.push_back(InterpValue::MakeHandle(shape));
    values.push_back(InterpValue::MakeFloat(eyeHeight));
}

// Both reach forms between two objects at one spot: a player's automatic eye (2.0) meets the
// other's requested 2.0, so they are at the same place and reach each other without a
// collision query; with an invalid first id neither form reaches.
std::string ReachRuns(ScriptHandle asker)
{
    PlacedObject spot;
    if (!spot.position.SetOutside(1, 10, 20, 0)) return "reach spot not set\n";
    spot.position.SetOffset(Vec3{4.0f, 5.0f, 0.0f});
    spot.height = 1.0f;
    const ScriptHandle shape = interp_natives::NewValueObject(423, &spot);
    if (shape == kNullScriptHandle) return "no shape record\n";
    std::string missing;
    struct Case {
        InstanceID first;
        std::int32_t reached;
    };
    for (const Case& c : {Case{0x0200000000000005ull, 1}, Case{kInvalidEntityInstanceID, 0}}) {
        std::vector<InterpValue> values{InterpValue::MakeHandle(asker)};
        PushEndpoint(values, c.first, shape, 0.0f);
        PushEndpoint(values, 0x0100000000000009ull, shape, 2.0f);
        for (const NativeId form : {NativeId{0x0D3D0001}, NativeId{0x0D3D0002}}) {
            std::int32_t result = -1;
            missing += RunValues(form, values, &result);
            missing += Expect(form == 0x0D3D0001 ? "waited reach" : "immediate reach", result, c.reached);
        }
    }
    return missing;
}

// A script object bound to an engine object, as an entity's runtime binds it.
ScriptHandle Bind(void* object)
{
    const ScriptHandle h = MakeScriptObject(1, object);
    ReferenceTable::Instance().Lookup(h)->flags |= ReferenceTable::kFlagRuntime;
    return h;
}

// A value of the type holding the object's identity interface.
ScriptHandle Hold(std::uint32_t typeId, IUnknown* object)
{
    void* identity = nullptr;
    if (object->QueryInterface(IID_Base, &identity) != S_OK) return kNullScriptHandle;
    return ReferenceTable::Instance().Add(InterpWrapObject(typeId, identity));
}

template <class T> struct ClientRegistrar {
    explicit ClientRegistrar(REFCLSID classId)
    {
        ServiceRegistry* registry = ServiceRegistry::Get();
        void* made = nullptr;
        if (registry != nullptr && SUCCEEDED(registry->CreateInstance(classId, T::InterfaceId, nullptr, &made)))
            r = static_cast<T*>(made);
    }
    ~ClientRegistrar()
    {
        if (r != nullptr) r->Release();
    }
    ClientRegistrar(const ClientRegistrar&) = delete;
    ClientRegistrar& operator=(const ClientRegistrar&) = delete;
    T* r = nullptr;
};

std::string MissingNativeRuns()
{
    std::string missing;
    const auto* sender = WorldOperationHooks::Get().sendEntityState.target<bool (*)(WorldEntity*)>();
    if (sender == nullptr || *sender != &SendEntityMoveReport) missing += "sender of the entity state message\n";

    testsupport::ScriptAssembler as;
    WriteProgram(as);
    ScriptImage image;
    if (!as.Load(image)) return missing + "script image not read\n";
    // The game's value types and natives, through the registrars the client's factories make.
    ClientRegistrar<ValueTypeRegistrar> types(CLSID_ValueTypeRegistrar);
    ClientRegistrar<NativeBindingRegistrar> natives(CLSID_NativeBindingRegistrar);
    if (types.r == nullptr || natives.r == nullptr) return missing + "no registrar from the client's factories\n";
    fuzzsupport::InterpreterScope scope(image, types.r, natives.r);
    if (!scope.Started()) return missing + "interpreter not started\n";

    WorldEntity owner, seen;
    owner.instanceID = 0x200000001;
    seen.instanceID = 0x200000009;
    const ScriptHandle ownerHandle = Bind(&owner);
    const ScriptHandle seenHandle = Bind(&seen);
    std::int32_t result = -1;
    // No monitor sees anything yet.
    missing += Run(0x00800008, {ownerHandle, seenHandle}, &result);
    missing += Expect("the entity sees the object", result, 0);
    missing += Run(0x0080000C, {ownerHandle, seenHandle}, &result);
    missing += Expect("the object sees the entity", result, 0);
    // An entity without its own or place source component: nothing to give or read.
    const PropertyValue empty;
    const ScriptHandle value = interp_natives::NewValueObject(39, &empty);
    missing += Run(0x00A90009, {ownerHandle, value}, &result);
    missing += Expect("own source without the component", result, 0);
    missing += Run(0x00A9000A, {ownerHandle, value}, &result);
    missing += Expect("place source without the component", result, 0);
    missing += Run(0x00A90044, {ownerHandle, 5, kNullScriptHandle});
    // The state message goes through the installed sender; an entity without the movement
    // prediction component has no report to send, but it exists, and that is the answer.
    missing += Run(0x00E70009, {ownerHandle}, &result);
    missing += Expect("state message of an entity without movement prediction", result, 1);

    const CellRequest blank;
    const ScriptHandle request = interp_natives::NewValueObject(44, &blank);
    ListFilter* filter = NewListFilter(105);
    const ScriptHandle filterValue = Hold(193, static_cast<ListFilterControl*>(filter));
    missing += Run(0x002C0008, {request, filterValue});
    const ScriptObject* requestObject = ReferenceTable::Instance().Lookup(request);
    if (requestObject == nullptr || !static_cast<CellRequest*>(requestObject->payload)->object)
        missing += "the cell request does not carry the object\n";
    const ScriptHandle wrapped = Hold(168, static_cast<ListFilterControl*>(filter));
    missing += Run(0x00A80001, {wrapped, 748});
    if (filter->propertyID != 748) missing += "the wrapped filter's property is not set\n";
    filter->Release();

    const EntityParamBlock defaults;
    const ScriptHandle params = interp_natives::NewValueObject(21, &defaults);
    const Vec3 point{1.0f, 2.0f, 3.0f};
    missing += Run(0x0015001C, {params, interp_natives::NewValueObject(211, &point)});
    const ScriptObject* paramsObject = ReferenceTable::Instance().Lookup(params);
    if (paramsObject == nullptr || static_cast<EntityParamBlock*>(paramsObject->payload)->subRecords[0].Empty())
        missing += "the movement parameters hold no sub-record\n";
    return missing + ReachRuns(ownerHandle);
}

} // namespace

// The start-up list runs in a child process, so the process-wide slots it fills do not leak
// into the other tests.
TEST(ClientScriptRunsDeathTest, compiledScriptsRunOnTheNativesTheStartUpListBinds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = 1;
            {
                testsupport::TempHome home;
                const char* const argv[] = {"qorin"};
                ClientProcessStartup(1, argv, GameClientStartupHooks());
                const std::string missing = MissingNativeRuns();
                std::fputs(missing.c_str(), stderr);
                std::fflush(stderr);
                code = missing.empty() ? 0 : 1;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
