package jnitest;

import com.sun.net.httpserver.HttpServer;
import com.tervalun.Palvorin.GameRenderer;
import com.tervalun.Palvorin.GetMessage;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.concurrent.atomic.AtomicReference;

// Runs one check (named by the first argument; the second is the packaged
// resources folder) of the game's entry points, natives and Java bridge on
// a real JVM; prints "FAIL: ..." and exits 1 when it does not hold.
public final class GameCheck {
    static native int loadHookAnswer();
    static native String frameSize();
    static native boolean loginSceneVisible();
    static native int storeLoginFlag();
    static native void captureDebugLog();
    static native String capturedLog();
    static native void setSession(String url, String sessionId);
    static native boolean overlayShown();
    static native void fillLocalMessages(int begin, int end, String[] texts, int[] seconds);
    static native int callLocalMsg();
    static native void setClassName(String name);
    static native String bridgeText(String function);
    static native void bridgeVoid(String function, String first, String second);
    static native void bridgeTopUpBytes(byte[] utf8);
    static native void bridgePay(String first, String second, int a, int b, int c, String last, String passport, int zone);

    private static String resources;

    public static void main(String[] args) {
        System.loadLibrary("game");
        System.loadLibrary("jniprobe");
        resources = args.length > 1 ? args[1] : "";
        try {
            run(args[0]);
        } catch (Throwable t) {
            Check.fail("unexpected " + t);
        }
        System.out.println("ok " + args[0]);
    }

    private static void run(String check) throws Exception {
        switch (check) {
            case "entry": entry(); break;
            case "update": update(); break;
            case "local": local(); break;
            case "bridge": bridge(); break;
            case "skipped": skipped(); break;
            default: Check.fail("no check " + check);
        }
    }

    private static String bigText() {
        StringBuilder built = new StringBuilder();
        while (built.length() < 100_000) built.append("汉字テスト😀𝄞 é ");
        return built.toString();
    }

    private static void start() throws Exception {
        Path data = Files.createTempDirectory("game-check");
        data.toFile().deleteOnExit();
        GameRenderer.nativeSetHostSettings(resources, data.toString(), "en");
        Check.expect(GameRenderer.nativeInit(960, 640), "the first init did not start the game");
    }

    private static void entry() throws Exception {
        Check.expect(loadHookAnswer() == 0x10004, "the load hook answered " + loadHookAnswer());
        captureDebugLog();
        start();
        String log = capturedLog();
        int last = -1;
        for (String step : new String[] {"director", "screen", "timers", "dispatcher", "request builder", "sound",
                                         "switches", "login scene"}) {
            int at = log.indexOf("launch: " + step);
            Check.expect(at > last, "launch step " + step + " out of order: " + log);
            last = at;
        }
        Check.expect(frameSize().equals("960x640 480x320 2"), "after the first init: " + frameSize());
        Check.expect(GameRenderer.nativeInit(1024, 768), "a second init stopped the game");
        Check.expect(frameSize().equals("960x640 480x320 2"), "a second init changed " + frameSize());
        Check.expect(capturedLog().indexOf("launch: director", last) < 0, "a second init launched again");

        GameRenderer.nativeRender();
        Check.expect(!loginSceneVisible(), "the login scene shows before the store login");
        Check.expect(GetMessage.sdkloginCalls == 1, "the panel asked " + GetMessage.sdkloginCalls + " store logins");
        GetMessage.gameLoginOK();
        Check.expect(storeLoginFlag() == 1, "the store-login flag is not set");
        Check.expect(loginSceneVisible(), "the login scene is still hidden");
    }

    private static void update() throws Exception {
        AtomicReference<String> query = new AtomicReference<>();
        HttpServer http = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        http.createContext("/", exchange -> {
            query.compareAndSet(null, exchange.getRequestURI().getRawQuery());
            exchange.sendResponseHeaders(200, 0);
            exchange.close();
        });
        http.start();
        try {
            start();
            GameRenderer.nativeRender();
            setSession("http://127.0.0.1:" + http.getAddress().getPort() + "/game?", "sid-9");
            GetMessage.gameUpdateAction();
            Check.expect(overlayShown(), "the waiting overlay did not show");
            long end = System.currentTimeMillis() + 10_000;
            while (query.get() == null && System.currentTimeMillis() < end) {
                GameRenderer.nativeRender();
                Thread.sleep(5);
            }
            String q = query.get();
            Check.expect(q != null, "no request came");
            for (String item : new String[] {"ActionID=1102", "Sid=sid-9", "ClientInnerVersion=10", "ClientMobileType=3"})
                Check.expect(Arrays.asList(q.split("&")).contains(item), item + " missing in " + q);
        } finally {
            http.stop(0);
        }
    }

