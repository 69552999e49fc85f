#include "common/unicode/LowerCaseTable.h"

namespace velto {
namespace unicode {

namespace {

struct Table {
  unsigned char values[kLowerCaseTableSize];
};

constexpr Table MakeLowerCaseTable() {
  Table table{};
  for (int i = 0; i < kLowerCaseTableSize; ++i) {
    table.values[i] = static_cast<unsigned char>(IsAsciiUpper(i) ? i + kAsciiCaseDistance : i);
  }
  return table;
}

// Built at compile time: no static initialiser runs.
constexpr Table kTable = MakeLowerCaseTable();

}  // namespace

const unsigned char* LowerCaseTable() { return kTable.values; }

}  // namespace unicode
}  // namespace velto
