#include "message/MessageRegistry.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "message/CZephALM1B.h"
#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephCODENAVSTATUS1B.h"
#include "message/CZephECHODGPSB.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephHRSATLIST1B.h"
#include "message/CZephHRSTATUS1B.h"
#include "message/CZephMBRTK1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephMEAS2B.h"
#include "message/CZephMEAS3B.h"
#include "message/CZephNAVCONFIG1B.h"
#include "message/CZephPHASENAVSTATUS1B.h"
#include "message/CZephPVT1B.h"
#include "message/CZephRTKRADIOSTATUS1B.h"
#include "message/CZephRTKSTATUS1B.h"
#include "message/CZephRTKSTATUS2B.h"

namespace {

template <typename Message>
std::unique_ptr<CZephMessageBase> Make(GlonassChannelTable& channels) {
    if constexpr (std::is_constructible_v<Message, GlonassChannelTable&>)
        return std::make_unique<Message>(channels);
    else
        return std::make_unique<Message>();
}

using Entry = MessageRegistry::Entry;
using T = ReceiverTopic;
using Id = MessageId;

// The second position frame has the first's layout behind a name of the same length.
constexpr auto kEntries = std::to_array<Entry>({
    {"[PVT1B]", Id::kPvt1b, T::kPositionVelocity, &Make<CZephPVT1B>},
    {"[PVT2B]", Id::kPvt2b, T::kPositionVelocity, &Make<CZephPVT1B>},
    {"[MEAS1B]", Id::kMeas1b, T::kMeasurements, &Make<CZephMEAS1B>},
    {"[MEAS2B]", Id::kMeas2b, T::kMeasurements, &Make<CZephMEAS2B>},
    {"[MEAS3B]", Id::kMeas3b, T::kMeasurements, &Make<CZephMEAS3B>},
    {"[CHNLSTATUS1B]", Id::kChannelStatus1b, T::kChannelStatus, &Make<CZephCHNLSTATUS1B>},
    {"[HRSATLIST1B]", Id::kCorrectionSatelliteList1b, T::kSatellites, &Make<CZephHRSATLIST1B>},
    {"[ALM1B]", Id::kAlmanac1b, T::kSatellites, &Make<CZephALM1B>},
    {"[EPHEM1B]", Id::kEphemeris1b, T::kSatellites, &Make<CZephEPHEM1B>},
    {"[DEFINEHRSAT]", Id::kDefineCorrectionSatellite, T::kSatellites, nullptr},
    {"[HRSTATUS1B]", Id::kCorrectionStatus1b, T::kNavigationStatus, &Make<CZephHRSTATUS1B>},
    {"[ECHODGPSB]", Id::kCorrectionEcho, T::kNavigationStatus, &Make<CZephECHODGPSB>},
    {"[CODENAVSTATUS1B]", Id::kCodeNavStatus1b, T::kNavigationStatus, &Make<CZephCODENAVSTATUS1B>},
    {"[PHASENAVSTATUS1B]", Id::kPhaseNavStatus1b, T::kNavigationStatus, &Make<CZephPHASENAVSTATUS1B>},
    {"[NAVCONFIG1B]", Id::kNavConfig1b, T::kNavigationStatus, &Make<CZephNAVCONFIG1B>},
    {"[RTKSTATUS1B]", Id::kRtkStatus1b, T::kRtkStatus, &Make<CZephRTKSTATUS1B>},
    {"[RTKSTATUS2B]", Id::kRtkStatus2b, T::kRtkStatus, &Make<CZephRTKSTATUS2B>},
    {"[MBRTK1B]", Id::kMovingBaseRtk1b, T::kRtkStatus, &Make<CZephMBRTK1B>},
    {"[RTKRADIOSTATUS1B]", Id::kRtkRadioStatus1b, T::kRtkStatus, &Make<CZephRTKRADIOSTATUS1B>},
    {"[RTKMODE]", Id::kRtkMode, T::kRtkStatus, nullptr},
    {"[BATSTAT]", Id::kBatteryStatus, T::kBattery, nullptr},
    {"[PWALARMLVL]", Id::kPowerAlarmLevel, T::kBattery, nullptr},
    {"[OK]", Id::kOk, T::kReply, nullptr},
    {"[PING]", Id::kPing, T::kReply, nullptr},
    {"[PIOPING]", Id::kPortPing, T::kReply, nullptr},
    {"[VERSION]", Id::kVersion, T::kReply, nullptr},
    {"[PIOVERSION]", Id::kIoBoardVersion, T::kReply, nullptr},
    {"[PRODUCTINFO]", Id::kProductInfo, T::kReply, nullptr},
    {"[PROCESSRATE]", Id::kProcessRate, T::kReply, nullptr},
    {"[ANTENNAHEIGHT]", Id::kAntennaHeight, T::kReply, nullptr},
    {"[HELIORAYMODE]", Id::kEngineMode, T::kReply, nullptr},
    {"[RTKTIMEOUT]", Id::kRtkTimeout, T::kReply, nullptr},
    {"[PRDGPSTIMEOUT]", Id::kCorrectionTimeout, T::kReply, nullptr},
    {"[RADIOSTAT]", Id::kRadioStatus, T::kReply, nullptr},
    {"[SETPOSITION]", Id::kSetPosition, T::kReply, nullptr},
    {"[OUTPUT]", Id::kOutput, T::kReply, nullptr},
    {"[QJVQUICKSTART]", Id::kQuickStartStatus, T::kReply, nullptr},
    {"[PRDGPSMODE]", Id::kCorrectionMode, T::kReply, nullptr},
    {"[PROFILE]", Id::kProfileList, T::kReply, nullptr},
    {"[USEPROFILE]", Id::kProfileInUse, T::kReply, nullptr},
    {"[PROFILE_BEGIN]", Id::kProfileBegin, T::kReply, nullptr},
    {"[PROFILE_END]", Id::kProfileEnd, T::kReply, nullptr},
    {"[DBA]", Id::kDbAlert, T::kReply, nullptr},
    {"[PANICA]", Id::kPanicAlert, T::kReply, nullptr},
});

// The entries by the length of their names, each length's in the table's order: a name is compared
// with those of its own length only.
constexpr size_t kLongestName = [] {
    size_t longest = 0;
    for (const Entry& entry : kEntries) longest = std::max(longest, entry.name.size());
    return longest;
}();
static_assert(kEntries.size() <= UINT8_MAX);
struct LengthIndex {
    std::array<uint8_t, kEntries.size()> order{};
    // The entries of length n are order[start[n]] up to order[start[n + 1]].
    std::array<uint8_t, kLongestName + 2> start{};
};
constexpr LengthIndex kByLength = [] {
    LengthIndex index;
    size_t next = 0;
    for (size_t length = 0; length <= kLongestName; ++length) {
        index.start[length] = uint8_t(next);
        for (size_t i = 0; i < kEntries.size(); ++i)
            if (kEntries[i].name.size() == length) index.order[next++] = uint8_t(i);
    }
    index.start[kLongestName + 1] = uint8_t(next);
    return index;
}();

}  // namespace

const MessageRegistry::Entry* MessageRegistry::Find(std::string_view name) {
    if (name.size() > kLongestName) return nullptr;
    for (size_t k = kByLength.start[name.size()]; k < kByLength.start[name.size() + 1]; ++k) {
        const Entry& entry = kEntries[kByLength.order[k]];
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

MessageId MessageRegistry::IdOf(std::string_view name) {
    const Entry* entry = Find(name);
    return entry != nullptr ? entry->id : MessageId::kUnknown;
}

ReceiverTopic MessageRegistry::TopicOf(std::string_view name) {
    const Entry* entry = Find(name);
    return entry != nullptr ? entry->topic : ReceiverTopic::kOther;
}

std::unique_ptr<CZephMessageBase> MessageRegistry::Decode(std::string_view name, const char* frame,
                                                          int length, GlonassChannelTable& channels) {
    const Entry* entry = Find(name);
    if (entry == nullptr || entry->makeDecoder == nullptr || frame == nullptr) return nullptr;
    std::unique_ptr<CZephMessageBase> message = entry->makeDecoder(channels);
    if (!message->Decode(frame, length)) return nullptr;
    return message;
}

std::span<const MessageRegistry::Entry> MessageRegistry::Entries() { return kEntries; }
