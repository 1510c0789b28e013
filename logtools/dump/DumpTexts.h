#pragma once
// Texts the data-parsing tool shows; the worker hands them to its reporter.

#include <cstdint>

// The dump is split into numbered files after a file has more data lines than this.
inline constexpr uint32_t kDumpSplitLineCount = 64000;
// Text of the split option, formatted with kDumpSplitLineCount.
inline constexpr char kSplitOptionFormat[] = "Create a new file as the current one reaches %u lines of text";

inline constexpr char kChooseInputFileText[] = "Please choose input file name.";
inline constexpr char kInvalidPrnListText[] = "Invalid Entry into PRN list";
inline constexpr char kEnterAsciiMnemonicText[] = "Please enter an ASCII mnemonic.";
inline constexpr char kSelectDumpItemsText[] = "Please select one or more dump items from the list.";
inline constexpr char kSelectScanItemsText[] = "Please select dump items from the list.";
inline constexpr char kNoDumperText[] = "No Dumper for this message type has yet been implemented.";

// Formatted with a path.
inline constexpr char kOpenInputFailedFormat[] =
    "Unable to Open input file %s\r\nIs another program using it?";
inline constexpr char kOpenOutputFailedFormat[] =
    "Unable to Open output file %s\r\nIs another program using it (Excel, for example)?";
inline constexpr char kReadInputFailedFormat[] = "Unable to read input file %s";
inline constexpr char kWriteOutputFailedFormat[] = "Unable to write output file %s\r\nIs the disk full?";
// Formatted with the text of the fault that ended a run.
inline constexpr char kRunFailedFormat[] = "The run failed: %s";

inline constexpr char kDumpingStatus[] = "Dumping ";
inline constexpr char kScanningStatus[] = "Scanning ";
inline constexpr char kDoneStatus[] = "Done";
