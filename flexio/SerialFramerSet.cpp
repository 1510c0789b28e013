#include "flexio/SerialFramerSet.h"

#include "flexio/FlexIOStreamProcFactory.h"

SerialFramerSet::SerialFramerSet() {
    for (size_t kind = 0; kind < framers_.size(); ++kind) framers_[kind] = CreateFlexIOStreamProc(int(kind), 0);
}

bool SerialFramerSet::Has(int kind) const { return Get(kind) != nullptr; }

CQZTFlexIOStreamProc* SerialFramerSet::Get(int kind) const {
    if (kind < 0 || size_t(kind) >= framers_.size()) return nullptr;
    return framers_[size_t(kind)].get();
}

void SerialFramerSet::ClearAll() {
    for (auto& framer : framers_) {
        if (framer) framer->Clear();
    }
}
