// DiskControllerFileSource: a DBFileSource over one opened data archive, so the database
// cache reads stored objects (bytes and data version) through the archive's controller.
#pragma once

#include "engine/shared/database/DBFileSource.h"

class DiskController;

class DiskControllerFileSource final : public DBFileSource {
public:
    // The controller is not owned and must outlive the source.
    explicit DiskControllerFileSource(DiskController& controller) : m_controller(controller) {}
    bool HasFile(DID did) override;
    bool ReadFile(DID did, DBFileData& out) override;

private:
    DiskController& m_controller;
};
