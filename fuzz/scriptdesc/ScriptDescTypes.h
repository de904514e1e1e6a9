// The script node and target types the scriptdesc target creates by number, registered as the
// client registers them (and the test sample nodes): shared with the seed writer, which writes a
// seed of each.
#pragma once

#include "core/pfile/PFileNode.h"
#include "engine/shared/script/desc/support/SampleScriptNode.h"
#include "engine/shared/script/node/ScriptNodeFamilies.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

namespace scriptdesc_types {

inline void QuietDescReports(const PFileReport&) {}

inline bool RegisterDescTypes()
{
    RegisterScriptNodeFamilies();
    RegisterScriptTargetTypes();
    scriptdesc_sample::RegisterSampleNodes();
    SetPFileReportSink(&QuietDescReports);
    return true;
}

} // namespace scriptdesc_types
