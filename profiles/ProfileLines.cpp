/*
 * Decides which lines of a receiver's profile listing are stored profile commands, and how each
 * one is written to the file; the save path runs both checks on every packet inside the listing
 * block.
 */
#include "profiles/ProfileLines.h"

#include "receiversetup/ZephCommandLine.h"

bool IsProfileCommandLine(const std::string& packetName, const std::string& text) {
    if (packetName.size() < 3 || packetName.front() != '[' || packetName.back() != ']') return false;
    const std::string keyword = packetName.substr(1, packetName.size() - 2);
    if (!IsCommandKeyword(keyword) || keyword.back() == 'B') return false;
    if (keyword == "OK" || keyword == "PING" || keyword == "PIOPING" || keyword == "PROFILE_BEGIN" ||
        keyword == "PROFILE_END") {
        return false;
    }
    return text.starts_with(packetName);
}

std::string ProfileLineToWrite(const std::string& text, bool removeCrc) {
    if (!removeCrc) return text;
    const size_t star = text.rfind('*');
    if (star == std::string::npos) return text;
    // Example: "[PORT]1,9600*1F\r\n" becomes "[PORT]1,9600\r\n".
    return text.substr(0, star) + "\r\n";
}
