#pragma once

#include "services/DirectoryImport.h"

namespace qv {

// The catalogue's side of an import of dropped staff sheets: the core's
// import service, which quorvista-cli import runs too.
namespace catalogimport {

using TImportRequest = TDirectoryImportRequest;
using TImportEnd = TDirectoryImportEnd;

inline TImportEnd runImport(const TImportRequest& aRequest, const TStopFlag& aStop)
{
    return runDirectoryImport(aRequest, aStop);
}

} // namespace catalogimport
} // namespace qv
