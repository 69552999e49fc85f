// Pattern features whose ICU code reads ICU's data rather than tables built
// into the library: a cut data library (scripts/build-icu-static.sh) must
// keep each item named here, and this suite, run against it, shows that it
// does. Without its item each pattern fails to compile or finds nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/RegularExpression.h"

namespace velto {
namespace {

struct DataCase {
  const char* item;     // the data item the feature reads
  const char* pattern;  // UTF-8
  const char* subject;  // UTF-8
  int32_t start;        // the match, in bytes
  uint32_t length;
};

TEST(RegexData, FeaturesThatReadIcuDataWork) {
  const DataCase cases[] = {
      {"unames.icu", "\\N{LATIN SMALL LETTER E WITH ACUTE}", "caf\xC3\xA9", 3, 2},
      {"unames.icu", "\\p{Name=SNOWMAN}", "a\xE2\x98\x83", 1, 3},
      {"uemoji.icu", "\\p{Emoji_Presentation}+", "ok \xF0\x9F\x98\x80!", 3, 4},
      {"uemoji.icu", "\\p{Extended_Pictographic}", "\xE2\x98\x83", 0, 3},
      {"ulayout.icu", "\\p{InPC=Top}", "\xE0\xA4\x95\xE0\xA4\x81", 3, 3},  // Devanagari candrabindu
      {"ulayout.icu", "\\p{vo=U}", "a\xE4\xB8\xAD", 1, 3},
      {"nfkc.nrm", "\\p{NFKC_QC=N}", "x\xEF\xAC\x81", 1, 3},  // the ligature fi
      {"nfkc_cf.nrm", "\\p{Changes_When_NFKC_Casefolded}", "aB", 1, 1},
      // A grapheme cluster: e and a combining acute accent, then a flag.
      {"brkitr/char.brk", "\\X", "e\xCC\x81x", 0, 3},
      {"brkitr/char.brk", "\\X", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 0, 8},
      // Unicode word boundaries: "can't" is one word.
      {"brkitr/word.brk", "(?w)\\b\\w+'\\w+\\b", "we can't go", 3, 5},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(std::string(c.item) + ": " + c.pattern);
    const std::unique_ptr<vRegex> regex(vRegex::create(c.pattern, true));
    ASSERT_NE(regex, nullptr) << "does not compile";
    int32_t start = -1;
    uint32_t length = 0;
    EXPECT_TRUE(regex->find(std::string(c.subject), &start, &length, 0));
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(length, c.length);
  }
}

}  // namespace
}  // namespace velto
