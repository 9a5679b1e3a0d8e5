#pragma once
// The demonstration of the display services: a small form of fields to type
// into. Enter commits the changed fields, F12 rolls them back, Esc resets the
// indicator, F3 ends. Runs on whatever screen and key input are attached;
// the memory manager must be initialised.
#include <cstdint>

#include "platform/keyboard.hh"

namespace qved::demo {

// The primitive the demonstration applies for a key (kPrimNone for keys it
// handles itself or ignores).
uint16_t DemoPrimitive(const KeyRecord& key);

// Runs until F3 or the end of the key input. Returns 0, or a DPS_/KEYBD_
// code when setting up failed.
int RunDemo();

}  // namespace qved::demo
