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
#include "message/ZephFrameRules.h"

namespace {

template <class Handler>
DumpHandlerEntry Entry(const char* name, const char* subId = "") {
    return {name, subId, std::make_unique<Handler>()};
}

template <class Handler>
DumpHandlerEntry GlonassEntry(GlonassChannelTable& channels, const char* name) {
    return {name, "", std::make_unique<Handler>(channels)};
}

}  // namespace

DumpHandlerTable::DumpHandlerTable() {
    rows_.push_back(Entry<DumpMessagePVT1B>("[PVT1B]"));
    rows_.push_back(Entry<DumpMessageCHNLSTATUS1B>("[CHNLSTATUS1B]"));
    rows_.push_back(Entry<DumpMessageCHNLSTATUS1B_AZEL>("[CHNLSTATUS1B]", "AZEL"));
    rows_.push_back(Entry<DumpMessageCHNLSTATUS1B_TRK>("[CHNLSTATUS1B]", "TRK"));
    rows_.push_back(Entry<DumpMessageCHNLSTATUS1B_CNO>("[CHNLSTATUS1B]", "CNO"));
    rows_.push_back(GlonassEntry<DumpMessageMEAS1B>(glonassChannels_, "[MEAS1B]"));
    rows_.push_back(Entry<DumpMessageEPHEM1B>("[EPHEM1B]"));
    rows_.push_back(Entry<DumpMessageHRSATLIST1B>("[HRSATLIST1B]"));
    rows_.push_back(Entry<DumpMessageHRSTATUS1B>("[HRSTATUS1B]"));
    rows_.push_back(GlonassEntry<DumpMessageALM1B>(glonassChannels_, "[ALM1B]"));
    rows_.push_back(Entry<DumpMessageECHODGPSB>("[ECHODGPSB]"));
    rows_.push_back(Entry<DumpMessageRTKSTATUS1B>("[RTKSTATUS1B]"));
    rows_.push_back(Entry<DumpMessagePHASENAVSTATUS1B>("[PHASENAVSTATUS1B]"));
    rows_.push_back(Entry<DumpMessageCODENAVSTATUS1B>("[CODENAVSTATUS1B]"));
    rows_.push_back(Entry<DumpMessageMBRTK1B>("[MBRTK1B]"));
    rows_.push_back(Entry<DumpMessageNAVCONFIG1B>("[NAVCONFIG1B]"));
    rows_.push_back({"ASCII message (type mnemonic in the box below)", "", nullptr});
}

DumpMessageHandler* DumpHandlerTable::FindDumpHandler(const std::string& name, const std::string& subId) {
    for (const DumpHandlerEntry& row : rows_) {
        if (row.messageName == name && (subId.empty() || row.subId == subId)) return row.handler.get();
    }
    // A name too short to have a letter before its closing bracket names no message at all.
    if (name.size() < 2) return nullptr;
    return ZephFrameRules::Receiver().IsBinaryName(name.data(), name.size()) ? nullptr : &asciiDumper_;
}
