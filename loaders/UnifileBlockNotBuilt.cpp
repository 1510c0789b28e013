#include "loaders/UnifileBlockNotBuilt.h"

#include "loaders/BootLoadFunction.h"
#include "message/TextHelpers.h"

std::string UnifileBlockNotBuiltText(const BootLoadBlock& block) {
    if (block.count > kMaxBlockData)
        return "Data Transfer Count Too Large at : " +
               FormatString("%d bytes, skipping transmit...", int(block.count));
    return "SendBOOTLOADB detected a NULL data pointer, skipping transmit...";
}
