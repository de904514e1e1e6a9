// DBCameraState: a camera description (data type 13) — the clip and physics settings of a
// camera and the template controller every camera pushed from it clones.
//
// Stored form: the object header, then CameraEntity (word), ClipSpring_HalfLife, NearClip,
// FarClip (floats), UsePhysics, UseWaterSurfacePhysics, FollowPlayerUnderwater,
// DisableAutoTransitions (bytes 0 or 1), then the controller's kind as a word and the
// controller's own fields. A bool byte other than 0 or 1, or a kind the controller factory
// does not know, fails with E_FAIL and leaves no controller.
#pragma once

#include <cstdint>
#include <span>

#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraReflection.h"
#include "engine/shared/database/DBObject.h"

class DBCameraState : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 13;

    DBCameraState() = default;
    ~DBCameraState() override;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DBCameraState(); }

    // The text form: the field nodes under node ("Controller" holds one child naming the
    // kind); false when a field failed to read (the error is reported on its node).
    bool ReadText(PFileNode* node);
    bool WriteText(PFileNode* node);
    // The reflected fields in order ("Controller" last), and the class made from them.
    static std::span<const CameraField> Fields();
    static const ReflectedClass* Class();
    // The controller field's member in a description (for the field table).
    static void* ControllerSlot(void* object) { return &static_cast<DBCameraState*>(object)->m_controller; }

    CameraController* GetController() const { return m_controller; }
    // Takes ownership (the previous controller is deleted).
    void SetController(CameraController* controller);

    DID cameraEntity = InvalidDID;
    float clipSpringHalfLife = 1.0f;
    float nearClip = 0.1f;
    float farClip = 2000.0f;
    bool usePhysics = true;
    bool useWaterSurfacePhysics = false;
    bool followPlayerUnderwater = false;
    bool disableAutoTransitions = false;

private:
    CameraController* m_controller = nullptr;
};

// Files the data-type-13 object cache (the first registration wins).
bool RegisterCameraStateType();
