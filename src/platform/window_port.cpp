// SPDX-License-Identifier: MIT
#include "window_port.h"

#include <utility>

namespace {

MessagePump& Pump() {
    static MessagePump pump;
    return pump;
}

} // namespace

void PumpMessages() {
    if (Pump())
        Pump()();
}

MessagePump SetMessagePump(MessagePump pump) {
    return std::exchange(Pump(), std::move(pump));
}
