/*
 * Reads the stamp and text from the version record of the general archive's controller.
 */
#include "engine/shared/database/GeneralDataFile.h"

#include "engine/shared/database/DBCache.h"
#include "engine/shared/datfile/DiskController.h"

namespace generaldatafile_detail {

DiskController* GeneralController()
{
    // A cross-cast: the result is null when no cache is installed or its class does not also
    // derive from DataFileControllerSource, and both accessors then return empty values.
    auto* source = dynamic_cast<DataFileControllerSource*>(GetDBCache());
    return source != nullptr ? source->GetDataFileController(kGeneralDataFileId) : nullptr;
}

} // namespace generaldatafile_detail

GUID& GetGeneralDataFileStamp(GUID& out)
{
    DiskController* controller = generaldatafile_detail::GeneralController();
    out = controller != nullptr ? controller->GetVersionRecord().first.ToGuid() : GUID();
    return out;
}

RefString GetGeneralDataFileText(RefString& out)
{
    DiskController* controller = generaldatafile_detail::GeneralController();
    out = controller != nullptr ? RefString(controller->GetVersionRecord().text.c_str()) : RefString();
    return out;
}
