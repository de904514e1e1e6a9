/*
 * Keeps one debug state for the whole process: the main thread's id, the trace switch, two name
 * tables and the ring of activity frames. Constructing a frame runs ScriptDebug::Init, which does
 * its work once, and then pushes the frame if it is on the main thread; destroying it pops the
 * ring. The ring stores plain pointers and pops without comparing them, so frames on the main
 * thread have to end in the reverse order of their creation, as scoped objects do.
 */
#include "engine/shared/script/runtime/ScriptActivity.h"

#include <cstdio>

#include "core/string/RefString.h"
#include "core/thread/Thread.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {
// The enumeration map of the database and the keys of the two name tables in it.
constexpr std::uint32_t kEnumerationMap = 7;
constexpr std::uint32_t kScriptIdKey = 31;
constexpr std::uint32_t kNodeTypeKey = 112;

// A mainThread of 0 means that no thread has been recorded yet. The two mappers are references
// owned by this state and given back through Drop.
struct DebugState {
    std::uint32_t mainThread = 0;
    bool trace = false;
    ActivityTrail trail;
    bool entered = false;
    EnumMapper* scriptIds = nullptr;
    EnumMapper* nodeTypes = nullptr;
};

// Returns a mapper whose reference passes to the caller, or null. The data type is checked before
// the cast, and an object of another type is released here.
EnumMapper* LoadNames(std::uint32_t key)
{
    DBObject* object = GetMappedDBObject(key, kEnumerationMap, EnumMapper::kDataType);
    if (object == nullptr) return nullptr;
    if (object->GetDataType() != EnumMapper::kDataType) {
        object->Release();
        return nullptr;
    }
    return static_cast<EnumMapper*>(object);
}

// Nulling the pointer makes a second drop harmless and lets NameIn fall back to the empty name.
void Drop(EnumMapper*& mapper)
{
    if (mapper != nullptr) mapper->Release();
    mapper = nullptr;
}

RefString NameIn(const EnumMapper* mapper, std::uint32_t value)
{
    return mapper != nullptr ? mapper->GetNameOrEmpty(value) : RefString();
}
DebugState& State()
{
    // The state is constructed on the first call, so it exists for whichever code asks first,
    // whatever the order of static initialization.
    static DebugState state;
    return state;
}
} // namespace

// The ring keeps m_next equal to (m_oldest + m_count) % kCapacity. After 64 pushes both indexes
// are 0; the 65th clears slot 0, moves m_oldest to 1, stores the new frame in slot 0 and leaves
// the count at 64.
void ActivityTrail::Push(const ScriptActivityFrame* frame)
{
    if (m_count == kCapacity) {
        m_slots[m_oldest] = nullptr;
        m_oldest = (m_oldest + 1) % kCapacity;
        --m_count;
    }
    m_slots[m_next] = frame;
    m_next = (m_next + 1) % kCapacity;
    ++m_count;
}

const ScriptActivityFrame* ActivityTrail::Pop()
{
    // With 65 nested frames the oldest was dropped by Push, so its destructor comes here last,
    // finds the ring empty and gets null.
    if (m_count == 0) return nullptr;
    const std::uint32_t newest = (m_oldest + m_count - 1) % kCapacity;
    const ScriptActivityFrame* frame = m_slots[newest];
    // Adding kCapacity - 1 steps back by one without going below zero in unsigned arithmetic: from
    // 0 it gives 63.
    m_next = (m_next + kCapacity - 1) % kCapacity;
    m_slots[m_next] = nullptr;
    --m_count;
    return frame;
}

void ActivityTrail::Clear()
{
    *this = ActivityTrail();
}

