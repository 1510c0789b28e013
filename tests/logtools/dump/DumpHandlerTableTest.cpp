#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "logtools/dump/DumpHandlerTable.h"
#include "logtools/dump/DumpMessageALM1B.h"
#include "logtools/dump/DumpMessageCHNLSTATUS1B.h"
#include "logtools/dump/DumpMessageCHNLSTATUS1B_AZEL.h"
#include "logtools/dump/DumpMessageCHNLSTATUS1B_CNO.h"
#include "logtools/dump/DumpMessageCHNLSTATUS1B_TRK.h"
#include "logtools/dump/DumpMessageCODENAVSTATUS1B.h"
#include "logtools/dump/DumpMessageECHODGPSB.h"
#include "logtools/dump/DumpMessageEPHEM1B.h"
#include "logtools/dump/DumpMessageHRSATLIST1B.h"
#include "logtools/dump/DumpMessageHRSTATUS1B.h"
#include "logtools/dump/DumpMessageMBRTK1B.h"
#include "logtools/dump/DumpMessageMEAS1B.h"
#include "logtools/dump/DumpMessageNAVCONFIG1B.h"
#include "logtools/dump/DumpMessagePHASENAVSTATUS1B.h"
#include "logtools/dump/DumpMessagePVT1B.h"
#include "logtools/dump/DumpMessageRTKSTATUS1B.h"

namespace {

struct RowCase {
    const char* name;
    const char* subId;
    const std::type_info& handler;
};

TEST(DumpHandlerTable, HoldsTheRowsInListOrder) {
    const RowCase rows[] = {
        {"[PVT1B]", "", typeid(DumpMessagePVT1B)},
        {"[CHNLSTATUS1B]", "", typeid(DumpMessageCHNLSTATUS1B)},
        {"[CHNLSTATUS1B]", "AZEL", typeid(DumpMessageCHNLSTATUS1B_AZEL)},
        {"[CHNLSTATUS1B]", "TRK", typeid(DumpMessageCHNLSTATUS1B_TRK)},
        {"[CHNLSTATUS1B]", "CNO", typeid(DumpMessageCHNLSTATUS1B_CNO)},
        {"[MEAS1B]", "", typeid(DumpMessageMEAS1B)},
        {"[EPHEM1B]", "", typeid(DumpMessageEPHEM1B)},
        {"[HRSATLIST1B]", "", typeid(DumpMessageHRSATLIST1B)},
        {"[HRSTATUS1B]", "", typeid(DumpMessageHRSTATUS1B)},
        {"[ALM1B]", "", typeid(DumpMessageALM1B)},
        {"[ECHODGPSB]", "", typeid(DumpMessageECHODGPSB)},
        {"[RTKSTATUS1B]", "", typeid(DumpMessageRTKSTATUS1B)},
        {"[PHASENAVSTATUS1B]", "", typeid(DumpMessagePHASENAVSTATUS1B)},
        {"[CODENAVSTATUS1B]", "", typeid(DumpMessageCODENAVSTATUS1B)},
        {"[MBRTK1B]", "", typeid(DumpMessageMBRTK1B)},
        {"[NAVCONFIG1B]", "", typeid(DumpMessageNAVCONFIG1B)},
    };
    DumpHandlerTable table;
    ASSERT_EQ(table.RowCount(), 17);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const DumpHandlerEntry& row = table.Row(i);
        EXPECT_EQ(row.messageName, rows[i].name);
        EXPECT_EQ(row.subId, rows[i].subId);
        ASSERT_NE(row.handler, nullptr);
        EXPECT_EQ(typeid(*row.handler), rows[i].handler);
    }
    const DumpHandlerEntry& ascii = table.Row(DumpHandlerTable::kAsciiRow);
    EXPECT_EQ(ascii.messageName, "ASCII message (type mnemonic in the box below)");
    EXPECT_EQ(ascii.subId, "");
    EXPECT_EQ(ascii.handler, nullptr);
}

TEST(DumpHandlerTable, OnlyTheGlonassSplittingDumpsWantASecondFile) {
    DumpHandlerTable table;
    for (int i = 0; i < DumpHandlerTable::kAsciiRow; ++i) {
        const DumpHandlerEntry& row = table.Row(i);
        const bool wanted = row.messageName == "[ALM1B]" || row.messageName == "[EPHEM1B]";
        EXPECT_EQ(row.handler->WantsGlonassFile(), wanted) << row.messageName;
    }
    EXPECT_FALSE(table.AsciiDumper().WantsGlonassFile());
}

enum Choice { kRefused = -2, kAscii = -1 };

struct SelectionCase {
    std::string name;
    std::string subId;
    int choice;  // a row, kAscii or kRefused
};

TEST(DumpHandlerTable, FindDumpHandlerPicksRowAsciiDumperOrNothing) {
    const SelectionCase cases[] = {
        {"[PVT1B]", "", 0},
        {"[CHNLSTATUS1B]", "", 1},
        {"[CHNLSTATUS1B]", "AZEL", 2},
        {"[CHNLSTATUS1B]", "TRK", 3},
        {"[CHNLSTATUS1B]", "CNO", 4},
        {"[CHNLSTATUS1B]", "XYZ", kRefused},
        {"[CHNLSTATUS1B]", "trk", kRefused},
        {"[PVT1B]", "TRK", kRefused},
        {"[NAVCONFIG1B]", "", 15},
        {"[MEAS2B]", "", kRefused},
        {"[pvt1b]", "", kRefused},
        {"[VERSION]", "", kAscii},
        {"[version]", "", kAscii},
        {"[GPGGA]", "", kAscii},
        {"[]", "", kAscii},
        {"ASCII message (type mnemonic in the box below)", "", kRefused},
        {"]", "", kRefused},
        {"", "", kRefused},
    };
    DumpHandlerTable table;
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.subId);
        const DumpMessageHandler* found = table.FindDumpHandler(c.name, c.subId);
        switch (c.choice) {
            case kRefused:
                EXPECT_EQ(found, nullptr);
                break;
            case kAscii:
                EXPECT_EQ(found, &table.AsciiDumper());
                break;
            default:
                EXPECT_EQ(found, table.Row(c.choice).handler.get());
        }
    }
}

}  // namespace
