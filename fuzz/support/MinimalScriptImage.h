// The smallest program the interpreter starts over, for fuzz targets that need a started
// interpreter (its reference table and value types) but run no script code of their own:
// class 1 with one handle member and an initialiser that returns at once.
#pragma once

#include "core/serialize/ScriptImage.h"
#include "support/script/ScriptAssembler.h"

namespace fuzzsupport {

inline testsupport::ScriptAssembler MinimalScriptProgram()
{
    testsupport::ScriptAssembler as;
    const std::uint32_t init = as.Here();
    as.Enter(0, 1).Op(69).Op(17);
    as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init}, {}});
    return as;
}

inline bool LoadMinimalScriptImage(ScriptImage& image)
{
    return MinimalScriptProgram().Load(image);
}

} // namespace fuzzsupport
