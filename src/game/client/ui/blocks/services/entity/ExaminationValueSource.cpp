/*
 * Holds the one installed source pointer for the getter to return; it is null until the setter
 * runs.
 */
#include "game/client/ui/blocks/services/entity/ExaminationValueSource.h"

namespace {

ExaminationValueSource* g_examinationSource = nullptr;

} // namespace

void SetExaminationValueSource(ExaminationValueSource* source)
{
    g_examinationSource = source;
}

ExaminationValueSource* GetExaminationValueSource()
{
    return g_examinationSource;
}
