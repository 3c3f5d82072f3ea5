package hosttest;

import com.tervalun.Palvorin.GameRenderer;

// Calls every renderer native of libgame.so once, without a GL context (the
// engine then runs without drawing): each must bind and return normally.
public final class RendererCheck {
    public static void main(String[] args) throws Exception {
        System.loadLibrary("game");
        java.nio.file.Path data = java.nio.file.Files.createTempDirectory("renderer-check");
        GameRenderer.nativeSetHostSettings("", data.toString(), "fr_FR");
        check(GameRenderer.nativeInit(960, 640), "the first init starts the game");
        check(GameRenderer.nativeInit(480, 320), "a later init leaves it running");
        int[] ids = {0, 1};
        float[] xs = {100, 200};
        float[] ys = {150};  // shorter: one touch goes in
        GameRenderer.nativeRender();
        GameRenderer.nativeTouchesBegin(ids, xs, ys);
        GameRenderer.nativeTouchesMove(ids, xs, ys);
        GameRenderer.nativeTouchesEnd(ids, xs, ys);
        GameRenderer.nativeTouchesCancel(null, xs, ys);
        GameRenderer.nativeInsertText("h\u00e9llo \ud83d\ude00\n");
        GameRenderer.nativeInsertText(null);
        GameRenderer.nativeDeleteBackward();
        GameRenderer.nativeOnPause();
        GameRenderer.nativeRender();
        GameRenderer.nativeOnResume();
        GameRenderer.nativeRender();
        check(java.nio.file.Files.isDirectory(data), "the writable folder exists");
        // The game keeps its settings files there.
        try (java.util.stream.Stream<java.nio.file.Path> files = java.nio.file.Files.walk(data)) {
            files.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
        System.out.println("ok renderer natives");
    }

    private static void check(boolean condition, String what) {
        if (!condition) {
            System.out.println("FAILED: " + what);
            System.exit(1);
        }
    }
}
