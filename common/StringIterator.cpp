#include "StringIterator.h"
