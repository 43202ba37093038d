#include "Headless.h"

namespace w32 {

struct HeadlessBackend::InputState {};

HeadlessBackend::InputState* HeadlessBackend::NewInputState() { return new InputState; }
void HeadlessBackend::FreeInputState(InputState* s) { delete s; }

bool HeadlessBackend::PollEvent(InputEvent& ev) { return false; }

}  // namespace w32
