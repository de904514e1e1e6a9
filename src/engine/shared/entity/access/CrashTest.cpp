/*
 * Maps a numeric test type to one way of failing: raising a simulated fault, exiting the process,
 * dividing by zero, calling a script, running a script on a newly created entity, or writing a
 * dump. The simulated fatal types go through one helper that does not return, so their caller
 * never gets control back. The entity test is reached through a replaceable function pointer,
 * which is the only state kept here between calls.
 */
#include "engine/shared/entity/access/CrashTest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/crash/CrashReporter.h"
#include "core/crash/MiniDump.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "platform/fs/KnownFolders.h"

namespace {

void RunCrashTestEntity();
// The forward declaration above lets the pointer start at the default runner, so type 10 works
// without any setup call.
CrashTestEntityRunner g_entityRunner = &RunCrashTestEntity;

// The test entity's description and the script it runs.
constexpr std::uint32_t kCrashTestEntityKey = 478;
constexpr std::uint32_t kCrashTestEntityMap = 15;
constexpr std::uint32_t kCrashTestEntityScript = 22;
constexpr std::uint32_t kRunFlagQueued = 0x8;
constexpr std::uint32_t kRunFlagAtOnce = 0x10;

constexpr std::uint32_t kCrashTestScript = 0x0F0A0001;
constexpr std::int32_t kUnexpectedExitCode = 1638;
// The software exception that stands for a hang (no system code exists for one).
constexpr std::uint32_t kExceptionSimulatedHang = 0xC0000194u;

// The noreturn attribute is why the switch cases that call this need no break. Raising the fault
// may come back, as type 11 relies on, so the exit call after it is what ends the process.
[[noreturn]] void SimulateFatal(std::uint32_t code, std::uint32_t count, const std::uint64_t* parameters,
                                const char* description)
{
    RaiseProgramFault(code, count, parameters, description);
    ExitAfterFault();
}

void RunCrashTestEntity()
{
    DID did = InvalidDID;
    LookupMappedDID(did, kCrashTestEntityKey, kCrashTestEntityMap);
    // Without a mapped id there is nothing to create. A missing description object is tolerated
    // below: the entity is then created from the id alone, without initial properties.
    if (did == InvalidDID) return;
    DBObject* object = GetMappedDBObject(kCrashTestEntityKey, kCrashTestEntityMap, EntityDesc::kDataType);
    auto* desc = dynamic_cast<EntityDesc*>(object);
    InterfaceHolder<EntityCreationInfo> info;
    info.Attach(new EntityCreationInfo());
    info->dataID = did;
    if (desc != nullptr) info->initialProperties = desc->GetDescriptionProperties();
    // Released through object rather than desc, so the reference is also given back when the
    // object is of another class and the cast gave null. Neither pointer may be used after this.
    if (object != nullptr) object->Release();
    WorldEntityFactory* factory = GetEntityFactory();
    WorldEntity* entity = nullptr;
    if (factory == nullptr || factory->CreateFromCreationInfo(info.Get(), &entity, 1) < 0 || entity == nullptr) return;
    ScriptRunParams params;
    // Swaps the queued flag for the immediate one and leaves the other default flags as they are.
    params.flags = (params.flags & ~kRunFlagQueued) | kRunFlagAtOnce;
    RunEntityScript(entity, kCrashTestEntityScript, params);
}

} // namespace

std::string MakeTestCrashDumpName(const std::string& modulePath, const platform::UtcTime& time,
                                  std::uint32_t processId, std::uint8_t server)
{
    // The cap keeps the module part to 260 characters, which leaves room in the 512 byte buffer
    // for the fixed text, date and numbers.
    std::string module = modulePath.substr(0, std::min<std::size_t>(modulePath.size(), 260));
    // The cut at the dot comes before the search for the slash: C:\Game\client.exe becomes
    // C:\Game\client and then client. Without a dot, find gives npos and the whole string is kept.
    module = module.substr(0, module.find('.'));
    const std::size_t slash = module.find_last_of("/\\");
    if (slash != std::string::npos) module = module.substr(slash + 1);
    char name[512];
    if (server != 0) {
        std::snprintf(name, sizeof name, "Generated_Crashdump_%s_%d-%02d-%02d_%02d-%02d_Server_%d_PID_%d.dmp",
                      module.c_str(), time.year, time.month, time.day, time.hour, time.minute, server,
                      static_cast<int>(processId));
    } else {
        std::snprintf(name, sizeof name, "Generated_Crashdump_%s_%d-%02d-%02d_%02d-%02d_Client_PID_%d.dmp",
                      module.c_str(), time.year, time.month, time.day, time.hour, time.minute,
                      static_cast<int>(processId));
    }
    return name;
}

