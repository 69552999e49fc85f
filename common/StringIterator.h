#ifndef VELTO_COMMON_STRING_ITERATOR_H_
#define VELTO_COMMON_STRING_ITERATOR_H_
#include "String.h"
#endif
