package jnitest;

import com.tervalun.Palvorin.GetMessage;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

// Runs one check (named by the argument) against libgame.so's JNI helper;
// prints "FAIL: ..." and exits 1 when it does not hold.
public final class JniProbe {
    private static final String HOST = "com.tervalun.Palvorin/GetMessage";

    static native boolean vmKept();
    static native byte[] echo(byte[] utf8, boolean onNewThread);
    static native boolean callVoid(String className, String method, String signature);
    static native String callString(String className, String method, String signature);
    static native boolean pay(String a, String b, String c, String d, String e, int price);
    static native void captureLog();
    static native String capturedLog();

    public static void main(String[] args) {
        System.loadLibrary("game");
        System.loadLibrary("jniprobe");
        try {
            run(args[0]);
        } catch (Throwable t) {
            Check.fail("unexpected " + t);
        }
        System.out.println("ok " + args[0]);
    }

    private static void run(String check) {
        switch (check) {
            case "load_hook":
                Check.expect(vmKept(), "the load hook did not hand the VM to the helper");
                break;
            case "round_trip":
                roundTrip();
                break;
            case "exception":
                exceptions();
                break;
            case "missing":
                missing();
                break;
            case "arguments":
                arguments();
                break;
            default:
                Check.fail("no check " + check);
        }
    }

    private static void roundTrip() {
        StringBuilder built = new StringBuilder();
        while (built.length() < 100_000) built.append("汉字テスト😀𝄞 ascii é\u0000 ");
        for (String text : new String[] {built.toString(), ""}) {
            byte[] utf8 = text.getBytes(StandardCharsets.UTF_8);
            for (boolean onNewThread : new boolean[] {false, true}) {
                GetMessage.lastEcho = null;
                byte[] back = echo(utf8, onNewThread);
                String where = " (" + text.length() + " chars, new thread " + onNewThread + ")";
                Check.expect(back != null, "echo was skipped" + where);
                Check.expect(text.equals(GetMessage.lastEcho), "Java received another text" + where);
                Check.expect(Arrays.equals(utf8, back), "the UTF-8 that came back differs" + where);
            }
        }
    }

    private static void exceptions() {
        captureLog();
        Check.expect(!callVoid(HOST, "boom", "()V"), "a throwing void method counted as called");
        Check.expect(callString(HOST, "boomText", "()Ljava/lang/String;") == null,
               "a throwing text method counted as called");
        String log = capturedLog();
        Check.expect(log.contains("java.lang.IllegalStateException: boom-marker"), "exception not logged: " + log);
        Check.expect(log.contains("java.lang.IllegalArgumentException: text-marker"), "exception not logged: " + log);
        // The environment is usable again.
        Check.expect(echo("after".getBytes(StandardCharsets.UTF_8), false) != null, "call after an exception skipped");
    }

    private static void missing() {
        Check.expect(!callVoid("com.tervalun.Palvorin/NoSuchClass", "sdklogin", "()V"), "missing class called");
        Check.expect(!callVoid(HOST, "noSuchMethod", "()V"), "missing method called");
        Check.expect(!callVoid(HOST, "echo", "()V"), "method with another signature called");
        Check.expect(!callVoid(HOST, "sdklogin", "(I)V"), "call with too few arguments made");
        Check.expect(callString(HOST, "noSuchMethod", "()Ljava/lang/String;") == null, "missing text method called");
        Check.expect(GetMessage.sdkloginCalls == 0, "sdklogin ran");
        Check.expect(callVoid("com/tervalun/Palvorin/GetMessage", "sdklogin", "()V"), "slash-separated name not found");
        Check.expect(callVoid("com.tervalun.Palvorin.GetMessage", "sdklogin", "()V"), "dot-separated name not found");
        Check.expect(GetMessage.sdkloginCalls == 2, "sdklogin ran " + GetMessage.sdkloginCalls + " times");
    }

    private static void arguments() {
        Check.expect(pay("first", "second", "passport", "1|4|7", "名字", 600), "fandlePay skipped");
        Check.expect(Arrays.asList("first", "second", "passport", "1|4|7", "名字", 600).equals(GetMessage.lastPay),
               "fandlePay received " + GetMessage.lastPay);
        Check.expect("".equals(callString(HOST, "nothing", "()Ljava/lang/String;")), "a null text did not come back empty");
    }
}
