/*
 * Reads the wall clock through the platform layer, as the time source of CWallClockTimer.
 */
#include "model/scenes/wall_clock_timer.h"

#include "platform/clock.h"

double GetWallClockSeconds() { return platform::GetWallTimeWithMilliseconds(); }
