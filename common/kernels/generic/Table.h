// The one filler of every level's table: each field by name, from the
// algorithms in generic/ instantiated over the level's ops. A level's file
// includes it after VELTO_TARGET_END, so that the filler itself runs on any
// CPU. Internal: not installed, and may change at any time.
//
//   const KernelTable* Sse2Table() { return generic::TableOf<Sse2>("sse2"); }
#ifndef VELTO_COMMON_KERNELS_GENERIC_TABLE_H_
#define VELTO_COMMON_KERNELS_GENERIC_TABLE_H_

#include "common/kernels/Kernels.h"
#include "common/kernels/generic/Compare.h"
#include "common/kernels/generic/Hash.h"
#include "common/kernels/generic/Measure.h"
#include "common/kernels/generic/Search.h"
#include "common/kernels/generic/Utf16ToUtf8.h"
#include "common/kernels/generic/Utf8ToUtf16.h"

namespace velto {
namespace kernels {
namespace generic {

template <class Ops>
constexpr KernelTable MakeTable(const char* name) {
  KernelTable table{};
  table.name = name;
  table.utf8ToUtf16 = &Utf8ToUtf16<Ops>;
  table.utf16ToUtf8 = &Utf16ToUtf8<Ops>;
  table.utf16SizeOfUtf8 = &Utf16SizeOfUtf8<Ops>;
  table.utf8SizeOfUtf16 = &Utf8SizeOfUtf16<Ops>;
  table.utf32SizeOfUtf16 = &Utf32SizeOfUtf16<Ops>;
  table.firstDifference = &Compare<Ops>::FirstDifference;
  table.asciiFoldEqual = &Compare<Ops>::AsciiFoldEqual;
  table.hashCodePoints = &Hash<Ops>::HashCodePoints;
  table.findUnits = &Searches<Ops>::Find;
  table.findLastUnits = &Searches<Ops>::FindLast;
  table.countUnits = &Searches<Ops>::Count;
  table.shortSearchUnits = Ops::kShortSearchUnits16;
  table.findShortUnits = &Searches<typename Ops::ShortSearch>::Find;
  return table;
}

// The level's table, filled once, on the first call.
template <class Ops>
const KernelTable* TableOf(const char* name) {
  static const KernelTable kTable = MakeTable<Ops>(name);
  return &kTable;
}

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_TABLE_H_
