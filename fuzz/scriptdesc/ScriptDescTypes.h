// The script node and target types the scriptdesc target creates by number, registered as the
// client registers them, in its order (and the test sample nodes): shared with the seed writer, which writes a
// seed of each.
#pragma once

#include "core/pfile/PFileNode.h"
#include "engine/shared/script/desc/support/SampleScriptNode.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"
#include "engine/shared/script/node/run/ScriptBlendNodes.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/node/run/ScriptMonitorObjectsNode.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

namespace scriptdesc_types {

inline void QuietDescReports(const PFileReport&) {}

inline bool RegisterDescTypes()
{
    // The built types first, then the table's rows: without a family's own registration its
    // numbers would create the table's placeholder class, which reads nothing.
    RegisterScriptFlowNodeTypes();
    RegisterScriptSoundNodeTypes();
    RegisterScriptParticleNodeTypes();
    RegisterScriptLookNodeTypes();
    RegisterScriptLogicNodeTypes();
    RegisterScriptBlendNodeTypes();
    RegisterScriptRunScriptNodeTypes();
    RegisterScriptMonitorObjectsNodeTypes();
    RegisterScriptListenerNodeTypes();
    RegisterScriptActionNodeTypes();
    RegisterScriptMovementNodeTypes();
    RegisterScriptNodeTypes();
    RegisterScriptTargetTypes();
    scriptdesc_sample::RegisterSampleNodes();
    SetPFileReportSink(&QuietDescReports);
    return true;
}

} // namespace scriptdesc_types
