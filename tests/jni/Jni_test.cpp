// The native half of the JNI bridge's tests: a JNI library whose methods put
// Java strings through common/Jni.h, loaded by JniTest.java in a real JVM,
// which checks what comes back (tests/jni/CMakeLists.txt runs it).
#include <jni.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/Jni.h"
#include "common/String.h"

namespace {

using velto::vString;

// The value's units as a Java char[], so the Java side sees what the bridge
// read without the return trip through toJString.
jcharArray unitsOf(JNIEnv* env, const vString& value) {
  const auto length = static_cast<jsize>(value.length());
  jcharArray units = env->NewCharArray(length);
  if (units != nullptr) {
    env->SetCharArrayRegion(units, 0, length, reinterpret_cast<const jchar*>(value.data()));
  }
  return units;
}

jcharArray units(JNIEnv* env, jclass, jstring text) {
  return unitsOf(env, velto::jni::toVString(env, text));
}

// Builds the value from raw units, so that the Java side checks toJString
// alone.
jstring fromUnits(JNIEnv* env, jclass, jcharArray units) {
  const jsize length = env->GetArrayLength(units);
  std::u16string copy(static_cast<std::size_t>(length), u'\0');
  env->GetCharArrayRegion(units, 0, length, reinterpret_cast<jchar*>(&copy[0]));
  return velto::jni::toJString(env, vString(std::u16string_view(copy)));
}

jstring roundTrip(JNIEnv* env, jclass, jstring text) {
  return velto::jni::toJString(env, velto::jni::toVString(env, text));
}

jobjectArray roundTripArray(JNIEnv* env, jclass, jobjectArray strings) {
  return velto::jni::toJStringArray(env, velto::jni::toVStrings(env, strings));
}

jobjectArray split(JNIEnv* env, jclass, jstring text, jint separator, jboolean keepEmpty) {
  const vString value = velto::jni::toVString(env, text);
  return velto::jni::toJStringArray(
      env, value.split(static_cast<uint32_t>(separator), keepEmpty == JNI_TRUE));
}

// The hand-written path the bridge replaces: modified UTF-8 from the JVM
// read by the UTF-8 constructor.
jcharArray viaModifiedUtf8(JNIEnv* env, jclass, jstring text) {
  const char* bytes = env->GetStringUTFChars(text, nullptr);
  if (bytes == nullptr) return nullptr;
  const vString value(bytes, static_cast<uint32_t>(env->GetStringUTFLength(text)));
  env->ReleaseStringUTFChars(text, bytes);
  return unitsOf(env, value);
}

jstring repeated(JNIEnv* env, jclass, jchar unit, jint count) {
  const std::u16string units(static_cast<std::size_t>(count), static_cast<char16_t>(unit));
  return velto::jni::toJString(env, vString(std::u16string_view(units)));
}

jobjectArray repeatedArray(JNIEnv* env, jclass, jchar unit, jint unitsEach, jint count) {
  const std::u16string units(static_cast<std::size_t>(unitsEach), static_cast<char16_t>(unit));
  const std::vector<vString> values(static_cast<std::size_t>(count),
                                    vString(std::u16string_view(units)));
  return velto::jni::toJStringArray(env, values);
}

// What pendingException found wrong, read by the Java side once it has
// caught the exception; empty when nothing was.
std::string lastFailureText;

// Throws, then calls each bridge function with the exception pending: each
// must answer empty or null and leave that same exception pending, which the
// Java side then catches.
void pendingException(JNIEnv* env, jclass, jstring text, jobjectArray strings) {
  lastFailureText.clear();
  jclass errorClass = env->FindClass("java/lang/IllegalStateException");
  if (errorClass == nullptr) return;
  env->ThrowNew(errorClass, "thrown before the bridge");
  env->DeleteLocalRef(errorClass);
  jthrowable thrown = env->ExceptionOccurred();

  auto check = [&](bool ok, const char* what) {
    jthrowable now = env->ExceptionOccurred();
    if (!ok) lastFailureText += std::string(what) + " did not answer empty; ";
    if (now == nullptr || !env->IsSameObject(now, thrown)) {
      lastFailureText += std::string(what) + " lost the pending exception; ";
    }
    env->DeleteLocalRef(now);
  };
  check(velto::jni::toVString(env, text).isEmpty(), "toVString");
  check(velto::jni::toJString(env, vString(u"abc")) == nullptr, "toJString");
  check(velto::jni::toVStrings(env, strings).empty(), "toVStrings");
  check(velto::jni::toJStringArray(env, {vString(u"abc")}) == nullptr, "toJStringArray");
  env->DeleteLocalRef(thrown);
}

// Caps the process's address space a little above what it maps now, so that
// a large native allocation fails while the JVM's own small ones still
// succeed; the old limit is back when the cap goes out of scope.
class AddressSpaceCap {
 public:
  AddressSpaceCap() {
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    if (!read || getrlimit(RLIMIT_AS, &saved_) != 0) return;
    rlimit capped = saved_;
    capped.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (rlim_t{48} << 20);
    if (saved_.rlim_cur != RLIM_INFINITY && capped.rlim_cur > saved_.rlim_cur) return;
    set_ = setrlimit(RLIMIT_AS, &capped) == 0;
  }
  ~AddressSpaceCap() {
    if (set_) setrlimit(RLIMIT_AS, &saved_);
  }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
  bool set() const { return set_; }

