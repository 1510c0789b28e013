#pragma once
// A caster client's bytes through TLS, the caster's side of the handshake first.

#include <memory>

#include "ntrip/NtripSocketChannel.h"
#include "streamshare/ShareClientLink.h"

class TlsServerContext;

class CasterTlsLink final : public ShareClientLink {
  public:
    // Takes the descriptor; null (the descriptor closed) when TLS cannot be set up on it.
    static std::unique_ptr<CasterTlsLink> Accept(int fd, const TlsServerContext& context);

    ShareLinkIo Read(char* buffer, size_t size) override;
    ShareLinkIo Write(const char* bytes, size_t size) override;
    bool HasBuffered() const override { return channel_.HasBuffered(); }

  private:
    explicit CasterTlsLink(int fd) : channel_(fd) {}

    NtripSocketChannel channel_;
};
