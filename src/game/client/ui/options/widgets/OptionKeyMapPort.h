// What the key binding rows and the key mapping page need of the input manager: the bindings
// of an action in a key map set, the text of an input, input capture, the assignment of inputs
// to actions, and the default key map tables. The default form works on CInputManager's key
// map; tests install a double. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/shared/stringtable/StringInfo.h"

// An input as the key map keeps it: the control code, its modifier byte, the device word and
// the kind word; two records are equal when all four are.
struct OptionInputRecord {
    std::uint32_t code = 0xFFFFFFFFu;
    std::uint8_t modifier = 0;
    std::uint32_t device = 0;
    std::uint32_t kind = 0;
    bool operator==(const OptionInputRecord&) const = default;
};

struct OptionBinding {
    OptionInputRecord record;
    std::uint8_t flag = 1;
    bool operator==(const OptionBinding& other) const { return record == other.record; }
};

// Another action's claim on an input.
struct OptionAssignment {
    std::uint32_t action = 0;
    OptionInputRecord record;
};

// One entry of the key map description: a category or an action row.
struct OptionKeyMapEntry {
    bool isCollection = true;
    std::uint32_t action = 0;    // 0 for a category
    std::uint32_t set = 10;
    bool hasLabel = false;
    StringInfo label;
    bool categoryMarker = false; // the entry asks for a category element
    bool hasCategoryText = false;
    StringInfo categoryText;
};

// Hears the inputs a capture takes; the record's kind word carries the input's flags.
class OptionInputCapture {
public:
    virtual ~OptionInputCapture() = default;
    virtual void OnCapturedInput(const OptionInputRecord& input) = 0;
};

class OptionKeyMapPort {
public:
    static constexpr std::uint32_t kCaptureFlags = 32;

    virtual ~OptionKeyMapPort() = default;
    virtual bool IsAvailable();
    virtual std::vector<OptionBinding> GetActionInputs(std::uint32_t action, std::uint32_t set);
    virtual RefWString GetInputText(const OptionInputRecord& input);
    virtual bool StartCapture(OptionInputCapture* listener, std::uint32_t flags);
    virtual void StopCapture(OptionInputCapture* listener, std::uint32_t flags);
    // The input's type: the kind of the device the control belongs to.
    virtual std::uint32_t ClassifyInput(std::uint32_t code, std::uint8_t modifier);
    virtual std::vector<OptionAssignment> FindInputAssignments(const OptionInputRecord& input, std::uint32_t set);
    virtual void UnassignInput(const OptionInputRecord& input, std::uint32_t set);
    virtual void AssignInput(const OptionInputRecord& input, std::uint32_t action, std::uint32_t set, std::uint8_t flag);
    virtual bool CanClearActionInputs(std::uint32_t action, std::uint32_t set);
    // The UI registers the action and the action table gives it type 2.
    virtual bool IsUIActionOfType2(std::uint32_t action);
    // Clears the key map and loads the key map tables with these data ids, in order.
    virtual bool ResetToTables(const std::vector<std::uint32_t>& tables);
    // A copy of the key map made of these tables alone, kept until released; the bindings of
    // an action in it (false when the copy has no such set).
    virtual bool LoadDefaults(const std::vector<std::uint32_t>& tables);
    virtual bool GetDefaultActionInputs(std::uint32_t action, std::uint32_t set, std::vector<OptionBinding>& out);
    virtual void ReleaseDefaults();

    // The key map description's entries in order; false without the description or its list.
    virtual bool GetDescription(std::vector<OptionKeyMapEntry>& out);
    // Every action may be mapped but 0x100001B1, which only while the game scripts allow it.
    virtual bool IsActionAllowed(std::uint32_t action);

    static OptionKeyMapPort& Get();
    // Null restores the default.
    static void Set(OptionKeyMapPort* port);
};
