#include "flexio/FlexIOStreamProcFactory.h"

#include "flexio/CQZTFlexIOByteStreamProc.h"
#include "flexio/CQZTFlexIOKD7730StreamProc.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "flexio/FlexIOTypes.h"

std::unique_ptr<CQZTFlexIOStreamProc> CreateFlexIOStreamProc(int parserKind, int sourceId) {
    switch (parserKind) {
        case PARSER_BYTESTREAM:
            return std::make_unique<CQZTFlexIOByteStreamProc>(sourceId);
        case PARSER_ZEPH:
            return std::make_unique<CQZTFlexIOZephStreamProc>(sourceId);
        case PARSER_KD7730:
            return std::make_unique<CQZTFlexIOKD7730StreamProc>(sourceId);
        default:
            return nullptr;
    }
}
