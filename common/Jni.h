// velto::jni: Java strings to vString values and back, for native code
// called through JNI. Header-only: it needs <jni.h> from the caller's build
// (the NDK's on Android, a JDK's elsewhere), and the shared library itself
// never depends on a JVM.
//
//   JNIEXPORT jobjectArray JNICALL Java_app_Words_split(JNIEnv* env, jclass, jstring text) {
//     velto::vString value = velto::jni::toVString(env, text);
//     return velto::jni::toJStringArray(env, value.split(U' ', false));
//   }
//
// Java strings are UTF-16, as vString is, so the units are copied as they
// are: unpaired surrogates and U+0000 survive both ways. Never go through
// GetStringUTFChars and the UTF-8 constructor instead: JNI's "modified"
// UTF-8 writes U+0000 as C0 80 and each supplementary character as two
// three-byte surrogate encodings, which that constructor rightly reads as
// ill-formed, so every emoji would become six U+FFFD.
//
// Every function takes the calling thread's JNIEnv. None throws a C++
// exception. A Java exception already pending on entry is left pending and
// the answer is empty (or null); when the JVM cannot allocate, the answer is
// null with its OutOfMemoryError pending, as JNI code expects. When native
// memory runs out (std::bad_alloc from a value or vector), the answer is
// empty and an OutOfMemoryError is left pending the same way: a C++
// exception through a JNI frame would abort the JVM.
#ifndef VELTO_COMMON_JNI_H_
#define VELTO_COMMON_JNI_H_

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "String.h"

namespace velto {
namespace jni {

// Implementation details; they may change at any time.
namespace internal {

static_assert(sizeof(jchar) == sizeof(unsigned short), "jchar must be a 16-bit code unit");

// The largest number of units or elements a Java string or array can be
// asked for (jsize is a signed 32-bit count).
constexpr std::size_t kMaxJavaLength = 0x7FFFFFFF;

inline void throwOutOfMemory(JNIEnv* env, const char* message) {
  jclass error = env->FindClass("java/lang/OutOfMemoryError");
  // When even the class cannot be found, its NoClassDefFoundError is pending.
  if (error != nullptr) {
    env->ThrowNew(error, message);
    env->DeleteLocalRef(error);
  }
}

// Runs `work`, which may allocate native memory; false, with an
// OutOfMemoryError pending, when that failed. Only the standard containers
// throw (std::bad_alloc, std::length_error), so every exception means that
// memory ran out.
template <typename Work>
bool withNativeMemory(JNIEnv* env, Work&& work) noexcept {
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS)
  try {
    std::forward<Work>(work)();
    return true;
  } catch (...) {
    if (!env->ExceptionCheck()) throwOutOfMemory(env, "native memory exhausted");
    return false;
  }
#else
  (void)env;
  std::forward<Work>(work)();
  return true;
#endif
}

// The units of the non-null String `text`, read after the caller checked
// that no exception is pending. GetStringRegion writes them straight
// into the value, widening the Latin-1 strings the JVM keeps compact on the
// way: one copy, no buffer of the JVM's, and unlike GetStringCritical it
// never holds up the garbage collector (bench: JStringToVString).
inline vString readUnits(JNIEnv* env, jstring text) {
  const jsize length = env->GetStringLength(text);
  if (length <= 0) return vString();
  return vString::fromFill(static_cast<uint32_t>(length), [&](unsigned short* units) {
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units));
  });
}

}  // namespace internal

// The units of the Java string `text`, copied into a new value. A null
// `text`, or a Java exception pending on entry (which stays pending), gives
// an empty value; so does native memory running out (an OutOfMemoryError is
// then pending).
inline vString toVString(JNIEnv* env, jstring text) {
  vString value;
  if (text == nullptr || env->ExceptionCheck()) return value;
  internal::withNativeMemory(env, [&] { value = internal::readUnits(env, text); });
  return value;
}

// A new Java string (a local reference) holding exactly the units of
// `value`. Null when a Java exception is pending on entry (it stays pending)
// or when the JVM cannot allocate the string (an OutOfMemoryError is then
// pending); a value longer than a Java string can be gives the same.
inline jstring toJString(JNIEnv* env, const vString& value) {
  if (env->ExceptionCheck()) return nullptr;
  if (value.length() > internal::kMaxJavaLength) {
    internal::throwOutOfMemory(env, "text too long for a Java string");
    return nullptr;
  }
  return env->NewString(reinterpret_cast<const jchar*>(value.data()),
                        static_cast<jsize>(value.length()));
}

// The elements of the Java array `strings`, in order, each as toVString()
// reads it: a null element gives an empty value, and so does an element that
// is not a String (an Object[] may hold anything). A null array, or a Java
// exception pending on entry (it stays pending), gives no element. Each
// element's local reference is released before the next is read, so an
// array of any length fits the JVM's local reference table. When native
// memory runs out part way, no element is given and an OutOfMemoryError is
// pending.
inline std::vector<vString> toVStrings(JNIEnv* env, jobjectArray strings) {
  std::vector<vString> values;
  if (strings == nullptr || env->ExceptionCheck()) return values;
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return values;  // Its error is pending.
  const jsize count = env->GetArrayLength(strings);
  bool ok =
      internal::withNativeMemory(env, [&] { values.reserve(static_cast<std::size_t>(count)); });
  for (jsize i = 0; ok && i < count; ++i) {
    jobject element = env->GetObjectArrayElement(strings, i);
    ok = internal::withNativeMemory(env, [&] {
      if (element != nullptr && env->IsInstanceOf(element, stringClass)) {
        values.push_back(internal::readUnits(env, static_cast<jstring>(element)));
      } else {
        values.emplace_back();
      }
    });
    env->DeleteLocalRef(element);
  }
  env->DeleteLocalRef(stringClass);
  if (!ok) std::vector<vString>().swap(values);
  return values;
}

// A new Java String[] (a local reference) holding a string for each of
// `values`, in order; an empty vector gives an empty array. Null when a Java
// exception is pending on entry (it stays pending) or when the JVM cannot
// allocate the array or one of its strings (an OutOfMemoryError is then
// pending, and nothing of the partial array is left behind). Each string's
// local reference is released once it is stored, so any number of values
// fits the JVM's local reference table.
inline jobjectArray toJStringArray(JNIEnv* env, const std::vector<vString>& values) {
  if (env->ExceptionCheck()) return nullptr;
  if (values.size() > internal::kMaxJavaLength) {
    internal::throwOutOfMemory(env, "too many values for a Java array");
    return nullptr;
  }
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;  // Its error is pending.
  const auto count = static_cast<jsize>(values.size());
  jobjectArray strings = env->NewObjectArray(count, stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  if (strings == nullptr) return nullptr;
  for (jsize i = 0; i < count; ++i) {
    jstring text = toJString(env, values[static_cast<std::size_t>(i)]);
    if (text == nullptr) {
      env->DeleteLocalRef(strings);
      return nullptr;
    }
    env->SetObjectArrayElement(strings, i, text);
    env->DeleteLocalRef(text);
  }
  return strings;
}

}  // namespace jni
}  // namespace velto

#endif  // VELTO_COMMON_JNI_H_
