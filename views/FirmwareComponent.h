#pragma once
// The receiver's firmware components, by the words its "[VERSION]" reply lines start with.

namespace FirmwareComponent {

inline constexpr const char* COMPONENT_NAV = "NAV";
inline constexpr const char* COMPONENT_BOOT1 = "BOOT1";
inline constexpr const char* COMPONENT_BOOT2 = "BOOT2";
inline constexpr const char* COMPONENT_PIOBOOT = "PIOBOOT";
inline constexpr const char* COMPONENT_PIOAPP = "PIOAPP";
// The receiver's Bluetooth module.
inline constexpr const char* COMPONENT_BLUETOOTH = "BLUETOOTH";

}  // namespace FirmwareComponent
