#pragma once

// Base for heap data a window message owns (a packet), so a lost or refused message frees it.
class MessagePayload {
  public:
    virtual ~MessagePayload() = default;
};
