package com.tervalun.Palvorin;

/**
 * The game's renderer entry points, natives of libgame.so, for a host whose
 * GL thread runs in Java. Every call belongs on that thread, with the
 * surface's context current. The desktop loop calls the same entry points
 * from native code.
 */
public final class GameRenderer {
    private GameRenderer() {}

    /** Resource folder (searched first), writable folder and language code; before the first init. */
    public static native void nativeSetHostSettings(String resourceFolder, String writableFolder, String language);
    /** Surface ready: the first call starts the game; later ones do nothing. True while the game runs. */
    public static native boolean nativeInit(int width, int height);
    /** One frame. */
    public static native void nativeRender();
    /** Touches by finger id, in surface pixels from the top-left. */
    public static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    /** To the background and back. */
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    /** Typed text ("\n" is the return key) and the backspace key. */
    public static native void nativeInsertText(String text);
    public static native void nativeDeleteBackward();
}
