// Java strings into vString values: the JNI bridge (common/Jni.h) against
// the hand-written path it replaces, GetStringUTFChars and the UTF-8
// constructor, and against GetStringCritical, the other way of reading the
// units. A JVM is started once, in this process, through the
// invocation API. The texts hold no supplementary character and no U+0000,
// so that the modified UTF-8 path still gives the right answer to compare.
#include <jni.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/Suites.h"
#include "common/Jni.h"

namespace velto_bench {

namespace {

// The JVM of this process, started on first use: null when it cannot start.
JNIEnv* Jvm() {
  static JNIEnv* env = [] {
    JavaVMOption options[] = {{const_cast<char*>("-Xmx512m"), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(sizeof(options) / sizeof(options[0]));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* created = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK) {
      std::fprintf(stderr, "velto_bench: the JVM did not start\n");
      return static_cast<JNIEnv*>(nullptr);
    }
    return created;
  }();
  return env;
}

// The text as a Java string that lives as long as the process.
jstring JavaText(JNIEnv* env, const Text& t) {
  jstring local = env->NewString(reinterpret_cast<const jchar*>(t.utf16.data()),
                                 static_cast<jsize>(t.utf16.size()));
  auto global = static_cast<jstring>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

velto::vString ViaModifiedUtf8(JNIEnv* env, jstring text) {
  const char* bytes = env->GetStringUTFChars(text, nullptr);
  velto::vString value(bytes, static_cast<uint32_t>(env->GetStringUTFLength(text)));
  env->ReleaseStringUTFChars(text, bytes);
  return value;
}

// The other way of reading the units: the JVM lends its array (or, for a
// Latin-1 string, a widened copy) and the value copies from it.
velto::vString ViaCritical(JNIEnv* env, jstring text) {
  const jsize length = env->GetStringLength(text);
  const jchar* units = env->GetStringCritical(text, nullptr);
  velto::vString value(reinterpret_cast<const unsigned short*>(units),
                       static_cast<uint32_t>(length));
  env->ReleaseStringCritical(text, units);
  return value;
}

// Registers one row for `implementation`, which reads the Java string.
template <typename Read>
void RegisterRead(const std::string& implementation, Kind kind, const Size& size, Read read) {
  Register(BenchName("JStringToVString", implementation, KindName(kind), size.label),
           [kind, size, read](benchmark::State& state) {
             JNIEnv* env = Jvm();
             if (!Verified(state, env != nullptr, "the JVM did not start")) return;
             const Text& t = GetText(kind, size.bytes);
             jstring text = JavaText(env, t);
             if (Verified(state, SameUnits(read(env, text), t.utf16),
                          "the value differs from the UTF-16 text")) {
               for (auto _ : state) {
                 velto::vString value = read(env, text);
                 benchmark::DoNotOptimize(value);
               }
               SetInputBytes(state, t.utf16.size() * sizeof(char16_t));
             }
             env->DeleteGlobalRef(text);
           });
}

}  // namespace

void RegisterJniBenchmarks() {
  const std::vector<Size> sizes = {{"100B", 100}, {"4K", 4096}, {"1M", 1 << 20}};
  // The JVM holds ascii and latin as Latin-1 bytes (compact strings), which
  // every reader must widen, and cjk as UTF-16 units.
  for (Kind kind : {Kind::kAscii, Kind::kLatin, Kind::kCjk}) {
    for (const Size& size : sizes) {
      RegisterRead(kOurs, kind, size,
                   [](JNIEnv* env, jstring text) { return velto::jni::toVString(env, text); });
      RegisterRead("utfchars", kind, size, ViaModifiedUtf8);
      RegisterRead("critical", kind, size, ViaCritical);
    }
  }
}

}  // namespace velto_bench
