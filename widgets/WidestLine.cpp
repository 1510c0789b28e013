/*
 * Keeps widths that strictly decrease from the front, so the widest is always at the front.
 */
#include "widgets/WidestLine.h"

void WidestLine::Set(uint64_t serial, double width) {
    // A grown newest line drops its old width before the new one goes in.
    if (!lines_.empty() && lines_.back().serial == serial) lines_.pop_back();
    while (!lines_.empty() && lines_.back().width <= width) lines_.pop_back();
    lines_.push_back({serial, width});
}

void WidestLine::DropBefore(uint64_t serial) {
    while (!lines_.empty() && lines_.front().serial < serial) lines_.pop_front();
}
