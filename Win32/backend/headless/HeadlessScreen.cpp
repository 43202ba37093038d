#include "Headless.h"

namespace w32 {

struct HeadlessBackend::ScreenState {};

HeadlessBackend::ScreenState* HeadlessBackend::NewScreenState() { return new ScreenState; }
void HeadlessBackend::FreeScreenState(ScreenState* s) { delete s; }

void HeadlessBackend::DisplayModeChanged(int width, int height, int bits) {}
void HeadlessBackend::Present(const FrameView& frame) {}

}  // namespace w32
