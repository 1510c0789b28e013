#include "tests/support/ServiceSatelliteListPayload.h"

#include <stdexcept>

std::string ServiceSatelliteListPayload(const std::vector<ListedServiceSatellite>& satellites) {
    PayloadBuilder p;
    p.U8(uint32_t(satellites.size()));
    for (const ListedServiceSatellite& s : satellites) p.U16(s.id).F64(s.longitude).U8(s.look).U8(s.mode);
    return p.Build();
}

CZephHRSATLIST1B DecodedServiceSatelliteList(const std::vector<ListedServiceSatellite>& satellites,
                                             const FrameHeader& header) {
    const std::string frame = BuildFrame("[HRSATLIST1B]", header, ServiceSatelliteListPayload(satellites));
    CZephHRSATLIST1B list;
    if (!list.Decode(frame.data(), int(frame.size())))
        throw std::runtime_error("the satellite list does not decode");
    return list;
}
