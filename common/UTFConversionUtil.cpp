#include "UTFConversionUtil.h"