 private:
  rlimit saved_{};
  bool set_ = false;
};

// Reads `text` (too large for the capped address space) with toVString and
// `strings` with toVStrings while native memory cannot be had: each must
// answer empty with an OutOfMemoryError pending. The last one is left
// pending for the Java side to catch.
void outOfNativeMemory(JNIEnv* env, jclass, jstring text, jobjectArray strings) {
  lastFailureText.clear();
  jclass oomClass = env->FindClass("java/lang/OutOfMemoryError");
  if (oomClass == nullptr) return;
  // Takes the pending exception (no other JNI call is allowed while one is
  // pending) and says whether it is an OutOfMemoryError.
  jthrowable taken = nullptr;
  auto takeOutOfMemory = [&] {
    if (taken != nullptr) env->DeleteLocalRef(taken);
    taken = env->ExceptionOccurred();
    env->ExceptionClear();
    return taken != nullptr && env->IsInstanceOf(taken, oomClass);
  };
  bool empty = false;
  {
    AddressSpaceCap cap;
    if (!cap.set()) lastFailureText += "could not cap the address space; ";
    empty = velto::jni::toVString(env, text).isEmpty();
  }
  if (!empty) lastFailureText += "toVString did not answer empty; ";
  if (!takeOutOfMemory()) lastFailureText += "toVString left no OutOfMemoryError; ";
  {
    AddressSpaceCap cap;
    empty = velto::jni::toVStrings(env, strings).empty();
  }
  if (!empty) lastFailureText += "toVStrings did not answer empty; ";
  if (!takeOutOfMemory()) lastFailureText += "toVStrings left no OutOfMemoryError; ";
  if (taken != nullptr) {
    env->Throw(taken);
    env->DeleteLocalRef(taken);
  }
  env->DeleteLocalRef(oomClass);
}

jstring lastFailure(JNIEnv* env, jclass) { return env->NewStringUTF(lastFailureText.c_str()); }

template <typename Function>
JNINativeMethod Method(const char* name, const char* signature, Function* function) {
  return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature),
                         reinterpret_cast<void*>(function)};
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass test = env->FindClass("JniTest");
  if (test == nullptr) return JNI_ERR;
  const JNINativeMethod methods[] = {
      Method("units", "(Ljava/lang/String;)[C", units),
      Method("fromUnits", "([C)Ljava/lang/String;", fromUnits),
      Method("roundTrip", "(Ljava/lang/String;)Ljava/lang/String;", roundTrip),
      Method("roundTripArray", "([Ljava/lang/String;)[Ljava/lang/String;", roundTripArray),
      Method("roundTripObjects", "([Ljava/lang/Object;)[Ljava/lang/String;", roundTripArray),
      Method("split", "(Ljava/lang/String;IZ)[Ljava/lang/String;", split),
      Method("viaModifiedUtf8", "(Ljava/lang/String;)[C", viaModifiedUtf8),
      Method("repeated", "(CI)Ljava/lang/String;", repeated),
      Method("repeatedArray", "(CII)[Ljava/lang/String;", repeatedArray),
      Method("pendingException", "(Ljava/lang/String;[Ljava/lang/String;)V", pendingException),
      Method("lastFailure", "()Ljava/lang/String;", lastFailure),
      Method("outOfNativeMemory", "(Ljava/lang/String;[Ljava/lang/String;)V", outOfNativeMemory),
  };
  const jint registered =
      env->RegisterNatives(test, methods, static_cast<jint>(sizeof(methods) / sizeof(methods[0])));
  env->DeleteLocalRef(test);
  return registered == JNI_OK ? JNI_VERSION_1_6 : JNI_ERR;
}
