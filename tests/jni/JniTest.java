// The Java half of the JNI bridge's tests: puts strings through the native
// methods of Jni_test.cpp and checks every unit that comes back.
//
//   java -Xcheck:jni -cp <classes> JniTest <path of libvelto_jni_test.so> strings|arrays|failures
//
// Prints each failed check and exits with 1 when there was one.
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Pattern;

public final class JniTest {
  static native char[] units(String text);
  static native String fromUnits(char[] units);
  static native String roundTrip(String text);
  static native String[] roundTripArray(String[] strings);
  static native String[] roundTripObjects(Object[] objects);
  static native String[] split(String text, int separator, boolean keepEmpty);
  static native char[] viaModifiedUtf8(String text);
  static native String repeated(char unit, int count);
  static native String[] repeatedArray(char unit, int unitsEach, int count);
  static native void pendingException(String text, String[] strings);
  static native String lastFailure();
  static native void outOfNativeMemory(String text, String[] strings);

  private static int checks = 0;
  private static int failures = 0;

  private static void check(boolean ok, String what) {
    ++checks;
    if (!ok) {
      ++failures;
      System.out.println("FAILED: " + what);
    }
  }

  private static String hex(char[] units) {
    if (units == null) return "null";
    StringBuilder out = new StringBuilder();
    for (int i = 0; i < units.length && i < 24; ++i) {
      out.append(String.format("%04X ", (int) units[i]));
    }
    if (units.length > 24) out.append("... (").append(units.length).append(" units)");
    return out.toString().trim();
  }

  private static String hex(String text) {
    return text == null ? "null" : hex(text.toCharArray());
  }

  // Every kind of text a Java string may hold, ill-formed UTF-16 included.
  private static final String[][] CASES = {
      {"ascii", "Hello, world! 0123456789 ~"},
      {"accented Latin", "na\u00EFve caf\u00E9, \u00C6r\u00F8sk\u00F8bing, \u0151\u0171"},
      {"CJK", "\u6F22\u5B57\u304B\u306A\u4EA4\u3058\u308A\u6587\u3002\uAC00\uD7A3"},
      {"emoji", "a\uD83D\uDE00b\uD83D\uDC4D\uD83C\uDFFDc\uD83D\uDC69\u200D\uD83D\uDCBB\uDBFF\uDFFF"},
      {"U+0000 inside", "a\u0000b\u0000\u0000c"},
      {"U+0000 alone", "\u0000"},
      {"lone high surrogate", "\uD83D"},
      {"lone high surrogate at the end", "abc\uD800"},
      {"lone high surrogate before text", "\uDBFFxyz"},
      {"lone low surrogate", "\uDC00"},
      {"lone low surrogate inside", "ab\uDFFFcd"},
      {"reversed pair", "\uDE00\uD83D"},
      {"noncharacters and U+FFFD", "\uFFFE\uFFFF\uFFFD\uFDD0"},
      {"empty", ""},
  };

  // 1 MiB units cycling through every case, so that the large text also
  // carries pairs, lone surrogates and zeros.
  private static String largeText() {
    StringBuilder out = new StringBuilder(1 << 20);
    for (int i = 0; out.length() < (1 << 20); ++i) {
      out.append(CASES[i % CASES.length][1]).append(i);
    }
    out.setLength(1 << 20);
    return out.toString();
  }

  private static void checkString(String name, String text) {
    char[] read = units(text);
    check(Arrays.equals(read, text.toCharArray()),
          name + ": toVString read " + hex(read) + ", expected " + hex(text));
    String made = fromUnits(text.toCharArray());
    check(text.equals(made), name + ": toJString made " + hex(made) + ", expected " + hex(text));
    String back = roundTrip(text);
    check(text.equals(back), name + ": round trip gave " + hex(back) + ", expected " + hex(text));
  }

  private static void strings() {
    for (String[] c : CASES) checkString(c[0], c[1]);
    checkString("1 MiB", largeText());

    check(units(null).length == 0, "null jstring: toVString is not empty");
    check("".equals(roundTrip(null)), "null jstring: round trip is not an empty string");

    // The path the README warns against: modified UTF-8 writes the emoji as
    // two surrogate encodings and U+0000 as C0 80, both ill-formed UTF-8.
    String text = "a\uD83D\uDE00b\u0000c";
    char[] corrupted = viaModifiedUtf8(text);
    char[] expected = {0x61, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x62, 0xFFFD, 0xFFFD,
                       0x63};
    check(Arrays.equals(corrupted, expected),
          "modified UTF-8 path: gave " + hex(corrupted) + ", expected " + hex(expected));
    check(Arrays.equals(units(text), text.toCharArray()),
          "bridge on the same text: gave " + hex(units(text)));
  }

  private static void checkArray(String name, String[] in, String[] expected) {
    String[] out = roundTripArray(in);
    check(out != null && Arrays.equals(out, expected),
          name + ": array round trip differs" + firstDifference(out, expected));
  }

  private static String firstDifference(String[] out, String[] expected) {
    if (out == null) return " (null)";
    if (out.length != expected.length) {
      return " (" + out.length + " elements, expected " + expected.length + ")";
    }
    for (int i = 0; i < out.length; ++i) {
      if (!expected[i].equals(out[i])) {
        return " (element " + i + ": " + hex(out[i]) + ", expected " + hex(expected[i]) + ")";
      }
    }
    return "";
  }

