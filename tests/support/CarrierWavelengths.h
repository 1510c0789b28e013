#pragma once
// Carrier wavelengths (m) as published for the receiver's messages, written out for the tests
// rather than taken from the code under test.

inline constexpr double kSpeedOfLight = 299792458.0;  // m/s

inline constexpr double kLambdaL1 = 0.19029367279836487;  // GPS L1, SBAS, Galileo E1, QZSS L1
inline constexpr double kLambdaL2 = 0.24421021342456825;
inline constexpr double kLambdaL5 = 0.25482804879085386;  // also Galileo E5a
inline constexpr double kLambdaE5b = 0.2483493695843067;  // also BeiDou B2
inline constexpr double kLambdaE5 = 0.251547000952345;
inline constexpr double kLambdaB1 = 0.19203948631027648;

// GLONASS G1 and G2 of the frequency channel k.
inline double LambdaG1(int k) { return kSpeedOfLight / ((1602.0 + 0.5625 * k) * 1e6); }
inline double LambdaG2(int k) { return kSpeedOfLight / ((1246.0 + 0.4375 * k) * 1e6); }
