// A camera description in text data, read by the description's own text reader (its fields,
// the target and the controller), then stored and read back. The controller's kind is named by
// enumeration 55, served by an in-memory database, and made by the game's controller factory as
// in the running client (the game's third-person camera for kind 1); whatever was read must
// store, and a description with a controller must read back (one without has no kind to read).
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraControllers.h"
#include "engine/client/reziruza/camera/DBCameraState.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "fuzz/cameradesc/CameraKinds.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MemoryDatabase.h"
#include "fuzz/support/ReflectedTextFields.h"
#include "game/client/scriptglue/GameCameraControllerFactory.h"

extern "C" int QORIN_FUZZ_ENTRY(cameradesc)(const uint8_t* data, size_t size)
{
    SetEngineCameraControllerMaker(&MakeEngineCameraController);
    static GameCameraControllerFactory factory;
    SetCameraControllerFactory(&factory);
    fuzzsupport::MemoryDatabase database;
    RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, EnumMapper::kDataType));
    database.SetMasterMap({{EnumMapper::kMapSelector, cameradesc::kEnumerationMap}});
    database.PutMap(cameradesc::kEnumerationMap, {{kCameraControllerKindEnum, cameradesc::kKindsMapper}});
    dbtest::EnumMapperContent kinds;
    kinds.names = cameradesc::KindNames();
    database.Put(cameradesc::kKindsMapper, dbtest::WriteEnumMapper(cameradesc::kKindsMapper, kinds));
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
    SetCameraControllerFactory(nullptr);
    SetEngineCameraControllerMaker(nullptr);
    return 0;
}
