#include "core/stat/StatCrashExit.h"

#include "core/crash/CrashReporter.h"
#include "core/stat/StatObject.h"

namespace {

class StatRegistryCrashExit final : public CrashExitCallback {
public:
    void OnCrashExit() override { StatRegistry::OnCrashExit(); }
};

} // namespace

void RegisterStatRegistryCrashExit()
{
    // Lives to the end of the process, as the registry does.
    static StatRegistryCrashExit* const callback = new StatRegistryCrashExit();
    (void)callback;
}
