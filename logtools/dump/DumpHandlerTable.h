#pragma once
// The dump handlers of the data-parsing tool: 17 rows in list order (the last one, the ASCII row,
// has no handler of its own) and the one ASCII dumper used for every ASCII mnemonic.

#include <memory>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageASCII.h"
#include "logtools/dump/DumpMessageHandler.h"
#include "message/GlonassChannelTable.h"

struct DumpHandlerEntry {
    std::string messageName;
    std::string subId;
    std::unique_ptr<DumpMessageHandler> handler;  // null for the ASCII row
};

class DumpHandlerTable {
  public:
    static constexpr int kAsciiRow = 16;

    DumpHandlerTable();
    DumpHandlerTable(const DumpHandlerTable&) = delete;
    DumpHandlerTable& operator=(const DumpHandlerTable&) = delete;

    int RowCount() const { return int(rows_.size()); }
    const DumpHandlerEntry& Row(int row) const { return rows_.at(size_t(row)); }
    DumpMessageASCII& AsciiDumper() { return asciiDumper_; }
    // The GLONASS channels the measurement and almanac dumps decode with; the live receiver's
    // table plays no part.
    GlonassChannelTable& GlonassChannels() { return glonassChannels_; }

    // The first row whose name equals name (case-sensitive) and whose sub-id equals subId, or any
    // sub-id when subId is empty. Without such a row a name whose letter before the closing bracket
    // is not 'B' or 'b' goes to the ASCII dumper. Null otherwise: the caller reports kNoDumperText.
    DumpMessageHandler* FindDumpHandler(const std::string& name, const std::string& subId);

  private:
    GlonassChannelTable glonassChannels_;  // before the handlers that hold it
    std::vector<DumpHandlerEntry> rows_;
    DumpMessageASCII asciiDumper_;
};
