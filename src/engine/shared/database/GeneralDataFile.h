// The general data file's identity as the rest of the program sees it: the GUID version
// stamp and the version text of the archive that holds the general data file.
//
// The database cache itself knows no archives. A cache that maps data-file ids to disk
// controllers (the client data-file cache) also derives from DataFileControllerSource; these
// accessors ask the installed cache for it and answer the null GUID or the empty text when
// the installed cache has no controllers or no general file.
#pragma once

#include "core/string/RefString.h"
#include "engine/shared/datfile/DataFileId.h"
#include "platform/base/Guid.h"

class DiskController;

class DataFileControllerSource {
public:
    virtual ~DataFileControllerSource() = default;
    // The controller entered under the id, or null. Main thread only.
    virtual DiskController* GetDataFileController(const DataFileId& id) = 0;
};

// The id of the general data file of resource-set index 0.
inline constexpr DataFileId kGeneralDataFileId{0, 0x01030000u};

GUID& GetGeneralDataFileStamp(GUID& out);
RefString GetGeneralDataFileText(RefString& out);