namespace ScriptDebug {
void RecordMainThread()
{
    if (State().mainThread == 0) State().mainThread = GetCurrentThreadId();
}
void Init()
{
    if (State().entered) return;
    // Set before the tables are loaded, so that a frame made during the loading returns from Init
    // at once instead of starting it again.
    State().entered = true;
    RecordMainThread();
    LoadNameTables();
}
void LoadNameTables()
{
    // The references held are given back before the members are overwritten. Pointers obtained
    // earlier from ScriptIdNames or NodeTypeNames carry no reference of their own and must not be
    // kept across this call.
    ReleaseNameTables();
    State().scriptIds = LoadNames(kScriptIdKey);
    State().nodeTypes = LoadNames(kNodeTypeKey);
}
const EnumMapper* ScriptIdNames()
{
    return State().scriptIds;
}
const EnumMapper* NodeTypeNames()
{
    return State().nodeTypes;
}
RefString ScriptIdName(std::uint32_t scriptId)
{
    return NameIn(State().scriptIds, scriptId);
}
RefString NodeTypeName(std::uint32_t nodeType)
{
    return NameIn(State().nodeTypes, nodeType);
}
void ReleaseNameTables()
{
    Drop(State().scriptIds);
    Drop(State().nodeTypes);
}
std::uint32_t MainThreadId()
{
    return State().mainThread;
}
bool IsMainThread()
{
    // The test against 0 makes the answer false on every thread until one has been recorded.
    return State().mainThread != 0 && State().mainThread == GetCurrentThreadId();
}
void SetTraceEnabled(bool on)
{
    State().trace = on;
}
bool IsTraceEnabled()
{
    return State().trace;
}
bool ShouldTrace(std::uint32_t nodeFlags, std::uint32_t threadId)
{
    // Node flags of 0x18 suppress the trace because bit 3 is set; 0x7 leaves the decision to the
    // switch and the thread.
    return (nodeFlags & 0x8u) == 0 && State().trace && threadId == State().mainThread;
}
ActivityTrail& Trail()
{
    return State().trail;
}
// Clearing the entered mark makes the next frame run Init in full again. The trace switch keeps
// its value.
void ResetForTests()
{
    ReleaseNameTables();
    State().entered = false;
    State().mainThread = 0;
    State().trail.Clear();
}
} // namespace ScriptDebug

ScriptActivityFrame::ScriptActivityFrame(ScriptActivityKind kind, const ScriptRunContext* run,
                                         const ScriptNodeContext* node)
    : m_kind(kind), m_run(run), m_node(node)
{
    // Has to come before the thread test, since the first frame may be what records the main
    // thread.
    ScriptDebug::Init();
    // The ring is the main thread's; a frame elsewhere would be popped by the wrong owner.
    if (ScriptDebug::IsMainThread()) {
        ScriptDebug::Trail().Push(this);
        // Remembered so that the destructor pops only for a frame that was pushed.
        m_pushed = true;
    }
}

ScriptActivityFrame::ScriptActivityFrame(const ScriptRunContext* run, const ScriptNodeContext* node, float oldIntensity,
                                         float newIntensity)
    : ScriptActivityFrame(ScriptActivityKind::IntensityChange, run, node)
{
    m_oldIntensity = oldIntensity;
    m_newIntensity = newIntensity;
}

ScriptActivityFrame::~ScriptActivityFrame()
{
    if (m_pushed) ScriptDebug::Trail().Pop();
}

void ScriptActivityFrame::SetPropertyChange(const char* name, std::uint32_t type, std::uint32_t oldValue,
                                            std::uint32_t newValue)
{
    // Only the pointer is kept, so the name must outlive the frame. Null becomes the empty string
    // because GetWord prints it with %s.
    m_propertyName = name != nullptr ? name : "";
    m_propertyType = type;
    m_oldValue = oldValue;
    m_newValue = newValue;
}

std::string ScriptActivityFrame::GetWord() const
{
    // Longer text is cut to 255 characters by snprintf; with a very long property name the values
    // at the end are what gets lost.
    char text[256];
    switch (m_kind) {
    case ScriptActivityKind::Start: return "starting";
    case ScriptActivityKind::Stop: return "stopping";
    case ScriptActivityKind::Use: return "use time";
    case ScriptActivityKind::Activate: return "activating";
    case ScriptActivityKind::Deactivate: return "deactivating";
    case ScriptActivityKind::IntensityChange:
        std::snprintf(text, sizeof text, "intensity change [%.3f] -> [%.3f]", static_cast<double>(m_oldIntensity),
                      static_cast<double>(m_newIntensity));
        return text;
    case ScriptActivityKind::PropertyChange:
        std::snprintf(text, sizeof text, "property change [%s], type 0x%08X, value [0x%08X] -> [0x%08X]",
                      m_propertyName, m_propertyType, m_oldValue, m_newValue);
        return text;
    case ScriptActivityKind::GameCallback: return "making game callback";
    case ScriptActivityKind::ReturnFromGameCallback: return "return from game callback";
    }
    return {};
}
