// The detect node and its detection job: a box placed at a detect target (the first object of
// the target port, or the object running the script) finds the world objects in it; those
// that pass the node's filters and, unless switched off, can be seen from the ray start have
// scripts started for them: one on the object running the script per object found, one on
// each object found, and one on the object running the script with the whole list.
//
// The job holds objects by their InstanceIDs only: an object that left the world between the
// query and its results is dropped, and a job whose object running the script left does
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "core/object/RefCounted.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"

class WorldEntity;

// How the job asks the physics: the collision query service {D5A50D49-…} unless another is
// installed (tests).
class ScriptDetectQueries {
public:
    // The box query: with a completion the answer may come later, through it; without one
    // the handler hears every hit before the call returns.
    virtual void Detect(const DetectRequest& request, DetectHandler* handler, QueryCompletion* completion) = 0;
    // Whether something the filter lets through lies between the two positions.
    virtual bool IsRayBlocked(const Position& from, const Position& to, ObjectFilter* filter) = 0;

protected:
    ~ScriptDetectQueries() = default;
};
// Null puts the collision query service back.
void SetScriptDetectQueries(ScriptDetectQueries* queries);
ScriptDetectQueries& GetScriptDetectQueries();
// The built-in queries through the collision query service.
ScriptDetectQueries& GetBuiltInScriptDetectQueries();

// The settings are the node's own fields.
class DetectScriptNode final : public ScriptNode, public DetectRequestSettings {
public:
    static constexpr std::uint32_t kTypeId = 46;
    static constexpr std::uint32_t kScriptKeyEnum = 31;

    DetectScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // "[Invalid Target]" without a script, else "RunOnSelf: …", "RunOnOther: …", "RunForAll: …"
    // for the scripts set.
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;
    // With a context, the tables holding the scripts of ThisObjectID and AllObjectsID; the
    // script started on the other object is that object's own.
    void CollectDataIdsUnscoped(const void* context, DataIDSet& out) const override;

    const DetectRequestSettings& GetSettings() const { return *this; }
    DetectRequestSettings& GetSettings() { return *this; }
};

// One detection: made by the activation (count 1), alive while a deferred query holds it.
class DetectionJob final : public SimpleRefCounted, public QueryCompletion {
public:
    // What the scripts the job starts are told.
    static constexpr PropertyID kDetectedProperty = 696;
    static constexpr PropertyID kExecutorProperty = 226;
    static constexpr PropertyID kDetectionTimeProperty = 995;
    static constexpr PropertyID kDetectedListProperty = 530;
    // Headings this close to 0 keep the detect target's whole rotation.
    static constexpr float kNearZeroHeading = 0.0002f;

    DetectionJob(InstanceID executor, InstanceID targetPortEntity, InstanceID detectTarget,
                 const ScriptRunParams& params, const DetectRequestSettings& settings, std::uint32_t runMode);

    // Places the box and asks the query; false (nothing asked) when the executor or the detect
    // target is missing, the target stands nowhere, or the box is not made of finite numbers.
    bool Start();
    void OnQueryResults(std::uint32_t word, const Buffer<DetectHit>& results);
    void ProcessResults(const Buffer<DetectHit>& results);
    bool HasLineOfSight(WorldEntity* candidate) const;
    // The deferred query's answer.
    void OnQueryDone(std::uint32_t code, SerializableObject* handler) override;

    // The stored form (the landed detect request's): executor, detect target, parameters,
    // settings, run mode.
    void Serialize(Archive& archive);
    const DetectScriptRequest& GetRecord() const { return *m_record; }
    double GetDetectionTime() const { return m_detectionTime; }
    const Position& GetDetectionPosition() const { return m_record->position; }
    std::uint32_t GetDetectedCount() const { return m_detected; }

protected:
    ~DetectionJob() override;

private:
    ScriptRunParams MakeRunParams() const;
    void RunScript(InstanceID where, std::uint32_t script, ScriptRunParams& params) const;

    DetectScriptRequest* m_record = nullptr;
    double m_detectionTime = 0.0;
    DetectHitList* m_hits = nullptr;
    bool m_pending = false;
    std::uint32_t m_detected = 0;
};

// The query filter of a detection: dynamic entities only, objects that are no entities
// rejected, and entities ethereal to the mask (a bit shared with property 28) left out.
class DetectionFilter final : public FilterObjectBase {
public:
    // {4F0C7A51-2B6E-4D3A-9E85-71C2D0B6A934}
    static constexpr CLSID ClassId = MakeGuid(0x4F0C7A51, 0x2B6E, 0x4D3A, 0x9E85, 0x71C2D0B6A934ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetTypeMask() override { return 0xFFFFFFFFu; }
    std::uint32_t Test(const WorldObjectRef& object) override;

    bool dynamicOnly = false;
    bool rejectNotDetectable = true;
    // Dynamic entities are let through (a ray they do not stop).
    bool passDynamic = false;
    std::uint32_t etherealMask = 0;
    // Objects the filter leaves out whatever else (the ray's own ends).
    Buffer<InstanceID> ignored;
};
