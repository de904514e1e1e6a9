// The reflected description of the script target base class: named "ScriptTarget", with no
// fields of its own. The target classes name it as their base, so every member walk over a
// target ends in it. It is the class's static GetReflectedClass once ScriptTarget itself
// lives here; the getter has the ReflectedClassFunction shape for AddBase.
#pragma once

class ReflectedClass;

// Built once, on first use from any thread, and destroyed at exit; always the same object.
ReflectedClass* GetScriptTargetReflectedClass();
