#pragma once
// Window messages between the main frame, the message tab host and the message views.

#include <cstdint>

// Sent to a view: lParam 1 shows it as a tab, 0 hides it.
inline constexpr uint32_t WM_SHOW_MESSAGE_VIEW = 0x4FA;