void WriteTestCrashDump(std::uint8_t server)
{
    const std::string name =
        MakeTestCrashDumpName(platform::GetProgramPath(), platform::GetUtcTime(), platform::GetCurrentProcessId(), server);
    // Filled by the dump writer but not read, so the outcome of the write is not passed on.
    char status[256];
    // Threads, stacks and modules as the reporter's own dumps: process memory would carry
    // the session ticket and passwords.
    WriteDumpFile(name.c_str(), kMiniDumpNormal, nullptr, false, status, sizeof status, nullptr);
}

std::int32_t* CrashTest(std::int32_t* out, std::uint32_t type, std::uint32_t value)
{
    *out = 0;
    // Types without a case, such as 6, do nothing and leave the result at 0.
    switch (type) {
    case 1:
        // Only the low byte of value is the server number: 257 names server 1, and 0 selects the
        // client form of the name.
        WriteTestCrashDump(static_cast<std::uint8_t>(value));
        break;
    case 2: {
        // In the Windows access violation record the first parameter 1 means a write and the
        // second is the address, here null. No such write is actually performed.
        const std::uint64_t parameters[2] = {1, 0};
        SimulateFatal(kExceptionAccessViolation, 2, parameters, "crash test: invalid memory access");
    }
    case 3: {
        // The reported size is 104857600 bytes; nothing is allocated.
        const std::uint64_t parameter = 100u * 1024u * 1024u;
        SimulateFatal(kExceptionNoMemory, 1, &parameter, "crash test: memory exhausted");
    }
    case 4: {
        // Volatile keeps the compiler from working out the division in advance. With IEEE
        // arithmetic and floating-point traps masked, 10 / 0 is infinity, so the result stays 0.
        volatile float zero = 0.0f;
        const float quotient = 10.0f / zero;
        *out = std::isfinite(quotient) ? 1 : 0;
        break;
    }
    case 5:
        SimulateFatal(kExceptionPureCall, 0, nullptr, "crash test: pure virtual call");
    case 7: {
        InterpScriptCall call(GetScriptCallBackend().currentRuntime());
        // The script receives only the low 16 bits, so its argument lies between 0 and 65535:
        // 0x12345 arrives as 0x2345.
        call.PushInt(static_cast<std::int32_t>(value & 0xFFFF));
        call.Call(kCrashTestScript);
        break;
    }
    case 8:
        SimulateFatal(kExceptionSimulatedHang, 0, nullptr, "crash test: hang");
    case 9:
        // The bounded formatter asked to put "test: this is a test" into 10 bytes.
        SimulateFatal(kExceptionInvalidParameter, 0, nullptr, "crash test: invalid parameter (test: %s)");
    case 10:
        if (g_entityRunner != nullptr) g_entityRunner();
        break;
    case 11:
        // With a debugger attached the fault is raised first, so that the debugger can stop here;
        // the exit follows if execution continues.
        if (crash_detail::IsDebuggerAttached()) {
            const std::uint64_t parameter = kUnexpectedExitCode;
            RaiseProgramFault(kExceptionUnexpectedExit, 1, &parameter, nullptr);
        }
        std::exit(kUnexpectedExitCode);
    default:
        break;
    }
    return out;
}

std::int32_t* CrashTestFromScript(std::int32_t* out, std::uint32_t value)
{
    // The type is fixed at 2, which does not read value, so a script cannot choose another kind of
    // failure through this entry.
    return CrashTest(out, 2, value);
}

void SetCrashTestEntityRunner(CrashTestEntityRunner runner) noexcept
{
    // Null maps back to the default runner, so the pointer is never left null.
    g_entityRunner = runner != nullptr ? runner : &RunCrashTestEntity;
}
