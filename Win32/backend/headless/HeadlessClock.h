// The layer's own access to the headless back end's virtual clock and box answers (kernel32 waits,
// message boxes, test controls). Each call acts on the back end in force and does nothing (or
// returns false) when that is not the headless one.
#pragma once

#include <cstdint>

namespace w32 {

// The virtual clock's value, without moving it.
bool VirtualClockPeek(uint32_t& now);
// Moves the virtual clock forward to `target` when it is behind it (the null audio sink is fed for
// the time that passed). Never call it with a lock held that an audio fill or a clock listener
// could take.
void VirtualClockAdvanceTo(uint32_t target);
// Sets the virtual clock (tests; it may go back).
void VirtualClockSet(uint32_t ms);
// Called after every move of the virtual clock, on the thread that moved it.
void SetVirtualClockListener(void (*listener)());

// The headless start value of the clock.
constexpr uint32_t kVirtualClockStart = 10000;
// How far one read of the clock or one idle poll moves it.
constexpr uint32_t kVirtualClockQuantum = 1;

// Whether the last box that the headless back end answered on this thread had no script answer.
bool HeadlessLastBoxUnexpected();

}  // namespace w32
