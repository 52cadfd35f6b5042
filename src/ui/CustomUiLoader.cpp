#include "ui/CustomUiLoader.h"