    private static void local() {
        String big = bigText();
        fillLocalMessages(100, 200, new String[] {"first", big}, new int[] {60, 120});
        Check.expect(GetMessage.getLocalBeginTime() == 100 && GetMessage.getLocalEndTime() == 200, "times");
        Check.expect(GetMessage.getLocalCount() == 2, "count " + GetMessage.getLocalCount());
        Check.expect(GetMessage.getLocalSeconds(1) == 120, "seconds of 1");
        Check.expect(GetMessage.getLocalContents(1).equals(big), "a long text did not cross whole");
        for (int index : new int[] {-1, 2, Integer.MAX_VALUE, Integer.MIN_VALUE}) {
            Check.expect(GetMessage.getLocalSeconds(index) == 0, "seconds of " + index);
            Check.expect("".equals(GetMessage.getLocalContents(index)), "text of " + index);
        }
        Check.expect(callLocalMsg() == 1, "localMsg was skipped");
        Check.expect(("100-200;60=first;120=" + big).equals(GetMessage.localSeen), "the host read another list");
    }

    private static void bridge() {
        String big = bigText();
        GetMessage.account = big;
        Check.expect(big.equals(bridgeText("getMNumber")), "the store account id did not come whole");
        Check.expect("device-42".equals(bridgeText("GetDeviceUID")), "device id " + bridgeText("GetDeviceUID"));
        Check.expect("02:00:00:00:00:00".equals(bridgeText("GetMacAddress")), "network address");
        bridgeVoid("sdklogin", null, null);
        Check.expect(GetMessage.sdkloginCalls == 1, "sdklogin ran " + GetMessage.sdkloginCalls + " times");

        bridgeVoid("openTopUp", big, null);
        Check.expect(Arrays.asList("openTopUp", big).equals(GetMessage.lastCall), "a long text did not reach Java");
        // Bytes that are not UTF-8 arrive as replacement characters.
        bridgeTopUpBytes(new byte[] {'a', (byte) 0xff, (byte) 0xf0, (byte) 0x9f, (byte) 0x98, 'b'});
        Check.expect(Arrays.asList("openTopUp", "a\uFFFD\uFFFDb").equals(GetMessage.lastCall),
                     "bad UTF-8 gave " + GetMessage.lastCall);
        bridgeVoid("openURL", "u1", "u2");
        Check.expect(Arrays.asList("openUrl", "u1", "u2").equals(GetMessage.lastCall), "openUrl " + GetMessage.lastCall);
        bridgeVoid("realNameRegister", "first", "second");
        Check.expect(Arrays.asList("realNameRegister", "second").equals(GetMessage.lastCall),
                     "realNameRegister " + GetMessage.lastCall);
        bridgeVoid("addictionQuery", "first", "second");
        Check.expect(Arrays.asList("addictionQuery", "second", "first").equals(GetMessage.lastCall),
                     "addictionQuery " + GetMessage.lastCall);
        bridgePay("first", "名字", 4, 7, 600, "last", "passport-1", 3);
        Check.expect(Arrays.asList("first", "名字", "passport-1", "3|4|7", "last", 600).equals(GetMessage.lastPay),
                     "fandlePay " + GetMessage.lastPay);
    }

    private static void skipped() {
        captureDebugLog();
        // A missing method is skipped quietly; a throwing one is logged and
        // cleared, and the next call works.
        bridgeVoid("toBindPhoneNum", null, null);
        GetMessage.throwOnTopUp = true;
        bridgeVoid("openTopUp", "x", null);
        Check.expect(capturedLog().contains("top-up-marker"), "the exception was not logged: " + capturedLog());
        GetMessage.throwOnTopUp = false;
        bridgeVoid("openTopUp", "after", null);
        Check.expect(Arrays.asList("openTopUp", "after").equals(GetMessage.lastCall), "the call after an exception");

        // A throwing call counts as skipped.
        GetMessage.throwOnLocal = true;
        Check.expect(callLocalMsg() == -1, "a throwing localMsg counted as called");
        GetMessage.throwOnLocal = false;
        Check.expect(callLocalMsg() == 1, "localMsg after an exception");

        // A missing class: every call skipped, texts empty, localMsg -1.
        setClassName("com.tervalun.Palvorin/NoSuchHost");
        bridgeVoid("sdklogin", null, null);
        Check.expect(GetMessage.sdkloginCalls == 0, "sdklogin ran on a missing class");
        Check.expect("".equals(bridgeText("GetDeviceUID")), "a device id from a missing class");
        Check.expect(callLocalMsg() == -1, "localMsg on a missing class was not skipped");
        setClassName("com.tervalun.Palvorin.GetMessage");
        bridgeVoid("sdklogin", null, null);
        Check.expect(GetMessage.sdkloginCalls == 1, "sdklogin with a dot-separated class name");
    }
}
