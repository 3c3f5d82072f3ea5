package jnitest;

import com.tervalun.Palvorin.GetMessage;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

// Checks the host's GetMessage stand-in: answers from its settings, records
// without logging secrets, and answers sdklogin on the next frame.
public final class HostCheck {
    // Binds GetMessage.gameLoginOK to a counter in the probe library.
    static native void bindLoginNative();
    static native int loginCount();

    public static void main(String[] args) {
        System.loadLibrary("game");
        System.loadLibrary("jniprobe");
        try {
            settings();
            recordsWithoutSecrets();
            loginOnNextFrame();
        } catch (Throwable t) {
            Check.fail("unexpected " + t);
        }
        System.out.println("ok host stand-in");
    }

    private static void settings() {
        GetMessage.setAccount("acc-1");
        GetMessage.setDeviceId("dev-9");
        Check.expect("acc-1".equals(GetMessage.getMNumber()), "account " + GetMessage.getMNumber());
        Check.expect("dev-9".equals(GetMessage.getAndroidId()), "device id " + GetMessage.getAndroidId());
        Check.expect(!GetMessage.getAndroidMacAddress().isEmpty(), "no network address");
    }

    private static void recordsWithoutSecrets() {
        PrintStream original = System.err;
        ByteArrayOutputStream captured = new ByteArrayOutputStream();
        System.setErr(new PrintStream(captured, true, StandardCharsets.UTF_8));
        try {
            GetMessage.clearRecordedCalls();
            GetMessage.fandlePay("secret-first", "secret-third", "secret-passport", "1|4|7", "Game", 600);
            GetMessage.realNameRegister("secret-name");
            GetMessage.addictionQuery("secret-a", "secret-b");
            GetMessage.openTopUp("http://127.0.0.1/pay?token=secret-url");
            GetMessage.openUrl("secret-u1", "secret-u2");
            GetMessage.toBindPhoneNum();
        } finally {
            System.setErr(original);
        }
        String log = captured.toString(StandardCharsets.UTF_8);
        for (String method : new String[] {"fandlePay", "realNameRegister", "addictionQuery", "openTopUp", "openUrl",
                                           "toBindPhoneNum"})
            Check.expect(log.contains(method), method + " not logged: " + log);
        Check.expect(log.contains("1|4|7") && log.contains("600"), "payment item not logged: " + log);
        Check.expect(!log.contains("secret"), "a secret was logged: " + log);

        List<GetMessage.Call> calls = GetMessage.recordedCalls();
        Check.expect(calls.size() == 6, calls.size() + " calls recorded");
        Check.expect(calls.get(0).method.equals("fandlePay")
                   && calls.get(0).arguments.equals(
                       Arrays.asList("secret-first", "secret-third", "secret-passport", "1|4|7", "Game", 600)),
               "fandlePay recorded " + calls.get(0).arguments);
        Check.expect(calls.get(2).arguments.equals(Arrays.asList("secret-a", "secret-b")), "addictionQuery recorded");
    }

    private static void loginOnNextFrame() {
        bindLoginNative();
        GetMessage.sdklogin();
        Check.expect(loginCount() == 0, "gameLoginOK ran inside sdklogin");
        Check.expect(GetMessage.runPendingCallbacks() == 1, "the login answer was not queued");
        Check.expect(loginCount() == 1, "gameLoginOK ran " + loginCount() + " times");
        Check.expect(GetMessage.runPendingCallbacks() == 0, "the login answer was queued twice");
        GetMessage.sdklogin();
        GetMessage.sdklogin();
        Check.expect(GetMessage.runPendingCallbacks() == 2 && loginCount() == 3, "every sdklogin is answered");
    }
}
