/*
 * Turns the playback's moves and displays into byte offsets and texts, with no state. Steps and
 * percents are computed in doubles, then truncated to whole bytes.
 */
#include "playback/PlaybackPositions.h"

#include <algorithm>

#include "message/TextHelpers.h"

PlaybackPositions::Move PlaybackPositions::Rewind(uint64_t position, uint64_t fileSize) {
    // The double may go negative: at 1000 in a 100000-byte file the step is 2000, so the target is
    // -1000 and the start is used with a notice.
    const double target = double(position) - double(fileSize) / kStepsPerFile;
    if (target < 1) return {0, "You are near the beginning of the file.  Start Time will be used."};
    return {uint64_t(target), {}};
}

PlaybackPositions::Move PlaybackPositions::Forward(uint64_t position, uint64_t fileSize) {
    const double target = double(position) + double(fileSize) / kStepsPerFile;
    // With 100000 bytes, 99000 plus 2000 passes the size, so the move lands at 97952 with a
    // notice.
    if (target > double(fileSize)) {
        // A file shorter than the margin starts from its beginning.
        return {fileSize > kEndMargin ? fileSize - kEndMargin : 0,
                "You are close to the end of the file.  Will start near end of file."};
    }
    return {uint64_t(target), {}};
}

uint64_t PlaybackPositions::FromSlider(uint64_t fileSize, int percent) {
    // 50 % of 1001 bytes is 500.5, which truncates to 500.
    return uint64_t(double(fileSize) * std::clamp(percent, 0, 100) / 100);
}

int PlaybackPositions::SliderPercent(uint64_t position, uint64_t fileSize) {
    if (fileSize == 0) return 0;
    // A position past the size shows as 100.
    return int(double(std::min(position, fileSize)) / double(fileSize) * 100);
}

uint64_t PlaybackPositions::AfterPacket(uint64_t position, uint64_t packetLength, uint64_t devicePosition) {
    // The session passes UINT64_MAX when the device's position is unknown, which leaves the plain
    // sum.
    return std::min(position + packetLength, devicePosition);
}

std::string PlaybackPositions::BytesReadText(uint64_t position, uint64_t fileSize) {
    return FormatString("%llu of %llu bytes read...", (unsigned long long)position,
                        (unsigned long long)fileSize);
}

std::string PlaybackPositions::PositionText(uint64_t position) {
    return FormatString("%llu", (unsigned long long)position);
}
