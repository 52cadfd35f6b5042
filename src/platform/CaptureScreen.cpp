#include "platform/CaptureScreen.h"
