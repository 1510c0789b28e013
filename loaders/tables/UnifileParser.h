#pragma once
// Reads the records of a multi-image file into its image table.

#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileRecordSource.h"
#include "loaders/tables/UnifileTrace.h"

class UnifileParser {
  public:
    // Stops at the end or at the first malformed line (traced with its line number); images completed
    // before that stay in the table. Records out of place are traced and skipped.
    static UnifileImageTable Parse(UnifileRecordSource& source, UnifileTrace& trace);
};