  private static void checkSplit(String text, int separator, boolean keepEmpty) {
    String[] expected = text.split(Pattern.quote(new String(Character.toChars(separator))), -1);
    if (!keepEmpty) {
      List<String> kept = new ArrayList<>();
      for (String piece : expected) {
        if (!piece.isEmpty()) kept.add(piece);
      }
      expected = kept.toArray(new String[0]);
    }
    String[] pieces = split(text, separator, keepEmpty);
    check(pieces != null && Arrays.equals(pieces, expected),
          "split of " + hex(text) + " at U+" + Integer.toHexString(separator) + " keepEmpty "
              + keepEmpty + " differs" + firstDifference(pieces, expected));
  }

  private static void arrays() {
    String[] all = new String[CASES.length];
    for (int i = 0; i < CASES.length; ++i) all[i] = CASES[i][1];
    checkArray("every case", all, all);
    checkArray("empty array", new String[0], new String[0]);
    check(roundTripArray(null).length == 0, "null array: round trip is not an empty array");
    checkArray("null element", new String[] {"a", null, "\uD83D"}, new String[] {"a", "", "\uD83D"});
    String[] objects = roundTripObjects(new Object[] {"x", Integer.valueOf(7), null, "\u0000"});
    check(Arrays.equals(objects, new String[] {"x", "", "", "\u0000"}),
          "Object[] with a non-string: gave " + Arrays.toString(objects));

    // Far more elements than the JVM's local reference table holds: run with
    // -Xcheck:jni, which reports every reference left behind.
    String[] many = new String[100_000];
    for (int i = 0; i < many.length; ++i) many[i] = CASES[i % CASES.length][1] + i;
    checkArray("100,000 strings", many, many);

    String text = "alpha,\u03B2,,\u6F22\u5B57,\uD83D\uDE00,\u0000,\uD800,x\uDC00,";
    checkSplit(text, ',', true);
    checkSplit(text, ',', false);
    checkSplit(",,", ',', true);
    checkSplit("a\uD83D\uDE00b\uD83D\uDE00\uD83D\uDE00c\uD83Dd", 0x1F600, true);
    checkSplit("\u0000a\u0000\u0000b", 0, false);
    checkSplit("", ',', false);
  }

  private static void failures() {
    // The native side checks the answers while the exception is pending and
    // leaves it pending; it must reach us here unchanged.
    boolean caught = false;
    try {
      pendingException("abc", new String[] {"abc"});
    } catch (IllegalStateException e) {
      caught = "thrown before the bridge".equals(e.getMessage());
    }
    check(caught, "pending exception: did not reach Java unchanged");
    check(lastFailure().isEmpty(), "pending exception: " + lastFailure());

    // Run with a 16 MiB heap: 16 Mi units of U+4E00 need 32 MiB.
    Object made = "not called";
    boolean outOfMemory = false;
    try {
      made = repeated('\u4E00', 16 << 20);
    } catch (OutOfMemoryError e) {
      outOfMemory = true;
    }
    check(outOfMemory, "string beyond the heap: no OutOfMemoryError, gave "
          + (made == null ? "null" : "a string"));

    // The array fails part way through, at one of its strings.
    outOfMemory = false;
    try {
      made = repeatedArray('\u4E00', 1 << 20, 32);
    } catch (OutOfMemoryError e) {
      outOfMemory = true;
    }
    check(outOfMemory, "array beyond the heap: no OutOfMemoryError, gave "
          + (made == null ? "null" : "an array"));

    // The JVM is still sound afterwards.
    checkString("after OutOfMemoryError", "still \uD83D\uDE00 here");
  }

  private static void nativeMemory() {
    // 50 Mi units need 100 MiB of native memory, far more than the native
    // side leaves while it reads them.
    String big = "\u4E00".repeat(50 << 20);
    boolean outOfMemory = false;
    try {
      outOfNativeMemory(big, new String[] {"small", big});
    } catch (OutOfMemoryError e) {
      outOfMemory = "native memory exhausted".equals(e.getMessage());
    }
    check(outOfMemory, "native memory exhausted: no OutOfMemoryError with the bridge's message");
    check(lastFailure().isEmpty(), "native memory exhausted: " + lastFailure());
    big = null;
    checkString("after native OutOfMemoryError", "still \uD83D\uDE00 here");
  }

  public static void main(String[] args) {
    if (args.length != 2) {
      System.out.println("usage: JniTest <JNI library> strings|arrays|failures|nativeMemory");
      System.exit(2);
    }
    System.load(args[0]);
    switch (args[1]) {
      case "strings": strings(); break;
      case "arrays": arrays(); break;
      case "failures": failures(); break;
      case "nativeMemory": nativeMemory(); break;
      default:
        System.out.println("unknown group " + args[1]);
        System.exit(2);
    }
    System.out.println(args[1] + ": " + (checks - failures) + " of " + checks + " checks passed");
    System.exit(failures == 0 ? 0 : 1);
  }
}
