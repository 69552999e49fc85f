// The one filler of every level's table: each field by name, from the
// algorithms in generic/ instantiated over the level's ops. A level's file
// includes it after VELTO_TARGET_END, so that the filler itself runs on any
// CPU. Internal: not installed, and may change at any time.
//
//   const KernelTable* Sse2Table() {
//     return generic::TableOf<Sse2>("sse2", AddSse2Searches);
//   }
#ifndef VELTO_COMMON_KERNELS_GENERIC_TABLE_H_
#define VELTO_COMMON_KERNELS_GENERIC_TABLE_H_

#include "../Kernels.h"
#include "Measure.h"
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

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
  return table;
}

// The level's table, filled once, on the first call: MakeTable's fields,
// then the level's own search, comparison and hash kernels (`add`, then
// `more` over them), which are not built from generic/ yet.
template <class Ops>
const KernelTable* TableOf(const char* name, void (*add)(KernelTable*),
                           void (*more)(KernelTable*) = nullptr) {
  static const KernelTable kTable = [name, add, more] {
    KernelTable table = MakeTable<Ops>(name);
    add(&table);
    if (more != nullptr) more(&table);
    return table;
  }();
  return &kTable;
}

}  // namespace generic
}  // namespace kernels
}  // namespace velto

#endif  // VELTO_COMMON_KERNELS_GENERIC_TABLE_H_
