package com.tervalun.Palvorin;

import java.util.Arrays;
import java.util.List;

// The test's own host class: methods that echo, throw and record.
public final class GetMessage {
    public static String lastEcho;
    public static List<Object> lastPay;
    public static int sdkloginCalls;

    private GetMessage() {}

    public static String echo(String text) {
        lastEcho = text;
        return text;
    }

    public static String nothing() { return null; }

    public static void sdklogin() { ++sdkloginCalls; }

    public static void boom() { throw new IllegalStateException("boom-marker"); }

    public static String boomText() { throw new IllegalArgumentException("text-marker"); }

    public static void fandlePay(String first, String second, String passport, String item, String name, int price) {
        lastPay = Arrays.asList(first, second, passport, item, name, price);
    }
}
