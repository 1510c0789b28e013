#pragma once
// The lexer shared by the binary framers: bytes up to the frame's start byte are raw; after it the
// framer's Step takes the header and trailer byte by byte, and a body it announces is copied
// without a look.

#include <cstddef>
#include <cstdint>

#include "flexio/RescanningStreamProc.h"

class BinaryFrameStreamProc : public RescanningStreamProc {
  protected:
    BinaryFrameStreamProc(int sourceId, uint8_t startByte)
        : RescanningStreamProc(sourceId), startByte_(startByte) {}

    // One header or trailer byte, already appended; false when it breaks the frame.
    virtual bool Step(uint8_t b) = 0;
    // Back to the first byte after the start byte.
    virtual void RestartFrame() = 0;
    // From Step: the bytes up to a candidate length of end are body, copied without Step.
    void ExpectBody(size_t end) { bodyEnd_ = end; }

  private:
    size_t Lex(const uint8_t* begin, const uint8_t* end, bool* rejected) final;
    void Restart() final;

    const uint8_t startByte_;
    bool open_ = false;
    size_t bodyEnd_ = 0;
};
