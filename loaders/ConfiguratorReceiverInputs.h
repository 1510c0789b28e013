#pragma once
// The receiver's inputs as the I/O configurator has them: its receiver channel and its network
// input.

#include "loaders/ReceiverInputs.h"

class CQZTFlexIOConfigurator;

class ConfiguratorReceiverInputs : public ReceiverInputs {
  public:
    // The configurator must outlive this object.
    explicit ConfiguratorReceiverInputs(const CQZTFlexIOConfigurator& configurator)
        : configurator_(configurator) {}

    bool SerialInputOpen() const override;
    bool NetworkInputOpen() const override;

  private:
    const CQZTFlexIOConfigurator& configurator_;
};
