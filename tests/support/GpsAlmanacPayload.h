#pragma once
// The GPS body of the almanac message: receive week and time, almanac week and toa, a PRN byte,
// then 35 pages of words 3-10 (24 data bits each, most significant byte first): the almanac
// pages of PRN 1-32, subframe 5 page 25, subframe 4 page 18 and subframe 4 page 25.

#include <cstdint>
#include <string>

inline constexpr int kGpsAlmanacPages = 35;
inline constexpr int kGpsAlmanacHealthPage = 32;     // subframe 5 page 25
inline constexpr int kGpsAlmanacIonoUtcPage = 33;    // subframe 4 page 18
inline constexpr int kGpsAlmanacAntiSpoofPage = 34;  // subframe 4 page 25

// The header defaults are the receive time and almanac week the message tests use.
struct GpsAlmanacBody {
    uint16_t rcvdWeek = 2201;
    uint32_t rcvdMsecs = 345600000;
    uint16_t almWeek = 0x3FE;
    uint32_t toa = 61440;  // s, 15 x 4096
    uint8_t prn = 7;
    uint32_t pages[kGpsAlmanacPages][8] = {};  // pages[p][k - 3] is word k of page p
};

std::string GpsAlmanacPayload(const GpsAlmanacBody& body);

// Raw fields of an almanac page (IS-GPS-200 subframe 4/5 almanac layout).
struct GpsAlmanacPage {
    uint32_t svId = 0;
    uint32_t e = 0;                         // 16 bits, 2^-21
    uint32_t toa = 15;                      // 8 bits, 4096 s
    uint32_t deltaI = 0;                    // 16 bits signed, 2^-19 semicircles
    uint32_t omegaDot = 0;                  // 16 bits signed, 2^-38 semicircles/s
    uint32_t health = 0;                    // 8 bits
    uint32_t sqrtA = 5153u * 2048u;         // 24 bits, 2^-11
    uint32_t omega0 = 0, argP = 0, m0 = 0;  // 24 bits signed, 2^-23 semicircles
    uint32_t af0 = 0, af1 = 0;              // 11 bits signed each
};

// Writes the page of the PRN (1-32) with data id 01.
void SetGpsAlmanacPage(GpsAlmanacBody& body, int prn, const GpsAlmanacPage& page);
