#pragma once
// The text a conversion's result code is shown with.

// The message for a RinexResult code; empty for RINEX_RESULT_FILE_DONE and unknown codes.
const char* RinexResultText(int code);
