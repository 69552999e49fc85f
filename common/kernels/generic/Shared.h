// What the algorithms in generic/ use besides the level's ops: the rules of
// UTF-8 and UTF-16, the loads and the shuffle tables, the hash weights and
// the level-independent steps of substring search. A level's file
// includes this before VELTO_TARGET_BEGIN, so that these inline functions,
// which other files share, are compiled for the baseline only. Internal: not
// installed, and may change at any time.
#ifndef VELTO_COMMON_KERNELS_GENERIC_SHARED_H_
#define VELTO_COMMON_KERNELS_GENERIC_SHARED_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/kernels/Compaction.h"
#include "common/kernels/HashBlocks.h"
#include "common/kernels/Kernels.h"
#include "common/kernels/Loads.h"
#include "common/kernels/SearchSteps.h"
#include "common/unicode/LowerCaseTable.h"
#include "common/unicode/Utf16.h"
#include "common/unicode/Utf8Sequence.h"

#endif  // VELTO_COMMON_KERNELS_GENERIC_SHARED_H_
