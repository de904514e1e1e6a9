#include "engine/shared/script/target/ScriptTargetClass.h"

#include "core/reflect/ReflectedClass.h"

ReflectedClass* GetScriptTargetReflectedClass()
{
    // The initialisation of a local static runs once under the runtime's lock, so two threads
    // asking first cannot both build it.
    static ReflectedClass* const description = [] {
        static ReflectedClass made;
        made.SetName(RefString("ScriptTarget"));
        made.Finalize();
        return &made;
    }();
    return description;
}
