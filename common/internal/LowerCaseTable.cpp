#include "LowerCaseTable.h"

namespace velto {
namespace internal {

namespace {

struct Table {
  unsigned char values[kLowerCaseTableSize];
};

constexpr Table MakeLowerCaseTable() {
  Table table{};
  for (int i = 0; i < kLowerCaseTableSize; ++i) {
    const bool upper = i >= 'A' && i <= 'Z';
    table.values[i] = static_cast<unsigned char>(upper ? i + ('a' - 'A') : i);
  }
  return table;
}

// Built at compile time: no static initialiser runs.
constexpr Table kTable = MakeLowerCaseTable();

}  // namespace

const unsigned char* LowerCaseTable() { return kTable.values; }

}  // namespace internal
}  // namespace velto
