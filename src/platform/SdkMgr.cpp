#include "platform/SdkMgr.h"
