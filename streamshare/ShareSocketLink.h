#pragma once
// A client's bytes as they are, straight over its socket.

#include "streamshare/ShareClientLink.h"

class ShareSocketLink final : public ShareClientLink {
  public:
    explicit ShareSocketLink(int fd) : fd_(fd) {}  // takes the descriptor
    ~ShareSocketLink() override;
    ShareSocketLink(const ShareSocketLink&) = delete;
    ShareSocketLink& operator=(const ShareSocketLink&) = delete;

    ShareLinkIo Read(char* buffer, size_t size) override;
    ShareLinkIo Write(const char* bytes, size_t size) override;
    bool HasBuffered() const override { return false; }
    bool WritesAsIs() const override { return true; }

  private:
    const int fd_;
};
