// InterpreterService: the COM-like service object that starts and stops the one interpreter.
//
// Init loads the program (the database object of data type 62 whose id the derived class
// names through GetProgramIndex and data-id map 14) into a DBResolver and starts the
// interpreter over it with the table sizes of the process mode; the resolver, and with it the
// program object, is held until Shutdown. The game layer derives from it and answers its own
// program index. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/Interface.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"

class DBResolver;

// {DDF198C7-5ADB-4870-8C52-095F76BC5D35}
inline constexpr IID IID_InterpreterService = MakeGuid(0xDDF198C7, 0x5ADB, 0x4870, 0x8C52, 0x095F76BC5D35ull);
// The class id the game registers its interpreter service under; the application asks it after
// a data download whether the session can go on. {43AC4993-25F2-46DA-B6AA-C9756ADEA5C2}
inline constexpr CLSID CLSID_GameSessionService =
    MakeGuid(0x43AC4993, 0x25F2, 0x46DA, 0xB6AA, 0xC9756ADEA5C2ull);

// The data-id map that turns a program index into the program's id.
inline constexpr std::uint32_t kProgramDIDMap = 14;
// The process mode of the client: bit 30 (tables sized for a client or server) and bit 0.
inline constexpr std::uint32_t kClientProgramKind = 0x40000001u;

class InterpreterService : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_InterpreterService;

    explicit InterpreterService(std::uint32_t programKind = kClientProgramKind) noexcept;
    InterpreterService(const InterpreterService&) = delete;
    InterpreterService& operator=(const InterpreterService&) = delete;

    // Answers IID_InterpreterService and IID_Base.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // Loads the program and starts the interpreter; false (nothing created) when the program
    // cannot be had. While an interpreter runs, nothing happens and the answer is true.
    virtual bool Init();
    // Stops the interpreter and drops the program; true when one was running. The flag is
    // the caller's and is passed on to derived classes unchanged.
    virtual bool Shutdown(bool flag);
    // The program's id: the program index mapped through data-id map 14; InvalidDID for
    // index 0 or an index the map does not name.
    virtual DID GetProgramDID();

    bool IsHoldingProgram() const noexcept { return m_resolver != nullptr; }

protected:
    ~InterpreterService() override;

    // The derived class's program index; 0 (no program) in the base.
    virtual std::uint32_t GetProgramIndex() { return 0; }

private:
    std::uint32_t m_refCount = 1;
    std::uint32_t m_programKind;
    ScriptProgramLookup m_lookup;
    std::unique_ptr<DBResolver> m_resolver;
};

// Whether the session can go on after a data download: the interpreter service registered
// under CLSID_GameSessionService is asked to be ready (Init, true at once while an interpreter
// runs); false when none is registered or it cannot start.
bool GameSessionServiceAccepts();
