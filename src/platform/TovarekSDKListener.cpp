#include "platform/TovarekSDKListener.h"
