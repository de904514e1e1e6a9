/*
 * Starts and stops the script interpreter through the registered interpreter service and logs the
 * outcome. Both functions look the service up, use it and release it again, keeping no pointer
 * between calls. Starting counts as done only when the service reports success and a program image
 * is there afterwards.
 */
#include "game/client/program/scripts/ScriptProgramServices.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/component/game/EntityInterpServices.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "engine/shared/interp/database/InterpreterService.h"
#include "game/client/notice/WSLDbgService.h"

bool StartGameInterpreter()
{
    InterpreterService* service = FindGameInterpreterService();
    if (service == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Interpreter: no interpreter service is registered\n");
        return false;
    }
    // Objects loaded while the interpreter starts already ask for data objects and entities.
    InstallEntityInterpServices();
    // Read while the service is still held, because the messages below need the program's id after
    // the release.
    const DID program = service->GetProgramDID();
    const bool started = service->Init();
    service->Release();
    const ScriptProgram* image = InterpProgram();
    if (!started || image == nullptr) {
        // An invalid id means that there was no program to load; with a valid one the start itself
        // failed, so the message names it.
        if (program == InvalidDID)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Interpreter: not started: data-id map 14 names no script program under key %u\n",
                             kGameProgramIndex);
        else
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Interpreter: not started: the script program 0x%08X could not be loaded\n", program);
        return false;
    }
    std::uint32_t classes = 0;
    // Class slots can be null, so the log gives the filled ones: 5 slots with 2 null count as 3
    // classes.
    for (std::uint32_t i = 0; i < image->ClassCount(); ++i)
        if (image->GetClass(i) != nullptr) ++classes;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Interpreter: started the script program 0x%08X: %u classes, %u bytes of code, %u strings, "
                     "%u runtime\n",
                     program, classes, image->CodeBytes(), image->StringCount(), InterpRuntimeCount());
    return true;
}

bool StopGameInterpreter()
{
    InterpreterService* service = FindGameInterpreterService();
    if (service == nullptr) return false;
    // Counted before the shutdown, so the log tells how many runtimes were still there when it
    // began.
    const std::uint32_t runtimes = InterpRuntimeCount();
    const bool wasRunning = service->Shutdown(false);
    service->Release();
    // Stopping an interpreter that was not running logs nothing and returns false.
    if (wasRunning)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Interpreter: stopped (%u runtimes left at the end)\n",
                         runtimes);
    return wasRunning;
}
