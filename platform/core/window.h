#pragma once
// Windows: classes, creation, geometry, the message queue, input, timers, capture, painting.
#include "platform/wintypes.h"
