// Where the examination value of a live entity comes from (what an examine panel shows of it).
// Its owner, the entity service that builds those values, installs it; without it a live
// entity examines as an empty value. Main thread only.
#pragma once

class PropertyValue;
class WorldEntity;

class ExaminationValueSource {
public:
    virtual ~ExaminationValueSource() = default;
    // The entity's examination value into out; false when it has none.
    virtual bool GetExaminationValue(WorldEntity* entity, PropertyValue& out) = 0;
};
void SetExaminationValueSource(ExaminationValueSource* source);
ExaminationValueSource* GetExaminationValueSource();
