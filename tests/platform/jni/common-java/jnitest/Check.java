package jnitest;

// Ends the JVM with "FAIL: ..." and exit code 1 when a check does not hold.
final class Check {
    private Check() {}

    static void expect(boolean condition, String message) {
        if (!condition) fail(message);
    }

    static void fail(String message) {
        System.out.println("FAIL: " + message);
        System.exit(1);
    }
}
