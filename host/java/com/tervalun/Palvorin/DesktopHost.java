package com.tervalun.Palvorin;

/**
 * The desktop stand-in of the host activity: loads the game library the way
 * a phone does (so its load hook runs), then the desktop loop, which owns the
 * window or the offscreen surface and drives the game's renderer entry
 * points on this thread. Options: see {@code --help}.
 */
public final class DesktopHost {
    private DesktopHost() {}

    /** The desktop loop (libpalvorinhost.so); answers the exit status. */
    private static native int runLoop(String[] args);

    public static void main(String[] args) {
        System.loadLibrary("game");
        System.loadLibrary("palvorinhost");
        System.exit(runLoop(args));
    }
}
