// A camera description in text data, read by the description's own text reader (its fields,
// the target and the controller), then stored and read back. The controller kind names come from no
// enumeration here, so "Controller" takes its error paths; whatever was read must store, and a
// description with a controller must read back (one without has no kind to read).
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraControllers.h"
#include "engine/client/reziruza/camera/DBCameraState.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ReflectedTextFields.h"

extern "C" int QORIN_FUZZ_ENTRY(cameradesc)(const uint8_t* data, size_t size)
{
    SetEngineCameraControllerMaker(&MakeEngineCameraController);
    auto* state = new DBCameraState();
    if (PFileNode* root = fuzzsupport::ParseQuietTextData(data, size)) {
        SetPFileReportSink(&fuzzsupport::QuietTextFieldReports);
        state->ReadText(root);
        SetPFileReportSink(nullptr);
        root->Release();
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        state->Serialize(out);
        if (out.IsInError()) __builtin_trap();
        BufferSlice written = out.GetWrittenSlice();
        if (state->GetController() != nullptr) {
            MemoryArchive in(written);
            auto* again = new DBCameraState();
            again->Serialize(in);
            if (in.IsInError()) __builtin_trap();
            again->Release();
        }
    }
    state->Release();
    SetEngineCameraControllerMaker(nullptr);
    return 0;
}
