#include "String.h"
