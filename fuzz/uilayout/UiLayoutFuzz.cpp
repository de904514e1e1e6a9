// UI layout descriptions (data type 40) in their stored form, plain or compact (the first
// byte chooses), read through a master property table of the UI properties. A layout that
// reads through is written back, read again and resolved; its first element is built under
// a live element manager, so the description a damaged archive leaves behind is exercised
// by the element core too.
#include <cstdint>

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/UILayoutInput.h"

extern "C" int QORIN_FUZZ_ENTRY(uilayout)(const uint8_t* data, size_t size)
{
    static uitest::UIWorld* world = new uitest::UIWorld();
    const fuzzsupport::UILayoutInput input(data, size);
    if (!input.IsRead()) return 0;

    MemoryArchive out;
    out.InitForWrite();
    out.SetFlags(input.GetFlags());
    input.GetLayout()->Serialize(out);
    auto* again = new LayoutDesc();
    MemoryArchive back(out.GetWrittenSlice());
    back.SetFlags(input.GetFlags());
    again->Serialize(back);
    again->Release();

    if (UIElement* element = input.BuildFirstElement(*world)) {
        world->Manager().Update();
        delete element;
    }
    return 0;
}
