#pragma once
// Message numbers, control messages and notifications, and their packing.
#include "platform/wintypes.h"
