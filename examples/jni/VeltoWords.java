// The Java half of the JNI example: loads libvelto_jni_example and prints the
// words of its arguments (or of a sample) with their lengths in UTF-16 units.
//
//   java -cp build/default/examples/jni -Djava.library.path=build/default/examples/jni VeltoWords
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

public final class VeltoWords {
  static native String[] words(String text);

  public static void main(String[] args) {
    System.loadLibrary("velto_jni_example");
    // UTF-8 whatever the shell's locale: with the default charset of a plain
    // C locale every non-ASCII character would print as '?', as if the
    // bridge had lost it.
    PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true,
                                      StandardCharsets.UTF_8);
    String text = args.length > 0 ? String.join(" ", args)
                                  : "caf\u00E9  \uD83D\uDE00 smile \u6F22\u5B57 end";
    for (String word : words(text)) {
      out.println(word + " (" + word.length() + " units)");
    }
  }
}
