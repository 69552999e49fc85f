#include "lower_case_table.h"

namespace velto {
namespace platform {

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

}  // namespace platform
}  // namespace velto
