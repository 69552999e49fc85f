// The native half of the JNI example: splits a Java string into words with
// the library and hands them back as a String[], every unit intact (emoji,
// U+0000 and lone surrogates included). VeltoWords.java calls it.
#include <jni.h>

#include <velto/common/Jni.h>

extern "C" JNIEXPORT jobjectArray JNICALL Java_VeltoWords_words(JNIEnv* env, jclass, jstring text) {
  velto::vString value = velto::jni::toVString(env, text);
  return velto::jni::toJStringArray(env, value.split(U' ', false));
}
