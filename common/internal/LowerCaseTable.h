// A 256-entry lower-case table that folds 'A'-'Z' only, as the C library's
// tolower does in the default locale. A table of our own keeps answers fixed
// when the host program calls setlocale.
//
//   unsigned char folded = LowerCaseTable()[byte];
#ifndef VELTO_COMMON_INTERNAL_LOWER_CASE_TABLE_H_
#define VELTO_COMMON_INTERNAL_LOWER_CASE_TABLE_H_

namespace velto {
namespace internal {

constexpr int kLowerCaseTableSize = 256;

// The table, indexed by a value from 0 to 255.
const unsigned char* LowerCaseTable();

}  // namespace internal
}  // namespace velto

#endif  // VELTO_COMMON_INTERNAL_LOWER_CASE_TABLE_H_
