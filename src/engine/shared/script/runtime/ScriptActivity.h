// What the script system is working on, for its stack trace: activity frames push
// themselves on a ring of the 64 most recent frames when made and pop when destroyed. The
// ring and the script debug object belong to the main thread (recorded by the first frame,
// or by ScriptDebug::Init at start-up); frames made on other threads are not recorded.
#pragma once

#include <cstdint>
#include <string>

class EnumMapper;
class RefString;
class ScriptRunContext;
class ScriptNodeContext;

enum class ScriptActivityKind : std::uint8_t {
    Start,
    Stop,
    Use,
    Activate,
    Deactivate,
    IntensityChange,
    PropertyChange,
    GameCallback,
    ReturnFromGameCallback,
};

class ScriptActivityFrame {
public:
    ScriptActivityFrame(ScriptActivityKind kind, const ScriptRunContext* run, const ScriptNodeContext* node);
    // An intensity-change frame.
    ScriptActivityFrame(const ScriptRunContext* run, const ScriptNodeContext* node, float oldIntensity,
                        float newIntensity);
    ScriptActivityFrame(const ScriptActivityFrame&) = delete;
    ScriptActivityFrame& operator=(const ScriptActivityFrame&) = delete;
    ~ScriptActivityFrame();

    ScriptActivityKind GetKind() const { return m_kind; }
    const ScriptRunContext* GetRunContext() const { return m_run; }
    const ScriptNodeContext* GetNodeContext() const { return m_node; }
    // The word the stack trace names the activity with ("deactivating",
    // "intensity change [1.000] -> [0.500]", ...).
    std::string GetWord() const;
    // The script form (start, stop, use) or the node form (the others).
    bool UsesScriptForm() const { return m_kind <= ScriptActivityKind::Use; }

    // A property-change frame's values.
    void SetPropertyChange(const char* name, std::uint32_t type, std::uint32_t oldValue, std::uint32_t newValue);

private:
    ScriptActivityKind m_kind;
    bool m_pushed = false;
    const ScriptRunContext* m_run;
    const ScriptNodeContext* m_node;
    float m_oldIntensity = 0.0f;
    float m_newIntensity = 0.0f;
    const char* m_propertyName = "";
    std::uint32_t m_propertyType = 0;
    std::uint32_t m_oldValue = 0;
    std::uint32_t m_newValue = 0;
};

class ActivityTrail {
public:
    static constexpr std::uint32_t kCapacity = 64;

    // Keeps the 64 most recent frames: a full ring drops its oldest.
    void Push(const ScriptActivityFrame* frame);
    // The newest frame, or null.
    const ScriptActivityFrame* Pop();
    std::uint32_t Count() const { return m_count; }
    // i = 0 is the oldest frame kept.
    const ScriptActivityFrame* At(std::uint32_t i) const { return m_slots[(m_oldest + i) % kCapacity]; }
    void Clear();

private:
    std::uint32_t m_oldest = 0;
    std::uint32_t m_next = 0;
    std::uint32_t m_count = 0;
    const ScriptActivityFrame* m_slots[kCapacity] = {};
};

namespace ScriptDebug {
// The first entry into the script system (the first activity frame): records the calling
// thread as the main thread unless start-up did, and loads the name tables of script ids
// (enumeration key 31) and node types (key 112) from the database, which is open by then. Only
// the first call does anything.
void Init();
// Start-up records the main thread before any script runs.
void RecordMainThread();
// Loads both name tables again from the database's enumeration map, releasing those held.
void LoadNameTables();
// The loaded tables (null when the database had none) and the names they give; a value or a
// table that is missing gives the empty name.
const EnumMapper* ScriptIdNames();
const EnumMapper* NodeTypeNames();
RefString ScriptIdName(std::uint32_t scriptId);
RefString NodeTypeName(std::uint32_t nodeType);
// Releases the name tables (before the database goes at exit).
void ReleaseNameTables();
std::uint32_t MainThreadId();
bool IsMainThread();
// The program's script trace switch.
void SetTraceEnabled(bool on);
bool IsTraceEnabled();
// True when bit 3 of the node's flags is clear, tracing is on and the thread is the main one.
bool ShouldTrace(std::uint32_t nodeFlags, std::uint32_t threadId);
ActivityTrail& Trail();
// Forgets the main thread, releases the name tables and empties the trail (tests).
void ResetForTests();
} // namespace ScriptDebug
