// The requirement tooltip of an evaluated text (class 0x10000086): a first line for the
// element's own property and label, then, once the element is ready, one line per entry of its
// list 0x10003F39 (a local-player property and a label). Each line shows the label, the player's
// value of the property and the share the element's own evaluation gives for it. The element's
// class supplies its property, label, readiness, evaluation and text sink through
// RequirementTextHost. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;

class RequirementTextHost {
public:
    virtual ~RequirementTextHost() = default;
    virtual UIElement& GetElement() = 0;
    virtual PropertyID GetOwnPropertyId() = 0;
    virtual StringInfo GetOwnLabel() = 0;
    virtual bool IsReady() = 0;
    // The element's evaluation of the property at value c: two shares, summed on the line.
    virtual void Evaluate(PropertyID id, float c, float& x, float& y) = 0;
    virtual void SinkText(const StringInfo& text) = 0;
};

struct RequirementText {
    static constexpr std::uint32_t kTable = 0x10000005, kFirstToken = 0xE9635AC, kLineToken = 0xDD5E644;
    static constexpr PropertyID kEntries = 0x10003F39, kEntryProperty = 0x1000224B, kEntryLabel = 0x1000224C;
    static constexpr PropertyID kPlayerLevel = 0x100054BD;
    static constexpr std::uint32_t kLabelVariable = 0x5BE1855, kLevelVariable = 0x50AA9C;
    static constexpr std::uint32_t kShareVariable = 0x59485C, kValueVariable = 0x5A6195;
};

void FillRequirementLine(RequirementTextHost& host, PropertyID id, const StringInfo& label, bool firstLine,
                         StringInfo& line);
// Builds the whole text, sets it as the element's tooltip and hands it to the sink.
StringInfo BuildRequirementText(RequirementTextHost& host);
