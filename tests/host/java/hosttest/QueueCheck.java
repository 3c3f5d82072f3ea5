package hosttest;

import com.tervalun.Palvorin.DesktopHost;
import com.tervalun.Palvorin.GetMessage;
import java.lang.reflect.Method;

// The desktop loop hands the stand-in its settings and runs the callbacks
// the stand-in queued (sdklogin's answer) during its frames.
public final class QueueCheck {
    public static void main(String[] args) throws Exception {
        System.loadLibrary("game");
        System.loadLibrary("palvorinhost");
        GetMessage.sdklogin();
        Method runLoop = DesktopHost.class.getDeclaredMethod("runLoop", String[].class);
        runLoop.setAccessible(true);
        int status = (Integer) runLoop.invoke(null, (Object) new String[] {
            "--gallery", "--headless", "--frames", "2", "--account", "acc-\u00e9\u4e2d", "--device-id", "dev-1"});
        check(status == 0, "the loop ran (status " + status + ")");
        check(GetMessage.runPendingCallbacks() == 0, "the loop ran the queued callback");
        check(GetMessage.getMNumber().equals("acc-\u00e9\u4e2d"), "the account reached the stand-in");
        check(GetMessage.getAndroidId().equals("dev-1"), "the device id reached the stand-in");
        System.out.println("ok host queue");
    }

    private static void check(boolean condition, String what) {
        if (!condition) {
            System.out.println("FAILED: " + what);
            System.exit(1);
        }
    }
}
