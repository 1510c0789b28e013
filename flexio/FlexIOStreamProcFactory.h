#pragma once

#include <memory>

#include "flexio/CQZTFlexIOStreamProc.h"

// The framer of a FlexIOParserKind (from the parser keyword of a connection string): block
// frames for PARSER_BYTESTREAM, the ZEPH stream for PARSER_ZEPH, KD7730 frames for
// PARSER_KD7730; null for any other kind.
std::unique_ptr<CQZTFlexIOStreamProc> CreateFlexIOStreamProc(int parserKind, int sourceId);
