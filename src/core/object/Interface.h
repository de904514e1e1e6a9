// The interface object model: objects found by 16-byte GUIDs, asked for other interfaces
// with QueryInterface and kept alive by AddRef and Release.
//
// Every interface derives from IUnknown. A class that implements several interfaces derives
// from each of them and overrides the three operations once. Ownership rules:
//   - whatever hands out an interface (QueryInterface, the registry's lookups, CreateInstance)
//     adds one reference for the receiver;
//   - a failed QueryInterface writes null to the out pointer and adds nothing;
//   - every object answers IID_Base with its primary interface.
// Each interface names its own id as the static member InterfaceId, which InterfaceHolder
// uses to query for it.
#pragma once

#include <cstdint>

#include "platform/base/Guid.h"
#include "platform/base/Result.h"

// {DEADBEEF-0000-0000-0000-00000000ABCD}: answered by every own object.
constexpr IID IID_Base = MakeGuid(0xDEADBEEF, 0x0000, 0x0000, 0x0000, 0x00000000ABCDull);
// {4A28B2A4-B129-4853-97B8-13DB479F762C}: answered by class factories.
constexpr IID IID_ClassFactory = MakeGuid(0x4A28B2A4, 0xB129, 0x4853, 0x97B8, 0x13DB479F762Cull);

class IUnknown {
public:
    static constexpr IID InterfaceId = IID_Base;

    // S_OK and the interface (with one reference added) in *out; on failure a negative
    // code (E_NOINTERFACE for an id the object does not answer, E_POINTER for a null out)
    // and, when out is not null, null in *out.
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    // The new reference count.
    virtual std::uint32_t AddRef() = 0;
    // The new reference count; 0 means the object is gone.
    virtual std::uint32_t Release() = 0;

protected:
    // Objects end through Release, never through delete on an interface pointer; the
    // destructor is virtual so that an implementation may end itself with delete this.
    virtual ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_ClassFactory;

    // Creates an object and queries it for iid into *out (null on failure). A non-null outer
    // object (aggregation) is refused with CLASS_E_NOAGGREGATION by every factory of ours.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;

protected:
    ~IClassFactory() override = default;
};
