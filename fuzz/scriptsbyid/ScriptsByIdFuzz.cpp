// Scripts the program loads by id through the process database cache, served from an in-memory
// store: the first byte picks what is asked for, then come two framed parts. Even: a script
// table (the first part) asked for by its id; activating it loads what its trees name, among
// them the scriptlet (the second part) a scriptlet node names by id. Odd: the interpreter
// service's program (the first part) under the id data-id map 14 gives the game program's index,
// with the class data object (the second part) under the ids of the first class indices; the
// service starts the interpreter over it and stops it again.
#include <cstdint>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/database/InterpreterService.h"
#include "engine/shared/script/node/ScriptNodeFamilies.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "fuzz/scriptsbyid/ScriptsById.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MemoryDatabase.h"

namespace {

constexpr DID kProgramMap = 0x2800000E;

class GameProgramService final : public InterpreterService {
protected:
    std::uint32_t GetProgramIndex() override { return scriptsbyid::kProgramIndex; }
};

bool RegisterScriptTypes()
{
    RegisterScriptNodeFamilies();
    RegisterScriptTargetTypes();
    return true;
}

void LoadTable()
{
    if (DBScriptTable* table = GetDBObjectAs<DBScriptTable>(scriptsbyid::TableId())) table->Release();
}

void StartProgram()
{
    auto* service = new GameProgramService();
    if (service->Init()) service->Shutdown(false);
    service->Release();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(scriptsbyid)(const uint8_t* data, size_t size)
{
    static const bool registered = RegisterScriptTypes();
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const bool program = (input.Byte() & 1) != 0;
    const auto first = input.Part();
    const auto second = input.Part();
    const dbtest::Bytes main(first.begin(), first.end());
    const dbtest::Bytes named(second.begin(), second.end());

    fuzzsupport::MemoryDatabase database;
    if (program) {
        RegisterScriptDatabaseTypes();
        database.SetMasterMap({{kProgramDIDMap, kProgramMap}});
        database.PutMap(kProgramMap, {{scriptsbyid::kProgramIndex, scriptsbyid::ProgramId()}});
        database.Put(scriptsbyid::ProgramId(), main);
        for (std::uint32_t index = 0; index < scriptsbyid::kClassDataIndices; ++index)
            database.Put(ScriptClassDataDID(index), named);
        StartProgram();
    } else {
        RegisterScriptTableType();
        RegisterScriptletType();
        database.Put(scriptsbyid::TableId(), main);
        database.Put(scriptsbyid::ScriptletId(), named);
        LoadTable();
    }
    return 0;
}
