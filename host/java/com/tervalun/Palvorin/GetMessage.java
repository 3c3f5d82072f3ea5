package com.tervalun.Palvorin;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;

/**
 * The desktop stand-in of the host activity's bridge class. The game calls
 * its static methods from the native side; the natives below are the game's
 * entry points for the host. Store, payment and web calls are only recorded
 * and logged (without their secret fields); nothing is ever credited.
 */
public final class GetMessage {
    /** One call the game made, with all its arguments (kept in memory only). */
    public static final class Call {
        public final String method;
        public final List<Object> arguments;

        Call(String method, Object... arguments) {
            this.method = method;
            this.arguments = Collections.unmodifiableList(Arrays.asList(arguments));
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static final ConcurrentLinkedQueue<Runnable> pending = new ConcurrentLinkedQueue<>();
    private static volatile String account = "";
    private static volatile String deviceId = "";
    private static volatile boolean updateAfterPay = false;
    // What current Android gives apps instead of the real address.
    private static final String MAC_ADDRESS = "02:00:00:00:00:00";

    private GetMessage() {}

    // Natives of the game library.
    public static native int getLocalBeginTime();
    public static native int getLocalEndTime();
    public static native int getLocalCount();
    public static native int getLocalSeconds(int index);
    public static native String getLocalContents(int index);
    public static native void gameLoginOK();
    public static native void gameUpdateAction();

    // Settings of the stand-in (the host's --account and --device-id).
    public static void setAccount(String id) { account = id == null ? "" : id; }
    public static void setDeviceId(String id) { deviceId = id == null ? "" : id; }
    /** After a recorded payment, gameUpdateAction runs on the next frame. */
    public static void setUpdateAfterPay(int on) { updateAfterPay = on != 0; }

    /**
     * Runs the host callbacks queued before this call, in order; callbacks
     * they queue wait for the next call. The native loop calls it once at
     * the start of every frame, on its own thread. Answers how many ran.
     */
    public static int runPendingCallbacks() {
        int count = pending.size();
        int ran = 0;
        for (; ran < count; ++ran) {
            Runnable next = pending.poll();
            if (next == null) break;
            next.run();
        }
        return ran;
    }

    public static synchronized List<Call> recordedCalls() { return new ArrayList<>(calls); }
    public static synchronized void clearRecordedCalls() { calls.clear(); }

    // Called by the game.
    public static void sdklogin() {
        record("sdklogin", "");
        pending.add(GetMessage::gameLoginOK);
    }
    public static String getMNumber() { return account; }
    public static String getAndroidId() { return deviceId; }
    public static String getAndroidMacAddress() { return MAC_ADDRESS; }
    /** Reads the game's local notification list, as the host schedules them. */
    public static void localMsg() {
        try {
            int begin = getLocalBeginTime();
            int end = getLocalEndTime();
            int count = getLocalCount();
            List<String> entries = new ArrayList<>();
            for (int i = 0; i < count; ++i) entries.add(getLocalSeconds(i) + " " + getLocalContents(i));
            record("localMsg", " notifications=" + count, begin, end, entries);
        } catch (UnsatisfiedLinkError e) {
            record("localMsg", " (the game has no notification natives)");
        }
    }
    public static void toBindPhoneNum() { record("toBindPhoneNum", ""); }
    // The texts of the token refresh, the pages' addresses and the payment
    // texts may carry tokens: they are recorded but never logged.
    public static void realNameRegister(String text) { record("realNameRegister", "", text); }
    public static void addictionQuery(String first, String second) { record("addictionQuery", "", first, second); }
    public static void openTopUp(String url) { record("openTopUp", "", url); }
    public static void openUrl(String first, String second) { record("openUrl", "", first, second); }
    public static void fandlePay(String first, String second, String passport, String item, String name, int price) {
        record("fandlePay", " item=" + item + " price=" + price + " (not charged)",
               first, second, passport, item, name, price);
        if (updateAfterPay) pending.add(GetMessage::gameUpdateAction);
    }

    private static synchronized void record(String method, String loggable, Object... arguments) {
        calls.add(new Call(method, arguments));
        System.err.println("[I] host: " + method + loggable);
    }
}
