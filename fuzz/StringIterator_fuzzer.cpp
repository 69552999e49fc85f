// vStringIterator: random walks of mixed unit and code point steps in both
// directions over arbitrary code units, from any start. After every step the
// answer, the three index queries, hasNext/hasPrevious and the log lines
// written must agree with the model iterator, whose position never leaves
// 0..L; a copy taken mid-walk must walk on exactly like the original.
#include <cstdint>
#include <string>

#include "common/String.h"
#include "common/StringIterator.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReferenceModel.h"

namespace {

using velto::vString;
using velto::vStringIterator;
using velto_fuzz::kNpos;
using velto_fuzz::Units;
namespace model = velto_fuzz::model;

enum Step : uint8_t { kNext, kPrevious, kNextChar32, kPreviousChar32, kCopy, kStepCount };

void CheckQueries(const vStringIterator& it, const model::Iterator& expected, uint32_t length,
                  int step) {
  VELTO_FUZZ_CHECK(expected.position() <= length, "model position %u beyond %u",
                   expected.position(), length);
  VELTO_FUZZ_CHECK(it.hasNext() == expected.hasNext(), "step %d: hasNext", step);
  VELTO_FUZZ_CHECK(it.hasPrevious() == expected.hasPrevious(), "step %d: hasPrevious", step);
  VELTO_FUZZ_CHECK(it.index() == expected.index(), "step %d: index %u, model %u", step, it.index(),
                   expected.index());
  VELTO_FUZZ_CHECK(it.nextIndex() == expected.nextIndex(), "step %d: nextIndex %u, model %u", step,
                   it.nextIndex(), expected.nextIndex());
  VELTO_FUZZ_CHECK(it.previousIndex() == expected.previousIndex(),
                   "step %d: previousIndex %u, model %u", step, it.previousIndex(),
                   expected.previousIndex());
  // hasPrevious() is exactly "position above 0", so the position itself is
  // pinned down at 0; an index that names a unit lies inside the text.
  const uint32_t index = it.index();
  VELTO_FUZZ_CHECK(index == kNpos || index <= length, "step %d: index %u beyond %u", step, index,
                   length);
}

void CheckLog(const model::Iterator& expected, const std::string& utf8, int step) {
  const velto_fuzz::LogRecord& log = velto_fuzz::Log();
  VELTO_FUZZ_CHECK(log.lines == expected.logLines(), "step %d: %d log lines, model %d", step,
                   log.lines, expected.logLines());
  if (log.lines == 0) return;
  VELTO_FUZZ_CHECK(log.lastTag == expected.lastTag(), "step %d: tag '%s', model '%s'", step,
                   log.lastTag.c_str(), expected.lastTag());
  const std::string message = "This should never happen. Index:" +
                              std::to_string(static_cast<int32_t>(expected.lastLoggedIndex())) +
                              " \tString:" + utf8;
  VELTO_FUZZ_CHECK(log.lastMessage == message, "step %d: message '%s'", step,
                   log.lastMessage.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto_fuzz::InstallQuietLogSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Units text = velto_fuzz::ConsumeUnits(data, 24);
  const uint32_t length = static_cast<uint32_t>(text.size());
  const uint8_t startKind = data.ConsumeIntegral<uint8_t>();
  uint32_t start = 0;
  if (startKind % 8 == 7) {
    start = kNpos;  // beyond the text: taken as its length
  } else if (startKind % 8 != 0) {
    start = data.ConsumeIntegralInRange<uint32_t>(0, length + 1);
  }

  vString source(text.data(), length);
  velto_fuzz::Log().Reset();
  vStringIterator it =
      start == 0 && startKind % 2 == 0 ? source.iterator() : vStringIterator(source, start);
  // The iterator holds its own copy: changing the source reaches nothing.
  source.append(source);
  source.remove(0, 1);
  model::Iterator expected(text, start);
  // The log line's %s ends at the text's first NUL.
  const std::string utf8 = vString(text.data(), length).toUTF8().c_str();
  CheckQueries(it, expected, length, -1);

  vStringIterator copy = it;
  model::Iterator copyExpected = expected;
  bool haveCopy = false;
  int step = 0;
  while (data.remaining_bytes() > 0 && step < 200) {
    const uint8_t op = data.ConsumeIntegral<uint8_t>() % kStepCount;
    switch (op) {
      case kNext: {
        const unsigned short unit = it.next();
        VELTO_FUZZ_CHECK(unit == expected.next(), "step %d: next", step);
        break;
      }
      case kPrevious: {
        const unsigned short unit = it.previous();
        VELTO_FUZZ_CHECK(unit == expected.previous(), "step %d: previous", step);
        break;
      }
      case kNextChar32: {
        const uint32_t codePoint = it.nextChar32();
        const uint32_t want = expected.nextChar32();
        VELTO_FUZZ_CHECK(codePoint == want, "step %d: nextChar32 %X, model %X", step, codePoint,
                         want);
        break;
      }
      case kPreviousChar32: {
        const uint32_t codePoint = it.previousChar32();
        const uint32_t want = expected.previousChar32();
        VELTO_FUZZ_CHECK(codePoint == want, "step %d: previousChar32 %X, model %X", step, codePoint,
                         want);
        break;
      }
      case kCopy:
        copy = it;
        copyExpected = expected;
        haveCopy = true;
        break;
    }
    CheckLog(expected, utf8, step);
    CheckQueries(it, expected, length, step);
    ++step;
  }

  // The copy replays the tail of the walk on its own: same answers as the
  // model from the copy's point, whatever the original did since.
  if (haveCopy) {
    velto_fuzz::Log().Reset();
    int logged = 0;
    for (int i = 0; i < 2 * static_cast<int>(length) + 2; ++i) {
      const bool forward = (i / (static_cast<int>(length) + 1)) == 0;
      const uint32_t codePoint = forward ? copy.nextChar32() : copy.previousChar32();
      const int before = copyExpected.logLines();
      const uint32_t want = forward ? copyExpected.nextChar32() : copyExpected.previousChar32();
      logged += copyExpected.logLines() - before;
      VELTO_FUZZ_CHECK(codePoint == want, "copy step %d: %X, model %X", i, codePoint, want);
      CheckQueries(copy, copyExpected, length, 1000 + i);
    }
    VELTO_FUZZ_CHECK(velto_fuzz::Log().lines == logged, "copy: %d log lines, model %d",
                     velto_fuzz::Log().lines, logged);
  }

  // A moved-from iterator is empty and usable.
  vStringIterator moved = std::move(it);
  VELTO_FUZZ_CHECK(moved.index() == expected.index(), "moved iterator index");
  VELTO_FUZZ_CHECK(!it.hasNext() && !it.hasPrevious() && it.nextChar32() == 0 &&  // NOLINT
                       it.previousChar32() == 0,
                   "moved-from iterator is not empty");
  return 0;
}
