// The hint manager's state and its two sentinel calls.
#include "Src/menusys.h"

MenuHintState gHint = {0, 0, 0, 0, {0, 0, 0, 0}, "", {0, 0, 0, 0}, 0, 0, 1, 0, 0};
int16_t gHintDelay = MENU_HINT_DELAY;
Port MenuHintResetPort;

int16_t MenuHintTick(Port* workPort, Port* screenPort, Port* hintPort) {
  if (workPort == kMenuHintReset && screenPort == kMenuHintReset && hintPort == kMenuHintReset) {
    gHint = MenuHintState{};
    gHint.pulseDirection = 1;
    return 1;
  }
  if (workPort == kMenuHintForget && screenPort == kMenuHintForget &&
      hintPort == kMenuHintForget) {
    gHint.menu = 0;
    gHint.item = 0;
    return 1;
  }
  // The tick proper (arming, following and erasing the box) comes with the menu update; until
  // then a tick shows nothing.
  return 1;
}
