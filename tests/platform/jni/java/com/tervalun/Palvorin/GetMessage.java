package com.tervalun.Palvorin;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

// The test's own host class: methods that echo, throw and record, and the
// game's natives. It has no toBindPhoneNum, so that call is skipped.
public final class GetMessage {
    public static String lastEcho;
    public static List<Object> lastPay;
    public static List<Object> lastCall;
    public static int sdkloginCalls;
    public static String account = "";
    public static String localSeen;
    public static boolean throwOnTopUp;
    public static boolean throwOnLocal;

    private GetMessage() {}

    // Natives of the game library.
    public static native int getLocalBeginTime();
    public static native int getLocalEndTime();
    public static native int getLocalCount();
    public static native int getLocalSeconds(int index);
    public static native String getLocalContents(int index);
    public static native void gameLoginOK();
    public static native void gameUpdateAction();

    public static String echo(String text) {
        lastEcho = text;
        return text;
    }

    public static String nothing() { return null; }

    public static void sdklogin() { ++sdkloginCalls; }

    public static String getMNumber() { return account; }

    public static String getAndroidId() { return "device-42"; }

    public static String getAndroidMacAddress() { return "02:00:00:00:00:00"; }

    // Reads the list back through the natives, as the host does.
    public static void localMsg() {
        if (throwOnLocal) throw new IllegalStateException("local-marker");
        StringBuilder seen = new StringBuilder();
        seen.append(getLocalBeginTime()).append('-').append(getLocalEndTime());
        for (int i = 0; i < getLocalCount(); ++i)
            seen.append(';').append(getLocalSeconds(i)).append('=').append(getLocalContents(i));
        localSeen = seen.toString();
    }

    public static void openTopUp(String url) {
        if (throwOnTopUp) throw new IllegalStateException("top-up-marker");
        lastCall = new ArrayList<>(Arrays.asList("openTopUp", url));
    }

    public static void openUrl(String first, String second) { lastCall = Arrays.asList("openUrl", first, second); }

    public static void realNameRegister(String text) { lastCall = Arrays.asList("realNameRegister", text); }

    public static void addictionQuery(String first, String second) {
        lastCall = Arrays.asList("addictionQuery", first, second);
    }

    public static void boom() { throw new IllegalStateException("boom-marker"); }

    public static String boomText() { throw new IllegalArgumentException("text-marker"); }

    public static void fandlePay(String first, String second, String passport, String item, String name, int price) {
        lastPay = Arrays.asList(first, second, passport, item, name, price);
    }
}
