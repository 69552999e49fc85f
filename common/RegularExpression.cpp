#include "RegularExpression.h"
